#!/usr/bin/env python3
"""The texts of a screenshot session, in its language (texts/LANGUAGE.json) or in each script
(texts/scripts.json), written out as the tray and the agent simulator take them.

  session_texts.py text TEXTS KEY                 one text: "quickReply", "ticket.name", ...
  session_texts.py message TEXTS ID EXPIRES       message ID as a request body (JSON)
  session_texts.py configuration TEXTS SAMPLE     SAMPLE (a configuration) with every string
                                                  the texts translate replaced
  session_texts.py scripts SCRIPTS                the scripts' names, one a line
  session_texts.py script-message SCRIPTS NAME EXPIRES
                                                  the message in that script, asking for one of
                                                  its reply options, as a request body

EXPIRES is an RFC 3339 time. Everything goes to stdout as UTF-8.
"""

import json
import sys


def load(path):
    with open(path, encoding="utf-8") as file:
        return json.load(file)


def text(texts, key):
    value = load(texts)
    for part in key.split("."):
        value = value[part]
    return value


def message(texts, message_id, expires):
    body = dict(load(texts)["messages"][message_id])
    body.update(messageID=message_id, expirationDate=expires)
    return json.dumps(body, ensure_ascii=False)


def translated(value, names):
    if isinstance(value, str):
        return names.get(value, value)
    if isinstance(value, list):
        return [translated(item, names) for item in value]
    if isinstance(value, dict):
        return {key: translated(item, names) for key, item in value.items()}
    return value


def configuration(texts, sample):
    names = load(texts)["configuration"]
    return json.dumps(translated(load(sample), names), ensure_ascii=False, indent=2)


def scripts(path):
    return "\n".join(entry["script"] for entry in load(path))


def script_message(path, name, expires):
    entry = next(entry for entry in load(path) if entry["script"] == name)
    body = {key: value for key, value in entry.items() if key != "script"}
    body.update(icon="message", messageID="script-" + name, expirationDate=expires,
                requiresReply=True)
    return json.dumps(body, ensure_ascii=False)


COMMANDS = {"text": text, "message": message, "configuration": configuration,
            "scripts": scripts, "script-message": script_message}


def main():
    if len(sys.argv) < 2 or sys.argv[1] not in COMMANDS:
        sys.exit(__doc__)
    try:
        result = COMMANDS[sys.argv[1]](*sys.argv[2:])
    except (KeyError, StopIteration, TypeError) as error:
        sys.exit(f"session_texts.py: {sys.argv[1]}: no such text or wrong arguments ({error})")
    sys.stdout.buffer.write((result + "\n").encode("utf-8"))


if __name__ == "__main__":
    main()
