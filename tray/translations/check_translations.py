#!/usr/bin/env python3
"""Checks the tray's translation sources against the code.

For each tellora_<language>.ts given, lupdate extracts the fixed texts of the current sources
into a scratch copy; the check then fails, naming the file and the text, when
  - a text of the code has no finished translation (new, changed, or left unfinished),
  - the file holds a text the code no longer has (refresh it: update_translations),
  - a translation drops, adds or changes a placeholder (%1, %n, %v, %d ...), so that the
    number or the name would be lost or shown raw.
"""
import argparse
import collections
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

# Qt's (%1, %L1, %n, %Ln) and the core's Go-style verbs (%v, %+v, %d, %s, %q ...).
PLACEHOLDER = re.compile(r"%(?:L?\d+|L?n|[-+# 0]*\d*(?:\.\d+)?[a-zA-Z])")


def placeholders(text):
    return collections.Counter(PLACEHOLDER.findall(text.replace("%%", "")))


def messages(ts_file):
    """(context, source, translation element) for every message of a .ts file."""
    root = ElementTree.parse(ts_file).getroot()
    for context in root.iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            yield name, message.findtext("source"), message


def forms(translation):
    """The translated texts: one, or each plural form."""
    numerus = translation.findall("numerusform")
    return [form.text or "" for form in numerus] if numerus else [translation.text or ""]


def problems(scratch_ts, language):
    for context, source, message in messages(scratch_ts):
        where = f"{language}: {context}: {source!r}"
        translation = message.find("translation")
        kind = translation.get("type") if translation is not None else "unfinished"
        if kind in ("vanished", "obsolete"):
            yield f"{where}: no longer in the code; run the update_translations target"
            continue
        texts = forms(translation) if translation is not None else []
        if kind == "unfinished" or not texts or not all(t.strip() for t in texts):
            yield f"{where}: not translated"
            continue
        wanted = placeholders(source)
        if message.get("numerus") == "yes":
            # A plural form may leave the count out ("one message"), but never add one.
            wanted_without_count = wanted - collections.Counter({"%n": wanted["%n"]})
        for text in texts:
            found = placeholders(text)
            if message.get("numerus") == "yes":
                found_without_count = found - collections.Counter({"%n": found["%n"]})
                if found_without_count != wanted_without_count or found["%n"] > 1:
                    yield f"{where}: the plural form {text!r} changes the placeholders"
            elif found != wanted:
                yield (f"{where}: {text!r} has the placeholders {sorted(found.elements())}, "
                       f"the source {sorted(wanted.elements())}")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--lupdate", required=True)
    parser.add_argument("--sources", required=True, help="a file listing the sources, one a line")
    parser.add_argument("--options", default="", help="lupdate's options, ;-separated")
    parser.add_argument("ts_files", nargs="+")
    args = parser.parse_args()

    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        for ts_file in map(pathlib.Path, args.ts_files):
            if not ts_file.is_file():
                failures.append(f"{ts_file}: missing")
                continue
            language = ts_file.stem.removeprefix("tellora_")
            copy = pathlib.Path(scratch) / ts_file.name
            shutil.copyfile(ts_file, copy)
            # Texts the code dropped stay in the scratch copy, marked, so that they are seen.
            options = [o for o in args.options.split(";") if o and o != "-no-obsolete"]
            run = subprocess.run(
                [args.lupdate, "-silent", *options, f"@{args.sources}", "-ts", str(copy)],
                capture_output=True, text=True)
            if run.returncode != 0:
                failures.append(f"{ts_file}: lupdate failed: {run.stderr.strip()}")
                continue
            failures.extend(problems(copy, language))
            count = sum(1 for _ in messages(copy))
            print(f"{language}: {count} texts checked")
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
