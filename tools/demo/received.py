#!/usr/bin/env python3
"""Prints, one line each, the events the agent received from the plugin, read from the agent
simulator's output: `received.py AGENT_SIM_OUTPUT [SKIP]`. SKIP events are left out (those
already shown); the last line printed to standard error is the new total.
"""

import json
import sys


def events(path):
    with open(path, encoding="utf-8", errors="replace") as output:
        for line in output:
            text = line.strip()
            if not text.startswith("[{"):
                continue
            try:
                batch = json.loads(text)
            except json.JSONDecodeError:
                continue
            for event in batch:
                if isinstance(event, dict) and "Name" in event:
                    yield event


def describe(event):
    name = event.get("Name", "?")
    p = event.get("Parameters") or {}
    if name == "MessageRC":
        return f'MessageRC  message {p.get("MessageId", "")!r} answered {p.get("RC", "")!r} by {p.get("UserName", "")}'
    if name == "Ticket":
        return f'Ticket     {p.get("Title", "")!r}: {p.get("Description", "")!r}'
    if name == "Task":
        details = ", ".join(f"{k}={v!r}" for k, v in sorted(p.items()))
        return f"Task       {details}"
    return f"{name:<10} {json.dumps(p, sort_keys=True)}"


def main():
    skip = int(sys.argv[2]) if len(sys.argv) > 2 else 0
    all_events = list(events(sys.argv[1]))
    for event in all_events[skip:]:
        print("  agent received: " + describe(event))
    print(len(all_events), file=sys.stderr)


if __name__ == "__main__":
    main()
