#!/usr/bin/env python3
"""A long run against one plugin: memory must settle and descriptors must not leak.

    soak.py AGENT_SIM LOADGEN [--agent-requests N] [--polls N]

Starts the plugin under the agent simulator in a folder in memory (/dev/shm when there is one,
so that the queue's saves cost no disk), then sends N agent requests (see agent_request for
the mix) while tellora-loadgen sends N list requests as 50 trays. Every agent request must be
answered, and every poll; after a warm-up of a tenth of the work, the plugin's resident memory
may grow by at most 2 MiB and its open descriptors must stay the same. No descriptor beyond
the standard three may lack close-on-exec. Exits 1 when any of that fails.
"""

import argparse
import json
import os
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from plugin_session import TRAY_PORT, PluginSession, message_body  # noqa: E402

MAX_GROWTH_KIB = 2048
TRAYS = 50


def agent_request(session, n):
    """One request of the mix; True when it was answered as it should be.

    Every tenth request reaches a listener: messages (with forty ids in turn), deletions,
    close-notification requests and message bodies that are not JSON. Each of those also has
    the tray checked in every session, which takes the system some milliseconds, so the rest
    of the mix are requests that end in the router or the parser: unknown paths and bytes that
    are no HTTP.
    """
    if n % 10 == 0:
        kind = (n // 10) % 5
        if kind < 2:
            answer = session.request("/sendMessage", message_body(f"soak-{n % 40}", f"text {n}"))
            return answer == (200, b"SENT")
        if kind == 2:
            body = json.dumps({"icon": "_DELETE_", "messageID": f"soak-{(n + 7) % 40}"}).encode()
            answer = session.request("/sendMessage", body)
        elif kind == 3:
            answer = session.request("/closeNotification")
        else:
            answer = session.request("/sendMessage", b'{"message": ')
            return answer is not None and answer[0] == 500
        return answer is not None and answer[0] == 200
    if n % 2:
        answer = session.request(f"/no/such/path/{n}")
        return answer is not None and answer[0] == 404
    answer = session.raw(b"\x01\x02 not http " + str(n).encode() + b"\r\n\r\n")
    return answer is not None and answer[0] == 500


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("agent_sim")
    parser.add_argument("loadgen")
    parser.add_argument("--agent-requests", type=int, default=100_000)
    parser.add_argument("--polls", type=int, default=1_000_000)
    args = parser.parse_args()

    memory = "/dev/shm" if os.access("/dev/shm", os.W_OK) else None
    with tempfile.TemporaryDirectory(dir=memory) as scratch:
        # Full speed for the trays: the requests the server reads per round are what the
        # soak exercises, not the pause between polls.
        rate = 200
        duration = max(2, round(args.polls / (TRAYS * rate)))
        with PluginSession(args.agent_sim, Path(scratch) / "agent",
                           sim_args=["--log-level", "INFO"]) as session:
            report = Path(scratch) / "load.json"
            loadgen = subprocess.Popen(
                [args.loadgen, "--port", str(TRAY_PORT), "--trays", str(TRAYS), "--rate",
                 str(rate), "--duration", str(duration), "--json", str(report)],
                stdout=subprocess.DEVNULL)
            unanswered = []
            warm_up = max(1, args.agent_requests // 10)
            baseline = None
            started = time.monotonic()
            for n in range(args.agent_requests):
                if not agent_request(session, n):
                    unanswered.append(n)
                if n + 1 == warm_up:
                    baseline = (session.rss_kib(), session.lasting_descriptors())
                if (n + 1) % warm_up == 0:
                    print(f"soak: {n + 1} agent requests, resident memory {session.rss_kib()} "
                          f"KiB, {len(session.descriptors())} descriptors", flush=True)
            agent_seconds = time.monotonic() - started
            loadgen.wait()
            final = (session.rss_kib(), session.lasting_descriptors())
            leaking = session.descriptors_without_cloexec()
            load = json.loads(report.read_text()) if loadgen.returncode == 0 else {}
            status = session.stop()

    growth = final[0] - baseline[0]
    checks = [
        (not unanswered, f"agent requests: {args.agent_requests} in {agent_seconds:.0f} s, "
                         f"{len(unanswered)} not answered as expected {unanswered[:5]}"),
        (load.get("sent", 0) > 0 and load.get("lost") == 0,
         f"polls: {load.get('answered')} answered of {load.get('sent')}, "
         f"{load.get('lost')} lost"),
        (growth <= MAX_GROWTH_KIB,
         f"resident memory: {baseline[0]} KiB after warm-up, {final[0]} KiB at the end "
         f"(+{growth} KiB, at most {MAX_GROWTH_KIB})"),
        (baseline[1] == final[1], f"open descriptors: {len(baseline[1])} after warm-up, "
                                  f"{len(final[1])} at the end"),
        (not leaking, f"descriptors without close-on-exec: {leaking or 'none'}"),
        (status == 0, f"plugin exit status on shutdown: {status}"),
    ]
    for ok, text in checks:
        print(f"{'ok    ' if ok else 'FAILED'} soak: {text}")
    return 0 if all(ok for ok, _ in checks) else 1


if __name__ == "__main__":
    sys.exit(main())
