#!/usr/bin/python3
"""Reads a status icon as the desktop's panel sees it, over the session bus: the item a
process registered with the StatusNotifier watcher, its tooltip and the menu it exports.

  status_item.py find PID             prints "SERVICE PATH" of PID's registered item
  status_item.py tooltip SERVICE PATH prints the ToolTip property's title and text, one a line
  status_item.py icon SERVICE PATH OUT.pam
                                      writes the largest of the IconPixmap images, as the panel
                                      receives it, as a PAM picture (ImageMagick reads it); to
                                      standard output for "-"
  status_item.py menu SERVICE PATH CONFIGURATION.json
                                      prints the exported menu as an indented tree, then checks
                                      that it holds the configuration's menu: its titles in
                                      order, its separators and its submenus with their entries

Exits 1 with the reason on standard error when there is no such item or the menu differs; 2
when the bus cannot be reached. Needs Debian's python3-dbus, hence /usr/bin/python3.
"""

import json
import sys

import dbus

WATCHER = "org.kde.StatusNotifierWatcher"
ITEM = "org.kde.StatusNotifierItem"
MENU = "com.canonical.dbusmenu"
PROPERTIES = "org.freedesktop.DBus.Properties"


def item_property(bus, service, path, name):
    return bus.get_object(service, path).Get(ITEM, name, dbus_interface=PROPERTIES)


def registered_items(bus):
    watcher = bus.get_object(WATCHER, "/StatusNotifierWatcher")
    items = watcher.Get(WATCHER, "RegisteredStatusNotifierItems", dbus_interface=PROPERTIES)
    for entry in items:
        # Either "SERVICE/PATH" or a bare service name with the item at the usual path.
        service, slash, path = str(entry).partition("/")
        yield service, "/" + path if slash else "/StatusNotifierItem"


def find(bus, pid):
    daemon = bus.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus")
    for service, path in registered_items(bus):
        try:
            owner = int(daemon.GetConnectionUnixProcessID(service,
                                                          dbus_interface="org.freedesktop.DBus"))
        except dbus.DBusException:
            continue  # an item whose owner just left
        if owner == pid:
            print(service, path)
            return 0
    print(f"no item of process {pid} among the registered ones", file=sys.stderr)
    return 1


def tooltip(bus, service, path):
    # (icon name, icon pixmaps, title, text)
    _, _, title, text = item_property(bus, service, path, "ToolTip")
    print(str(title))
    print(str(text))
    return 0 if str(title) or str(text) else 1


def icon(bus, service, path, out):
    # (width, height, ARGB32 bytes in network order) per size the item offers.
    pixmaps = item_property(bus, service, path, "IconPixmap")
    if not pixmaps:
        print("the item offers no icon pixmap", file=sys.stderr)
        return 1
    width, height, argb = max(pixmaps, key=lambda p: int(p[0]) * int(p[1]))
    argb = bytes(argb)
    rgba = bytearray(len(argb))
    rgba[0::4], rgba[1::4], rgba[2::4], rgba[3::4] = argb[1::4], argb[2::4], argb[3::4], argb[0::4]
    header = (f"P7\nWIDTH {int(width)}\nHEIGHT {int(height)}\nDEPTH 4\nMAXVAL 255\n"
              "TUPLTYPE RGB_ALPHA\nENDHDR\n").encode()
    if out == "-":
        sys.stdout.buffer.write(header + rgba)
    else:
        with open(out, "wb") as picture:
            picture.write(header + rgba)
    return 0


def label(properties):
    # The menu's own mnemonic marks: "_" marks a key, "__" is a literal underscore.
    text = str(properties.get("label", ""))
    return text.replace("__", "\0").replace("_", "").replace("\0", "_")


def exported_tree(layout):
    """The visible entries of a GetLayout node: ("separator",), ("item", LABEL) or
    ("submenu", LABEL, [children])."""
    entries = []
    for child in layout[2]:
        _, properties, _ = child
        if not bool(properties.get("visible", True)):
            continue
        if str(properties.get("type", "standard")) == "separator":
            entries.append(("separator",))
        elif str(properties.get("children-display", "")) == "submenu":
            entries.append(("submenu", label(properties), exported_tree(child)))
        else:
            entries.append(("item", label(properties)))
    return entries


def expected_tree(entries, top_level=True):
    expected = []
    for entry in entries:
        action = entry.get("Action", "")
        if action == "Separator" and top_level:
            expected.append(("separator",))
        elif action == "Submenu":
            children = expected_tree(entry.get("Menu") or [], top_level=False)
            expected.append(("submenu", entry.get("Title", ""), children))
        else:
            expected.append(("item", entry.get("Title", "")))
    return expected


def show(tree, depth=0):
    for entry in tree:
        if entry[0] == "separator":
            print("  " * depth + "----")
        else:
            print("  " * depth + entry[1] + (" >" if entry[0] == "submenu" else ""))
        if entry[0] == "submenu":
            show(entry[2], depth + 1)


def holds(exported, expected, where):
    """Whether every expected entry appears in the exported ones, in the same order (the tray
    may add entries of its own around them). Returns the first entry missing, or None."""
    position = 0
    for want in expected:
        while position < len(exported) and exported[position][:2] != want[:2]:
            position += 1
        if position == len(exported):
            name = "a separator" if want[0] == "separator" else f"{want[0]} {want[1]!r}"
            return f"{name} is missing {where}"
        if want[0] == "submenu":
            missing = holds(exported[position][2], want[2], f"in submenu {want[1]!r}")
            if missing:
                return missing
        position += 1
    return None


def menu(bus, service, path, configuration):
    menu_path = str(item_property(bus, service, path, "Menu"))
    proxy = bus.get_object(service, menu_path)
    try:
        proxy.AboutToShow(dbus.Int32(0), dbus_interface=MENU)
    except dbus.DBusException:
        pass  # optional in the protocol
    _, layout = proxy.GetLayout(dbus.Int32(0), dbus.Int32(-1), dbus.Array([], signature="s"),
                                dbus_interface=MENU)
    tree = exported_tree(layout)
    print(f"menu at {menu_path}:")
    show(tree, 1)
    with open(configuration, encoding="utf-8") as source:
        wanted = expected_tree(json.load(source).get("Menu") or [])
    missing = holds(tree, wanted, "at the top level")
    if missing:
        print(f"the exported menu differs from the configuration's: {missing}", file=sys.stderr)
        return 1
    return 0


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    try:
        bus = dbus.SessionBus()
    except dbus.DBusException as error:
        print(f"status_item: no session bus: {error}", file=sys.stderr)
        return 2
    command, arguments = sys.argv[1], sys.argv[2:]
    try:
        if command == "find":
            return find(bus, int(arguments[0]))
        if command == "tooltip":
            return tooltip(bus, *arguments[:2])
        if command == "icon":
            return icon(bus, *arguments[:3])
        if command == "menu":
            return menu(bus, *arguments[:3])
    except dbus.DBusException as error:
        print(f"status_item: {error.get_dbus_name()}: {error.get_dbus_message()}", file=sys.stderr)
        return 1
    sys.exit(__doc__)


if __name__ == "__main__":
    sys.exit(main())
