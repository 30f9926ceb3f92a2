"""Reading an application over the desktop's accessibility bus (AT-SPI) as a screen reader
does, for accessibility_client.py: the objects' roles, names, descriptions, states, actions
and places, their trees as text, the bus's events, and pressing an object's action. Every
read goes to the application afresh (no cache), and a read of an object that went away gives
an empty answer rather than an error. Needs Debian's python3-pyatspi.
"""

import time

import pyatspi
from gi.repository import GLib

DEPTH = 30  # deeper than any window of ours
STATES_SHOWN = ("active", "focusable", "focused", "sensitive", "showing", "visible", "editable",
                "selectable", "selected", "invalid-entry", "read-only")


def safe(read, default=None):
    """What `read` returns, or `default` when the object went away or lacks the interface."""
    try:
        return read()
    except (GLib.GError, NotImplementedError, LookupError, AttributeError):
        return default


def application_of(pid, seconds):
    """The application object of process `pid`, waited for up to `seconds`; None if none."""
    deadline = time.monotonic() + seconds
    while True:
        for app in children(pyatspi.Registry.getDesktop(0)):
            if safe(app.get_process_id) == pid:
                app.setCacheMask(0)  # a cache would hide what the application changes
                return app
        if time.monotonic() > deadline:
            return None
        time.sleep(0.25)


def applications():
    return [name(app) for app in children(pyatspi.Registry.getDesktop(0))]


def role(acc):
    return safe(acc.getRoleName, "?")


def name(acc):
    return safe(lambda: acc.name, "") or ""


def description(acc):
    return safe(lambda: acc.description, "") or ""


def states(acc):
    state_set = safe(acc.getState)
    if state_set is None:
        return set()
    return {state.value_nick for state in state_set.getStates()}  # "showing", "read-only"


def children(acc):
    count = safe(lambda: acc.childCount, 0)
    return [c for c in (safe(lambda i=i: acc.getChildAtIndex(i)) for i in range(count)) if c]


def descendants(acc, depth=0):
    """The objects under `acc`, in the order a screen reader reads them."""
    for child in children(acc):
        yield child
        if depth < DEPTH:
            yield from descendants(child, depth + 1)


def actions(acc):
    action = safe(acc.queryAction)
    if action is None:
        return []
    return [safe(lambda i=i: action.getName(i), "") for i in range(action.nActions)]


def text_of(acc):
    text = safe(acc.queryText)
    return safe(lambda: text.getText(0, -1), "") if text is not None else ""


def extents(acc):
    """(x, y, width, height) on the screen, or None."""
    component = safe(acc.queryComponent)
    box = safe(lambda: component.getExtents(pyatspi.DESKTOP_COORDS)) if component else None
    return (box.x, box.y, box.width, box.height) if box is not None else None


def spoken(acc):
    """What a screen reader reads for the object: its name, else its text."""
    return name(acc) or text_of(acc)


def plain(text):
    """The text with each run of white space (line ends too) as one space."""
    return " ".join(text.split())


def describe(acc):
    if acc is None:
        return "(nothing)"
    line = f'{role(acc)} "{name(acc)}"'
    if description(acc):
        line += f' description="{plain(description(acc))}"'
    return line


def identity(acc):
    return role(acc), name(acc), extents(acc)


def visual_place(acc):
    """A sort key: top to bottom, then left to right."""
    x, y, _, _ = extents(acc) or (0, 0, 0, 0)
    return y, x


def focused_in(root):
    return next((acc for acc in descendants(root) if "focused" in states(acc)), None)


def tree_lines(acc, depth=0):
    """The tree under `acc`, one object a line: role, name, description, text, states,
    actions and place."""
    details = [f'{role(acc)} "{name(acc)}"']
    if description(acc):
        details.append(f'description="{plain(description(acc))}"')
    text = text_of(acc)
    if text and plain(text) != plain(name(acc)):
        details.append(f'text="{plain(text)[:80]}"')
    details.append("[" + ",".join(s for s in STATES_SHOWN if s in states(acc)) + "]")
    if actions(acc):
        details.append("actions=" + ",".join(actions(acc)))
    box = extents(acc)
    if box:
        details.append("@%d,%d %dx%d" % box)
    yield "  " * depth + " ".join(details)
    if depth < DEPTH:
        for child in children(acc):
            yield from tree_lines(child, depth + 1)


def press(acc):
    """Does the object's "Press" action (its name in any letter case), as a screen reader's
    command does; True if it has one and the application did it."""
    action = safe(acc.queryAction)
    for index, action_name in enumerate(actions(acc)):
        if action_name.lower() == "press":
            return bool(safe(lambda: action.doAction(index), False))
    return False


def eventually(read, seconds):
    """`read()` once it returns something true, or its last value after `seconds`."""
    deadline = time.monotonic() + seconds
    while True:
        value = read()
        if value or time.monotonic() > deadline:
            return value
        time.sleep(0.25)


class Events:
    """The bus's events of some types (as pyatspi names them: "object:state-changed:showing")
    from the moment it is made, each as (type, detail1, role, name) read when it arrives."""

    def __init__(self, app, *types):
        self.seen = []
        self.types = types
        pyatspi.Registry.registerEventListener(self.arrived, *types)
        # The application learns of a new listener from the registry's signal, which reaches
        # it before a call made now: after this round trip it sends what was asked for.
        safe(app.getAttributes)

    def arrived(self, event):
        self.seen.append((event.type, event.detail1, role(event.source), name(event.source)))

    def wait(self, accept, seconds):
        """The first event `accept(type, detail1, role, name)` takes, waiting up to `seconds`;
        None if none came."""
        context = GLib.MainContext.default()
        deadline = time.monotonic() + seconds
        wake = GLib.timeout_add(100, lambda: True)
        try:
            while True:
                found = next((e for e in self.seen if accept(*e)), None)
                if found or time.monotonic() > deadline:
                    return found
                context.iteration(True)
        finally:
            GLib.source_remove(wake)

    def text(self):
        return "; ".join("%s %s %s %r" % event for event in self.seen) or "none"
