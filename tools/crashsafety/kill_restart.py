#!/usr/bin/env python3
"""Sends messages through the agent socket while killing the plugin at random moments.

  kill_restart.py AGENT_SIM [MESSAGES] [SEED]

Runs the plugin under the agent simulator on one working folder, again and again: each run
sends messages until the plugin is killed with SIGKILL at a random moment, then the next run
starts the plugin afresh on the same queue file. Meanwhile a tray of this user answers the
messages sent in earlier runs, each with a reply code of its own. After every kill the queue
file must parse and hold every message the plugin answered "SENT" for (all live for an hour,
so none may have expired) and every reply code a queue file has shown before, and after every
restart no temporary file may remain. Prints one line per run and the counts of messages
answered "SENT" and of reply codes recorded, and how many of those were lost (must be 0).
"""

import json
import os
import pathlib
import pwd
import random
import re
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time

EXPIRES_IN = 3600
TRAY_PORT = 49151
USER = pwd.getpwuid(os.geteuid()).pw_name


def reply_codes(path):
    """(message id, reply code) for every reply of this user the queue file holds."""
    state = json.loads(path.read_bytes())
    codes = set()
    for message in (state.get("MessageMap") or {}).values():
        replies = message["Event"].get("Replies") or {}
        if replies.get(USER, "").startswith("rc-"):
            codes.add((message["Event"]["Parameters"]["id"], replies[USER]))
    return codes


def answer_messages(ids, stop, rng):
    """Plays a tray that answers messages, one datagram at a time, until `stop` is set."""
    tray = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    tray.settimeout(0.5)
    ids = sorted(ids)
    while ids and not stop.is_set():
        message_id = rng.choice(ids)
        event = {"Name": "MessageRC", "Date": 0, "IsNew": False, "Replies": None,
                 "Parameters": {"MessageId": message_id, "RC": f"rc-{message_id}",
                                "UserName": USER}}
        try:
            tray.sendto(f"/eventList/{USER}\n{json.dumps([event])}".encode(),
                        ("127.0.0.1", TRAY_PORT))
            tray.recv(65536)
        except OSError:
            pass
        stop.wait(0.02)
    tray.close()


def queue_ids(path):
    state = json.loads(path.read_bytes())
    current = {m["Event"]["Parameters"]["id"] for m in (state.get("MessageMap") or {}).values()}
    future = {m["Event"]["Parameters"]["id"] for m in (state.get("FutureMessages") or [])}
    return current | future


def answered_sent(output):
    """The ids of the send-message commands whose answer was SENT."""
    sent = set()
    current = None
    for line in output.splitlines():
        command = re.match(r"agent-sim: \$ send-message --id (\S+)", line)
        if command:
            current = command.group(1)
        elif line.startswith("agent-sim: $"):
            current = None
        elif current and line.strip() == "SENT":
            sent.add(current)
            current = None
    return sent


def one_run(agent_sim, work, config, first_id, remaining, earlier, rng):
    """Starts the plugin, sends until it is killed while a tray answers `earlier` messages;
    (ids answered SENT, count sent)."""
    sim = subprocess.Popen([agent_sim, "--work-dir", str(work), "--config", str(config),
                            "--answer-timeout", "2", "--script", "-"],
                           stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                           text=True)
    lines = []
    started = threading.Event()
    pid = []
    answers = threading.Semaphore(0)  # one release per command the simulator has finished

    def read():
        for line in sim.stdout:
            lines.append(line)
            found = re.search(r"plugin started, pid (\d+)", line)
            if found:
                pid.append(int(found.group(1)))
                started.set()
            if line.startswith(("agent-sim: plugin answered", "agent-sim: no answer")):
                answers.release()
        started.set()
        answers.release()

    reader = threading.Thread(target=read)
    reader.start()
    if not started.wait(20) or not pid:
        sim.kill()
        sys.exit("kill_restart: the plugin did not start")
    killed = threading.Event()

    def kill():
        os.kill(pid[0], signal.SIGKILL)
        killed.set()

    timer = threading.Timer(rng.uniform(0.3, 2.0), kill)
    timer.start()
    tray = threading.Thread(target=answer_messages,
                            args=(earlier, killed, random.Random(rng.random())))
    tray.start()
    expires = time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime(time.time() + EXPIRES_IN))
    sent = 0
    # One message at a time: each waits for the answer to the one before.
    try:
        while sent < remaining and not killed.is_set():
            sim.stdin.write(f"send-message --id m{first_id + sent} --text 'message {first_id + sent}' "
                            f"--expires {expires}\n")
            sim.stdin.flush()
            sent += 1
            answers.acquire(timeout=10)
    except BrokenPipeError:
        pass
    timer.join()
    tray.join()
    try:
        sim.stdin.close()
    except BrokenPipeError:
        pass
    try:
        sim.wait(timeout=60)
    except subprocess.TimeoutExpired:
        sim.kill()
    reader.join()
    output = "".join(lines)
    return answered_sent(output), sent


def main():
    agent_sim = sys.argv[1]
    total = int(sys.argv[2]) if len(sys.argv) > 2 else 500
    rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 20261216)
    failures = []
    answered = set()
    recorded = set()  # reply codes some queue file has shown
    next_id = 0
    runs = 0
    with tempfile.TemporaryDirectory() as scratch:
        work = pathlib.Path(scratch) / "agent"
        queue = work / "telloraMq.json"
        # A queue large enough that no message leaves it for want of room.
        defaults = pathlib.Path(scratch) / "defaults"
        subprocess.run([agent_sim, "--work-dir", str(defaults), "--prepare-only"], check=True,
                       stdout=subprocess.DEVNULL)
        settings = json.loads((defaults / "tellora_plugin_cfg.json").read_text())
        settings["telloraTray"]["messageQueueSize"] = total
        config = pathlib.Path(scratch) / "plugin_cfg.json"
        config.write_text(json.dumps(settings))
        while next_id < total:
            runs += 1
            sent_now, sent = one_run(agent_sim, work, config, next_id, total - next_id,
                                     answered, rng)
            next_id += sent
            answered |= sent_now
            try:
                held = queue_ids(queue)
                codes = reply_codes(queue)
            except (OSError, ValueError, KeyError, TypeError) as error:
                failures.append(f"run {runs}: the queue file is unreadable: {error}")
                continue
            lost = answered - held
            if lost:
                failures.append(f"run {runs}: answered SENT but not in the queue: {sorted(lost)}")
            lost_codes = recorded - codes
            if lost_codes:
                failures.append(f"run {runs}: reply codes recorded before, now missing: "
                                f"{sorted(lost_codes)}")
            recorded |= codes
            print(f"run {runs:>2}: {sent:>3} sent, {len(sent_now):>3} answered SENT, "
                  f"{len(held):>3} in the queue, {len(codes):>3} reply codes")
        # A last start on the folder: it must clean up whatever the last kill left.
        subprocess.run([agent_sim, "--work-dir", str(work), "--config", str(config),
                        "shutdown", "wait-exit --within 60"],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        left = sorted(p.name for p in work.iterdir() if ".tmp-" in p.name)
        if left:
            failures.append(f"temporary files left after a restart: {left}")
        final = queue_ids(queue)
        lost = answered - final
        lost_codes = recorded - reply_codes(queue)
    for failure in failures:
        print("FAILED", failure)
    print(f"{runs} runs, {next_id} messages sent, {len(answered)} answered SENT, "
          f"{len(lost)} of those lost; {len(recorded)} reply codes recorded, "
          f"{len(lost_codes)} of those lost")
    return 1 if failures or lost or lost_codes else 0


if __name__ == "__main__":
    sys.exit(main())
