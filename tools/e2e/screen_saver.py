#!/usr/bin/python3
"""A stand-in for the desktop's screen saver on the session bus, for scenarios on a desktop that
has none: it owns org.freedesktop.ScreenSaver at /org/freedesktop/ScreenSaver and answers
GetActive; SetActive(b) switches it on or off, as a session manager does with a real one, and
sends ActiveChanged(b) when the state changes. It draws nothing.

  screen_saver.py     runs until killed; prints "ready" once it owns the name

Needs Debian's python3-dbus and python3-gi, hence /usr/bin/python3.
"""

import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

NAME = "org.freedesktop.ScreenSaver"
PATH = "/org/freedesktop/ScreenSaver"


class ScreenSaver(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, PATH)
        self.active = False

    @dbus.service.method(NAME, in_signature="", out_signature="b")
    def GetActive(self):
        return self.active

    @dbus.service.method(NAME, in_signature="b", out_signature="b")
    def SetActive(self, active):
        if bool(active) != self.active:
            self.active = bool(active)
            self.ActiveChanged(self.active)
        return True

    @dbus.service.signal(NAME, signature="b")
    def ActiveChanged(self, active):
        pass


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    saver = ScreenSaver(bus)
    name = dbus.service.BusName(NAME, bus, do_not_queue=True)
    print("ready", flush=True)
    GLib.MainLoop().run()
    del saver, name


if __name__ == "__main__":
    sys.exit(main())
