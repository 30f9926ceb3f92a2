#!/usr/bin/env python3
"""Kills a queue save at each of its system calls and checks what is left on disk.

  crash_points.py PROBE

For each of openat, write, fsync, rename and close, and for N = 1, 2, ... until the probe
runs to its end, strace kills tellora-queue-probe with SIGKILL at the Nth such call while it
adds message "new" to a queue file holding message "old". After each kill the file must parse
and hold either the old content, byte for byte, or the old and the new message; the next
start must remove any temporary file the save left. Prints one line per crash point. Exit
status 77 (skipped) without a working strace.
"""

import json
import pathlib
import shutil
import subprocess
import sys
import tempfile

SYSCALLS = ("openat", "write", "fsync", "rename", "close")
MAX_POINTS = 500


def message_ids(content):
    messages = json.loads(content)["MessageMap"]
    return {message["Event"]["Parameters"]["id"] for message in messages.values()}


def run(probe, *args):
    return subprocess.run([probe, *map(str, args)], capture_output=True, text=True)


def main():
    probe = sys.argv[1]
    if shutil.which("strace") is None or subprocess.run(
            ["strace", "-o", "/dev/null", "true"], capture_output=True).returncode != 0:
        print("crash_points: strace is missing or may not trace here")
        return 77
    failures = []
    points = 0
    with tempfile.TemporaryDirectory() as scratch:
        folder = pathlib.Path(scratch)
        queue = folder / "telloraMq.json"
        for syscall in SYSCALLS:
            outcomes = {"old": 0, "new": 0}
            for n in range(1, MAX_POINTS + 1):
                for leftover in folder.iterdir():
                    leftover.unlink()
                if run(probe, queue, "old").returncode != 0:
                    sys.exit("crash_points: the probe could not write the old state")
                old = queue.read_bytes()
                killed = subprocess.run(
                    ["strace", "-f", "-o", "/dev/null", "-e", f"trace={syscall}", "-e",
                     f"inject={syscall}:signal=SIGKILL:when={n}", probe, str(queue), "new"],
                    capture_output=True)
                if killed.returncode == 0:
                    break  # fewer than n such calls: every point of this call was tried
                points += 1
                where = f"{syscall} #{n}"
                try:
                    ids = message_ids(queue.read_bytes())
                except (OSError, ValueError, KeyError, TypeError) as error:
                    failures.append(f"{where}: the queue file is unreadable: {error}")
                    continue
                if ids == {"old"} and queue.read_bytes() == old:
                    outcomes["old"] += 1
                elif ids == {"old", "new"}:
                    outcomes["new"] += 1
                else:
                    failures.append(f"{where}: the file holds {sorted(ids)}, neither state")
                listed = run(probe, queue)
                if listed.returncode != 0 or set(listed.stdout.split()) != ids:
                    failures.append(f"{where}: a restart lists {listed.stdout.split()}")
                left = sorted(p.name for p in folder.iterdir() if p.name != queue.name)
                if left:
                    failures.append(f"{where}: left behind after a restart: {left}")
            else:
                failures.append(f"{syscall}: still killed after {MAX_POINTS} calls")
            print(f"{syscall:<7} {n - 1:>3} crash points: old content {outcomes['old']:>3}, "
                  f"new content {outcomes['new']:>3}")
    for failure in failures:
        print("FAILED", failure)
    print(f"{points} crash points, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
