#!/usr/bin/env python3
"""One tray floods the plugin with garbage while others poll: they must all be answered.

  flood.py AGENT_SIM LOADGEN

Not yet among the tests: a flood at full speed from one socket still fills the socket's receive
queue at times (datagrams of 64 KiB fill it fastest), and some of the other trays' polls are
dropped with the flood.

Starts the plugin under the agent simulator; one socket sends datagrams of garbage as fast as
it can (empty, random bytes, requests without a user, for nobody, cut, the largest a datagram
can be) while tellora-loadgen polls as 5 trays at 2 Hz for 5 s. Fails when a poll is lost or
the plugin has ended.
"""

import json
import os
import random
import re
import socket
import subprocess
import sys
import tempfile
import threading
import time

PORT = 49151


def garbage(rng):
    kinds = [
        b"",
        bytes(rng.getrandbits(8) for _ in range(rng.randint(1, 200))),
        b"/eventList/",
        b"/events/nobody-here\n[{\"Name\":",
        b"/eventList/root\n" + b"[" * 5000,
        b"/unknown/root\n[]",
        b"\xff" * 65507,
    ]
    return rng.choice(kinds)


def main():
    agent_sim, loadgen = sys.argv[1], sys.argv[2]
    rng = random.Random(7)
    with tempfile.TemporaryDirectory() as scratch:
        sim = subprocess.Popen([agent_sim, "--work-dir", os.path.join(scratch, "agent"), "--script", "-"],
                               stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                               text=True)
        pid = None
        for line in sim.stdout:
            found = re.search(r"plugin started, pid (\d+)", line)
            if found:
                pid = int(found.group(1))
                break
        threading.Thread(target=lambda: [None for _ in sim.stdout], daemon=True).start()
        time.sleep(1.5)  # the UDP server starts after the plugin
        stop = threading.Event()
        sent = [0]

        def flood():
            with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
                s.setblocking(False)
                while not stop.is_set():
                    try:
                        s.sendto(garbage(rng), ("127.0.0.1", PORT))
                        sent[0] += 1
                    except (BlockingIOError, ConnectionRefusedError):
                        pass
                    try:
                        while True:
                            s.recv(65536)  # whatever comes back is not read by anybody
                    except (BlockingIOError, ConnectionRefusedError):
                        pass

        flooder = threading.Thread(target=flood)
        flooder.start()
        report = os.path.join(scratch, "load.json")
        run = subprocess.run([loadgen, "--port", str(PORT), "--trays", "5", "--rate", "2", "--duration", "5",
                              "--json", report], stdout=subprocess.DEVNULL)
        stop.set()
        flooder.join()
        alive = sim.poll() is None and os.path.exists(f"/proc/{pid}")
        sim.stdin.write("shutdown\nwait-exit --within 15\n")
        sim.stdin.close()
        sim.wait(timeout=60)
        result = json.load(open(report)) if run.returncode == 0 else {}
    print(f"garbage datagrams sent: {sent[0]}; polls answered {result.get('answered')} of "
          f"{result.get('sent')}, lost {result.get('lost')}; plugin alive: {alive}")
    return 0 if alive and result.get("lost") == 0 and result.get("answered", 0) > 0 else 1


if __name__ == "__main__":
    sys.exit(main())
