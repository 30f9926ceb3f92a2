#!/usr/bin/python3
"""Reads and works the tray as a screen reader does, over the desktop's accessibility bus
(AT-SPI), for tools/e2e/accessibility.sh. Each command checks the tray against CONTRACT below
and prints one "ok: ..." or "FAIL: ..." line a check; it always writes the tree of every
window it checked (roles, names, descriptions, states, actions, places) to DUMPS/tree-*.txt.

  accessibility_client.py --pid PID --dumps DIR COMMAND ...
    application                 the tray (process PID) is an application on the desktop
    announce TITLE              prints "listening", then waits for an alert named TITLE to show
    popup TITLE TEXT --options OPTION... --answer OPTION
                                the pop-up's objects; presses Reply, then the answer
    close TITLE                 presses the pop-up's Close button
    tab-to TITLE ITEM [--max N] presses Tab (xdotool) until the pop-up's ITEM ("reply", "reply
                                field" or "send reply") has the keyboard focus
    reply-field TITLE TYPED     the pop-up's reply field, holding TYPED
    history --item FIRST_LINE=STATE... [--window NAME]
                                the history's list, and the state each message reads as
    history-tabs [--window NAME]
                                Tab from the window's start reaches its links in visual order
    ticket [--window NAME]      the form's fields; Send on an empty form shows the first error
    system-information ROW=VALUE... [--window NAME]
                                each row's name on the bus, its value read right after it
A window is found by what it shows, else by NAME (the name the window manager shows), else as
the tray's only window showing.

Exits 1 when a check failed, 2 when the tray is not on the bus. Runs as the desktop's user, with
its session bus and display; needs Debian's python3-pyatspi, hence /usr/bin/python3.
"""

import argparse
import os
import re
import subprocess
import sys

from atspi_tree import (Events, actions, application_of, applications, children, describe,
                        description, descendants, eventually, focused_in, identity, name, plain,
                        press, role, spoken, states, text_of, tree_lines, visual_place)

APPLICATION = "tellora-tray"

# What the tray shows a screen reader, as (role, name): AT-SPI's role names, "|" between
# alternatives; a name in braces is filled in from the message, field or row at hand; None is
# any name.
CONTRACT = {
    # A message pop-up: a window that shows without taking the keyboard focus.
    "pop-up": ("alert", "{title}"),  # described by the message's text
    "close": ("push button", "Close"),
    "more": ("link", "more"),  # only where the text is longer than one line
    "reply": ("link", "Reply"),
    "option": ("push button", "{option}"),  # once Reply is pressed; insensitive once one is sent
    "reply sent": ("notification", "Reply Sent"),  # shows when the answer has gone
    "reply field": ("text|entry", "Reply"),  # described with its limit, REPLY_LIMIT
    "send reply": ("push button", "Send reply"),
    # The history window.
    "messages": ("list", None),
    "message": ("list item", None),  # "{date or time}, {first line}, {state}"
    "show more": ("link", "Show More"),
    "reply now": ("link", "Reply Now"),
    # The ticket form.
    "ticket field": ("text|entry", "{field}"),  # one per TICKET_FIELDS
    "send ticket": ("push button", "Send"),
    "ticket error": ("notification", "{error}"),  # also in its field's description
    # The system information: a row's name, its value read right after it.
    "row name": ("label", "{row}"),
}
REPLY_LIMIT = "50"  # characters
MESSAGE_STATES = ("unread", "replied: {answer}", "read")
TICKET_FIELDS = ("Name", "Phone country code", "Phone number", "Email", "Ticket Subject",
                 "Description")
EMPTY_TICKET_ERROR = ("Name", "please type a name")  # the field and the error an empty form shows
# A time of day ("14:05", "2:05 PM") or a day and month ("3. Mai", "May 3"): a message's date
# as the history shows it.
DATE_OR_TIME = re.compile(r"\b\d{1,2}[:.]\d{2}\b|\b\d{1,2}\.? \w{3,}|\b\w{3,}\.? \d{1,2}\b")

BOUND = 30  # seconds for what the tray should do at once, on a busy machine
TAB_BOUND = 5  # seconds for the focus to move after a Tab

arguments = None  # the command line, read in main
failures = []


def report(passed, what, detail=""):
    line = ("ok: " if passed else "FAIL: ") + what
    print(line + (f" ({detail})" if detail and not passed else ""), flush=True)
    if not passed:
        failures.append(what)
    return passed


def dump(label, *windows):
    """Writes the windows' trees to DUMPS/tree-LABEL.txt."""
    label = re.sub(r"\W+", "-", label.lower())
    with open(os.path.join(arguments.dumps, f"tree-{label}.txt"), "w", encoding="utf-8") as out:
        for window in windows:
            out.write("\n".join(tree_lines(window)) + "\n")
        if not windows:
            out.write("(the tray shows no window)\n")
    print(f"   tree: tree-{label}.txt", flush=True)


# --- the contract -----------------------------------------------------------------------


def role_fits(actual_role, key):
    return actual_role in CONTRACT[key][0].split("|")


def fits(actual_role, actual_name, key, **values):
    wanted = CONTRACT[key][1]
    return role_fits(actual_role, key) and (wanted is None or
                                            actual_name == wanted.format(**values))


def matches(acc, key, **values):
    return fits(role(acc), name(acc), key, **values)


class Unfilled(dict):
    """Values for a CONTRACT name that leave the ones not given as they are written."""

    def __missing__(self, key):
        return "{" + key + "}"


def expected(key, **values):
    """How CONTRACT[key] reads in a check's line: "push button 'Close'"."""
    roles, wanted = CONTRACT[key]
    return f"{roles} {wanted.format_map(Unfilled(values))!r}" if wanted else roles


def find(root, key, **values):
    """The showing objects under `root` that are CONTRACT[key]."""
    return [acc for acc in descendants(root) if matches(acc, key, **values) and
            "showing" in states(acc)]


def reads_as(item_name, state):
    """Whether a history item's name says `state` (one of MESSAGE_STATES, filled in) and no
    other state."""
    words = [s.split(":")[0] for s in MESSAGE_STATES]
    said = [w for w in words if re.search(rf"\b{w}\b", item_name, re.IGNORECASE)]
    return state.lower() in item_name.lower() and said == [state.split(":")[0]]


# --- the tray's windows -----------------------------------------------------------------


def showing_windows(app):
    return [w for w in children(app) if "showing" in states(w)]


def pick_window(app, shows, hint=None):
    """The tray's showing window for which `shows` is true, else the one named `hint`, else the
    only one showing; and every showing window, for the dump."""
    windows = showing_windows(app)
    for test in (shows, lambda w: name(w) == hint):
        for window in windows:
            if test(window):
                return window, windows
    return (windows[0] if len(windows) == 1 else None), windows


def popup_window(app, title):
    window, windows = pick_window(app, lambda w: name(w) == title or role(w) == "alert")
    if window is None:
        dump(f"popup-{title}-missing", *windows)
        report(False, f"a window of the tray shows the message {title!r}")
    return window


def tab_presses(app, window, most):
    """Presses Tab up to `most` times, yielding the window's focused object after each; stops
    early when two presses in a row move the focus nowhere."""
    events = Events(app, "object:state-changed:focused")
    still = 0
    for _ in range(most):
        subprocess.run(["xdotool", "key", "Tab"], check=True)
        moved = events.wait(lambda kind, detail, r, n: detail == 1, TAB_BOUND)
        events.seen.clear()
        still = 0 if moved else still + 1
        yield focused_in(window)
        if still == 2:
            return


# --- the commands -----------------------------------------------------------------------


def application(app):
    report(name(app) == APPLICATION, f"the tray is the application {APPLICATION!r} on the desktop",
           f"named {name(app)!r}")
    dump("application", *children(app))


def announce(app, title):
    events = Events(app, "object:state-changed:showing", "window:create")
    print("listening", flush=True)
    alert = events.wait(lambda kind, detail, r, n: fits(r, n, "pop-up", title=title) and
                        (kind == "window:create" or detail == 1), 2 * BOUND)
    report(alert is not None,
           f"an {expected('pop-up', title=title)} showed: what a screen reader speaks",
           "events: " + events.text())


def popup(app, title, text, options, answer):
    window = popup_window(app, title)
    if window is None:
        return
    dump(f"popup-{title}-1-shown", window)
    report(matches(window, "pop-up", title=title),
           f"the pop-up is {expected('pop-up', title=title)}", describe(window))
    report(plain(description(window)) == plain(text),
           "the pop-up is described by the message's text", f"description {description(window)!r}")
    report(bool(find(window, "close")), f"the pop-up has a {expected('close')}")
    if "\n" in text:
        report(bool(find(window, "more")), f"a text of two lines has a {expected('more')}")
    reply = find(window, "reply")
    if not report(bool(reply), f"the pop-up has a {expected('reply')}"):
        return
    report(press(reply[0]), "the Reply link can be pressed", f"its actions: {actions(reply[0])}")

    def option_buttons():
        found = [find(window, "option", option=option) for option in options]
        return [buttons[0] for buttons in found] if all(found) else None

    buttons = eventually(option_buttons, BOUND)
    dump(f"popup-{title}-2-reply-open", window)
    if not report(bool(buttons), f"Reply shows a {expected('option')} per option: " +
                  ", ".join(options)):
        return
    events = Events(app, "object:state-changed:showing")
    chosen = buttons[options.index(answer)]
    report(press(chosen), f"the option {answer!r} can be pressed",
           f"its actions: {actions(chosen)}")
    sent = events.wait(lambda kind, detail, r, n: detail == 1 and fits(r, n, "reply sent"), BOUND)
    report(sent is not None, f"a {expected('reply sent')} showed once the answer went",
           "events: " + events.text())
    insensitive = eventually(lambda: not any("sensitive" in states(b) for b in buttons), BOUND)
    report(insensitive, "the option buttons are insensitive once the answer went",
           ", ".join(describe(b) for b in buttons))
    dump(f"popup-{title}-3-sent", window)


def close(app, title):
    window = popup_window(app, title)
    if window is None:
        return
    dump(f"popup-{title}-4-before-close", window)
    buttons = find(window, "close")
    report(bool(buttons) and press(buttons[0]), f"the pop-up's {expected('close')} can be pressed")


def tab_to(app, title, item, most):
    window = popup_window(app, title)
    if window is None:
        return
    current = focused_in(window)
    path = [describe(current)]
    if current is None or not matches(current, item):
        for current in tab_presses(app, window, most):
            path.append(describe(current))
            if current is not None and matches(current, item):
                break
    print("   focus: " + " -> ".join(path))
    report(current is not None and matches(current, item),
           f"Tab brings the keyboard to the {expected(item)} within {most} presses",
           f"the focus went {' -> '.join(path)}")
    dump(f"popup-{title}-focus-{item}", window)


def reply_field(app, title, typed):
    window = popup_window(app, title)
    if window is None:
        return
    dump(f"popup-{title}-typed", window)
    fields = find(window, "reply field")
    if not report(bool(fields), f"the pop-up shows a {expected('reply field')}"):
        return
    report(REPLY_LIMIT in description(fields[0]),
           f"the reply field's description gives its limit of {REPLY_LIMIT} characters",
           f"description {description(fields[0])!r}")
    report(text_of(fields[0]) == typed, "the reply field holds what was typed",
           f"it holds {text_of(fields[0])!r}")


def history(app, items, hint):
    window, windows = pick_window(app, lambda w: bool(find(w, "messages")), hint)
    lists = find(window, "messages") if window else []
    if not report(bool(lists), f"the history shows a {expected('messages')}"):
        dump("history", *([window] if window else windows))
        return

    def listed():
        """The list's children as (role, name), read in one go; None until the list holds a
        row per message and every row could be read: the core hands the history its messages
        at its next poll, and the rows read before are gone then."""
        found = find(window, "messages")
        rows = [(role(row), name(row)) for row in children(found[0])] if found else []
        return rows if len(rows) >= len(items) and all(r != "?" for r, _ in rows) else None

    rows = eventually(listed, BOUND)
    dump("history", window)
    if not report(rows is not None, f"the list holds a row per message, {len(items)}"):
        return
    others = [f"{r} {n!r}" for r, n in rows if not fits(r, n, "message")]
    report(not others, f"the list's children are {expected('message')}s",
           "besides them: " + ", ".join(others))
    names = [n for r, n in rows if fits(r, n, "message")]
    for first_line, state in items:
        item = next((n for n in names if first_line in n), None)
        if not report(item is not None, f"an item is named with the first line {first_line!r}",
                      "names: " + "; ".join(map(repr, names))):
            continue
        report(bool(DATE_OR_TIME.search(item.replace(first_line, ""))),
               f"the item {first_line!r} names its date or time", repr(item))
        report(reads_as(item, state), f"the item {first_line!r} reads as {state!r}", repr(item))


def history_tabs(app, hint, most=30):
    window, windows = pick_window(app, lambda w: bool(find(w, "messages")), hint)
    if not report(window is not None, "the history window is on the bus"):
        dump("history-tabs", *windows)
        return
    links = [acc for acc in descendants(window)
             if role(acc) == "link" and {"showing", "sensitive"} <= states(acc)]
    start = focused_in(window)
    reached = [start] if start is not None else []
    path = [describe(start)]
    for current in tab_presses(app, window, most):
        path.append(describe(current))
        if current is None:
            continue
        if reached and identity(current) == identity(reached[0]):
            break  # round the window once
        reached.append(current)
    print("   focus: " + " -> ".join(path))
    dump("history-tabs", window)
    for item in ("show more", "reply now"):
        report(any(matches(acc, item) for acc in reached),
               f"Tab from the window's start reaches a {expected(item)}",
               f"the focus went {' -> '.join(path)}")
    tab_order = [name(acc) for acc in reached if role(acc) == "link"]
    visual_order = [name(acc) for acc in sorted(links, key=visual_place)]
    report(tab_order == visual_order, "Tab reaches every link of the list in visual order",
           f"visual order {visual_order}, Tab order {tab_order}")


def ticket(app, hint):
    window, windows = pick_window(app, lambda w: bool(find(w, "ticket field", field="Name")), hint)
    dump("ticket-1-shown", *([window] if window else windows))
    if not report(window is not None, "the ticket form is on the bus"):
        return
    for field in TICKET_FIELDS:
        report(bool(find(window, "ticket field", field=field)),
               f"the form has a {expected('ticket field', field=field)}")
    send = find(window, "send ticket")
    if not report(bool(send), f"the form has a {expected('send ticket')}"):
        return
    field, error = EMPTY_TICKET_ERROR
    events = Events(app, "object:state-changed:showing")
    report(press(send[0]), "Send can be pressed", f"its actions: {actions(send[0])}")
    shown = events.wait(lambda kind, detail, r, n: detail == 1 and
                        fits(r, n, "ticket error", error=error), BOUND)
    report(shown is not None,
           f"Send on an empty form shows a {expected('ticket error', error=error)}",
           "events: " + events.text())
    named = find(window, "ticket field", field=field)
    described = named and eventually(lambda: error in description(named[0]), BOUND)
    report(bool(described), f"the {field} field's description then carries {error!r}",
           f"description {description(named[0])!r}" if named else "no such field")
    dump("ticket-2-sent-empty", window)


def system_information(app, rows, hint):
    window, windows = pick_window(app, lambda w: name(w) == "System information", hint)
    dump("system-information", *([window] if window else windows))
    if not report(window is not None, "the system information window is on the bus"):
        return
    readable = [acc for acc in descendants(window) if spoken(acc).strip()]
    for row, value in rows:
        at = next((i for i, acc in enumerate(readable) if role_fits(role(acc), "row name") and
                   spoken(acc).strip().rstrip(":").lower() == row.lower()), None)
        if not report(at is not None, f"a {expected('row name', row=row)} is on the bus",
                      "read: " + "; ".join(f"{role(a)} {spoken(a)!r}" for a in readable[:40])):
            continue
        after = spoken(readable[at + 1]) if at + 1 < len(readable) else ""
        report(plain(after) == plain(value), f"the value of {row!r} is read after it: {value!r}",
               f"read {after!r}")


def main():
    global arguments
    parser = argparse.ArgumentParser(description=__doc__.split("\n", 1)[0])
    parser.add_argument("--pid", type=int, required=True)
    parser.add_argument("--dumps", required=True)
    parser.add_argument("command")
    parser.add_argument("values", nargs="*")
    parser.add_argument("--options", nargs="*", default=[])
    parser.add_argument("--answer")
    parser.add_argument("--max", type=int, default=10)
    parser.add_argument("--item", action="append", default=[])
    parser.add_argument("--window")
    arguments = parser.parse_args()
    app = application_of(arguments.pid, BOUND)
    if app is None:
        print(f"FAIL: the tray (process {arguments.pid}) is not on the accessibility bus; there "
              f"are: {', '.join(map(repr, applications())) or 'no applications'}", flush=True)
        return 2
    command, values = arguments.command, arguments.values
    pairs = [tuple(text.split("=", 1)) for text in values + arguments.item if "=" in text]
    commands = {
        "application": lambda: application(app),
        "announce": lambda: announce(app, values[0]),
        "popup": lambda: popup(app, values[0], values[1], arguments.options, arguments.answer),
        "close": lambda: close(app, values[0]),
        "tab-to": lambda: tab_to(app, values[0], values[1], arguments.max),
        "reply-field": lambda: reply_field(app, values[0], values[1]),
        "history": lambda: history(app, pairs, arguments.window),
        "history-tabs": lambda: history_tabs(app, arguments.window),
        "ticket": lambda: ticket(app, arguments.window),
        "system-information": lambda: system_information(app, pairs, arguments.window),
    }
    if command not in commands:
        sys.exit(__doc__)
    commands[command]()
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
