#!/usr/bin/env python3
"""Faults around a running plugin: it must keep serving and lose nothing.

    faults.py AGENT_SIM LOADGEN [SCENARIO ...]

Scenarios (all by default):
  agent-socket   the plugin-to-agent socket absent, then answering garbage: reply codes are
                 still recorded, messages still queued, trays still answered
  logger-closed  the agent closes the logger socket after the start: nothing changes
  queue-folder   the queue's folder full (a small tmpfs), then read-only: saves fail with
                 "MessageQueueSave WriteFile error", the plugin keeps serving, and the first save
                 after the space returns writes the whole state (needs root: runs in a mount
                 namespace of its own)
  udp-port       UDP port 49151 held by another process at the start: "ListenUDP" every 5 s,
                 serving once the port is free, and a prompt stop on shutdown while it is held
  tray-flood     one socket floods the plugin with garbage while five trays poll at 2 Hz: the
                 plugin lives on and answers them

Prints one line per check; exits 1 when any failed.
"""

import datetime
import errno
import json
import os
import random
import socket
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from plugin_session import (TRAY_PORT, USER, PluginSession, reply_event,  # noqa: E402
                            wait_until)


class Checks:
    def __init__(self, scenario):
        self.scenario = scenario
        self.failed = 0

    def expect(self, condition, what):
        print(f"{'ok    ' if condition else 'FAILED'} {self.scenario}: {what}", flush=True)
        self.failed += 0 if condition else 1
        return condition


def recorded_despite_agent(session, checks, message_id, code):
    checks.expect(session.send_message(message_id, requires_reply=True, options=("Yes", "No"))
                  == (200, b"SENT"), f"{message_id} answered SENT")
    answer = session.poll(events=[reply_event(message_id, code)])
    checks.expect(answer is not None, f"the tray's reply for {message_id} is answered")
    checks.expect(wait_until(lambda: session.reply_of(message_id) == code, 10),
                  f"reply code {code!r} of {message_id} recorded in the queue file")


def agent_socket(agent_sim, loadgen, scratch):
    checks = Checks("agent-socket")
    with PluginSession(agent_sim, Path(scratch) / "agent") as session:
        agent_socket_path = session.work / "plugin-to-agent.sock"
        agent_socket_path.unlink()
        recorded_despite_agent(session, checks, "absent-1", "rc-absent")
        checks.expect(wait_until(lambda: session.log_count("error dialing pipe") > 0, 10),
                      'the lost agent is logged ("error dialing pipe")')

        # An agent that answers every request with garbage and hangs up.
        listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        listener.bind(str(agent_socket_path))
        listener.listen(16)
        listener.settimeout(0.2)
        stop = threading.Event()
        answered = [0]

        def garbage_agent():
            rng = random.Random(3)
            while not stop.is_set():
                try:
                    connection, _ = listener.accept()
                except OSError:
                    continue
                with connection:
                    connection.settimeout(2)
                    try:
                        connection.recv(65536)
                        connection.sendall(bytes(rng.getrandbits(8) for _ in range(200)))
                        answered[0] += 1
                    except OSError:
                        pass

        agent = threading.Thread(target=garbage_agent)
        agent.start()
        recorded_despite_agent(session, checks, "garbage-1", "rc-garbage")
        checks.expect(wait_until(lambda: answered[0] > 0, 10), "the garbage agent was asked")
        stop.set()
        agent.join()
        listener.close()
        checks.expect(session.send_message("after-1") == (200, b"SENT"), "later messages queued")
        checks.expect({"absent-1", "garbage-1", "after-1"} <= session.queue_ids(),
                      "every message is in the queue file")
        checks.expect(session.stop() == 0, "the plugin ends normally on shutdown")
    return checks.failed


def logger_closed(agent_sim, loadgen, scratch):
    checks = Checks("logger-closed")
    work = Path(scratch) / "agent"
    work.mkdir()
    listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    listener.bind(str(work / "logger.sock"))
    listener.listen(1)
    accepted = []

    def accept_then_close():
        connection, _ = listener.accept()
        accepted.append(connection)

    threading.Thread(target=accept_then_close, daemon=True).start()
    with PluginSession(agent_sim, work, sim_args=["--no-logger"]) as session:
        checks.expect(wait_until(lambda: bool(accepted), 10), "the plugin connected to the logger")
        accepted[0].close()
        listener.close()
        time.sleep(0.5)
        checks.expect(session.send_message("after-close") == (200, b"SENT"),
                      "a message after the close is answered SENT")
        answer = session.poll()
        checks.expect(answer is not None and any(
            (e.get("Parameters") or {}).get("id") == "after-close" for e in answer["Events"] or []),
            "a tray still gets the message")
        checks.expect(session.stop() == 0, "the plugin ends normally on shutdown")
    return checks.failed


def fill(folder):
    """Fills the file system of `folder`; the filler file's path."""
    filler = folder / "filler"
    fd = os.open(filler, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
    try:
        while True:
            os.write(fd, b"\0" * 4096)
    except OSError as error:
        if error.errno != errno.ENOSPC:
            raise
    finally:
        os.close(fd)
    return filler


def queue_folder(agent_sim, loadgen, scratch):
    checks = Checks("queue-folder")
    if os.geteuid() != 0:
        print("skipped queue-folder: mounting a small file system needs root")
        return 0
    if os.environ.get("TELLORA_CHECK_IN_NAMESPACE") != "1":
        # A container may refuse mount namespaces or mounts, even to root.
        probe = subprocess.run(["unshare", "--mount", "--propagation", "private", "mount", "-t",
                                "tmpfs", "-o", "size=64k", "tmpfs", scratch],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if probe.returncode != 0:
            print("skipped queue-folder: this system allows no mount namespace with a tmpfs")
            return 0
        # Again, alone in a mount namespace of its own, so that the mounts vanish with it.
        run = subprocess.run(["unshare", "--mount", "--propagation", "private", sys.executable,
                              __file__, agent_sim, loadgen, "queue-folder"],
                             env=dict(os.environ, TELLORA_CHECK_IN_NAMESPACE="1"))
        return 0 if run.returncode == 0 else 1
    work = Path(scratch) / "agent"
    work.mkdir()
    # The queue's folder is small; the log has a file system of its own, so it stays readable.
    subprocess.run(["mount", "-t", "tmpfs", "-o", "size=2m", "tmpfs", str(work)], check=True)
    (work / "log").mkdir()
    subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64m", "tmpfs", str(work / "log")],
                   check=True)
    try:
        return queue_folder_faults(agent_sim, work, checks)
    finally:
        subprocess.run(["umount", "--lazy", str(work / "log")])
        subprocess.run(["umount", "--lazy", str(work)])


def queue_folder_faults(agent_sim, work, checks):
    error_entry = "MessageQueueSave WriteFile error"
    with PluginSession(agent_sim, work) as session:
        checks.expect(session.send_message("before") == (200, b"SENT"), "a message is queued")
        filler = fill(work)
        for message_id in ("full-1", "full-2"):
            checks.expect(session.send_message(message_id) == (200, b"SENT"),
                          f"{message_id} answered while the folder is full")
        checks.expect(session.log_count(error_entry) >= 2, f'saves fail with "{error_entry}"')
        answer = session.poll()
        ids = {(e.get("Parameters") or {}).get("id") for e in (answer or {}).get("Events") or []}
        checks.expect({"before", "full-1", "full-2"} <= ids, "trays still get every message")
        checks.expect(session.queue_ids() == {"before"}, "the file still holds the old state")
        filler.unlink()
        checks.expect(session.send_message("space-back") == (200, b"SENT"), "space is back")
        checks.expect(session.queue_ids() == {"before", "full-1", "full-2", "space-back"},
                      "the next save wrote the whole state")

        failures_before = session.log_count(error_entry)
        subprocess.run(["mount", "-o", "remount,ro", str(work)], check=True)
        checks.expect(session.send_message("read-only") == (200, b"SENT"),
                      "a message is answered while the folder is read-only")
        checks.expect(session.log_count(error_entry) > failures_before,
                      "the read-only folder fails the save")
        checks.expect(session.poll() is not None, "trays are answered while it is read-only")
        subprocess.run(["mount", "-o", "remount,rw", str(work)], check=True)
        checks.expect(session.send_message("writable") == (200, b"SENT"), "writable again")
        checks.expect(session.queue_ids() == {"before", "full-1", "full-2", "space-back",
                                              "read-only", "writable"},
                      "the next save wrote the whole state again")
        checks.expect(not [p for p in work.iterdir() if ".tmp-" in p.name],
                      "no temporary file is left behind")
        checks.expect(session.stop() == 0, "the plugin ends normally on shutdown")
    return checks.failed


def entry_gaps(log, text):
    """Seconds between consecutive log entries that contain `text`."""
    times = [datetime.datetime.strptime(line[:26], "%Y/%m/%d %H:%M:%S.%f").timestamp()
             for line in log.splitlines() if text in line]
    return [round(b - a, 2) for a, b in zip(times, times[1:])] or [0]


def hold_port():
    holder = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    holder.bind(("127.0.0.1", TRAY_PORT))
    return holder


def udp_port(agent_sim, loadgen, scratch):
    checks = Checks("udp-port")
    holder = hold_port()
    with PluginSession(agent_sim, Path(scratch) / "held", wait_for_udp=False) as session:
        # Three attempts, the log's own times 5 s apart (a busy machine only adds to that).
        retried = wait_until(lambda: session.log_count("ListenUDP") >= 3, 60)
        gaps = entry_gaps(session.log_text(), "ListenUDP")
        checks.expect(retried and min(gaps) >= 4.5,
                      f'"ListenUDP" logged every 5 s while the port is held (gaps {gaps})')
        checks.expect(session.send_message("while-held") == (200, b"SENT"),
                      "agent requests are served meanwhile")
        holder.close()
        checks.expect(wait_until(lambda: session.poll(timeout=0.5) is not None, 60),
                      "trays are answered once the port comes free")
        checks.expect(session.stop() == 0, "the plugin ends normally on shutdown")

    holder = hold_port()
    with PluginSession(agent_sim, Path(scratch) / "stop", wait_for_udp=False) as session:
        checks.expect(wait_until(lambda: session.log_count("ListenUDP") >= 1, 60),
                      "the plugin found the port held")
        started = time.monotonic()
        status = session.stop(within=60)
        took = time.monotonic() - started
        checks.expect(status == 0, f"shutdown while the port is held ends the plugin ({took:.1f} s)")
    holder.close()
    return checks.failed


def tray_flood(agent_sim, loadgen, scratch):
    checks = Checks("tray-flood")
    rng = random.Random(7)
    kinds = [b"", b"/eventList/", b"/events/nobody-here\n[{\"Name\":",
             b"/eventList/" + USER.encode() + b"\n" + b"[" * 5000, b"/unknown/x\n[]",
             b"\xff" * 65507]
    with PluginSession(agent_sim, Path(scratch) / "agent") as session:
        stop = threading.Event()
        sent = [0]

        def flood():
            with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
                s.setblocking(False)
                while not stop.is_set():
                    datagram = rng.choice(kinds + [bytes(rng.getrandbits(8) for _ in range(64))])
                    try:
                        s.sendto(datagram, ("127.0.0.1", TRAY_PORT))
                        sent[0] += 1
                    except (BlockingIOError, ConnectionRefusedError):
                        pass

        flooder = threading.Thread(target=flood)
        flooder.start()
        report = Path(scratch) / "load.json"
        run = subprocess.run([loadgen, "--port", str(TRAY_PORT), "--trays", "5", "--rate", "2",
                              "--duration", "5", "--json", str(report)], stdout=subprocess.DEVNULL)
        stop.set()
        flooder.join()
        result = json.loads(report.read_text()) if run.returncode == 0 else {}
        answered, polls = result.get("answered", 0), result.get("sent", 0)
        checks.expect(session.alive(), f"the plugin lives through {sent[0]} garbage datagrams")
        # A tray repeats a lost poll a second later; what matters is that each is answered
        # again and again, not that the kernel kept every datagram from a full queue.
        checks.expect(polls > 0 and answered >= 0.8 * polls,
                      f"the other trays are answered: {answered} of {polls} polls")
        # What the flood left in the socket's queue is read first: wait for the answer.
        checks.expect(wait_until(lambda: session.poll(timeout=0.5) is not None, 60),
                      "answered after the flood")
        checks.expect(session.stop() == 0, "the plugin ends normally on shutdown")
    return checks.failed


SCENARIOS = {"agent-socket": agent_socket, "logger-closed": logger_closed,
             "queue-folder": queue_folder, "udp-port": udp_port, "tray-flood": tray_flood}


def main():
    agent_sim, loadgen = sys.argv[1], sys.argv[2]
    names = sys.argv[3:] or list(SCENARIOS)
    failed = 0
    for name in names:
        with tempfile.TemporaryDirectory() as scratch:
            failed += SCENARIOS[name](agent_sim, loadgen, scratch)
    print(f"faults: {failed} checks failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
