#!/usr/bin/env python3
"""A mouse for a wlroots compositor (sway), through its virtual-pointer protocol:

  wayland_pointer.py WIDTHxHEIGHT      then, one a line on standard input:  click X Y

WIDTHxHEIGHT is the size of the compositor's output layout, X Y a point in it (the pixels of a
grim screenshot at scale 1). Connects to $XDG_RUNTIME_DIR/$WAYLAND_DISPLAY, prints "ready" once
the compositor has the pointer, then "done click X Y" once it has handled each click; ends at the
end of its input.

A headless compositor has no input device, so its seat offers clients no pointer at all, and
clicks sent with `swaymsg seat - cursor press` reach nobody. A virtual pointer is a device the
seat takes like a real one. It lives as long as this connection: kept from before the windows
open, it is there when they ask for their pointer, as a desktop's mouse is.

Speaks the Wayland wire format itself (a few requests, no file descriptors), so that it needs
no binding package.
"""

import os
import socket
import struct
import sys
import time

BTN_LEFT = 0x110
PRESSED, RELEASED = 1, 0


def uint(*values):
    return struct.pack(f"<{len(values)}I", *values)


def string(text):
    data = text.encode() + b"\0"
    return uint(len(data)) + data + b"\0" * (-len(data) % 4)


def read_string(payload, offset):
    (length,) = struct.unpack_from("<I", payload, offset)
    text = payload[offset + 4 : offset + 4 + length - 1].decode()
    return text, offset + 4 + length + (-length % 4)


class Connection:
    """One client connection; object 1 is the display."""

    def __init__(self, path):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect(path)
        self.last_id = 1
        self.pending = b""

    def new_id(self):
        self.last_id += 1
        return self.last_id

    def send(self, obj, opcode, payload=b""):
        self.sock.sendall(uint(obj, (8 + len(payload)) << 16 | opcode) + payload)

    def read_event(self):
        while True:
            if len(self.pending) >= 8:
                obj, word = struct.unpack_from("<II", self.pending)
                size = word >> 16
                if len(self.pending) >= size:
                    payload = self.pending[8:size]
                    self.pending = self.pending[size:]
                    return obj, word & 0xFFFF, payload
            data = self.sock.recv(65536)
            if not data:
                sys.exit("wayland_pointer: the compositor closed the connection")
            self.pending += data

    def roundtrip(self, on_event=lambda obj, opcode, payload: None):
        """Waits until the compositor has handled every request sent so far."""
        callback = self.new_id()
        self.send(1, 0, uint(callback))  # wl_display.sync
        while True:
            obj, opcode, payload = self.read_event()
            if obj == callback and opcode == 0:
                return
            if obj == 1 and opcode == 0:  # wl_display.error
                _, code = struct.unpack_from("<II", payload)
                message, _ = read_string(payload, 8)
                sys.exit(f"wayland_pointer: protocol error {code}: {message}")
            on_event(obj, opcode, payload)


def now_ms():
    return int(time.monotonic() * 1000) & 0xFFFFFFFF


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__.strip().splitlines()[2])
    width, height = (int(v) for v in sys.argv[1].split("x"))
    path = os.path.join(os.environ["XDG_RUNTIME_DIR"], os.environ["WAYLAND_DISPLAY"])
    wl = Connection(path)

    registry = wl.new_id()
    wl.send(1, 1, uint(registry))  # wl_display.get_registry
    globals_ = {}

    def on_global(obj, opcode, payload):
        if obj == registry and opcode == 0:
            (name,) = struct.unpack_from("<I", payload)
            interface, offset = read_string(payload, 4)
            globals_.setdefault(interface, (name, struct.unpack_from("<I", payload, offset)[0]))

    wl.roundtrip(on_global)
    if "zwlr_virtual_pointer_manager_v1" not in globals_:
        sys.exit("wayland_pointer: the compositor offers no virtual pointer")

    def bind(interface, version):
        name, offered = globals_[interface]
        obj = wl.new_id()
        wl.send(registry, 0, uint(name) + string(interface) + uint(min(version, offered), obj))
        return obj

    manager = bind("zwlr_virtual_pointer_manager_v1", 1)
    seat = bind("wl_seat", 1) if "wl_seat" in globals_ else 0
    pointer = wl.new_id()
    wl.send(manager, 0, uint(seat, pointer))  # create_virtual_pointer
    wl.roundtrip()
    print("ready", flush=True)

    def send(opcode, *args):
        wl.send(pointer, opcode, uint(now_ms(), *args))
        wl.send(pointer, 4)  # frame: the event is complete
        wl.roundtrip()

    for line in sys.stdin:
        words = line.split()
        if len(words) != 3 or words[0] != "click":
            sys.exit(f"wayland_pointer: not a command: {line.strip()}")
        x, y = int(words[1]), int(words[2])
        send(1, x, y, width, height)  # motion_absolute: enters the window below
        send(2, BTN_LEFT, PRESSED)  # button
        send(2, BTN_LEFT, RELEASED)
        print("done", *words, flush=True)
    wl.send(pointer, 8)  # destroy
    wl.roundtrip()


if __name__ == "__main__":
    main()
