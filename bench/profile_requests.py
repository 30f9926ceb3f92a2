#!/usr/bin/env python3
"""Profiles of the two moments that write the queue file: the agent's send-message request and
a tray's poll that moves a mark.

  bench/profile_requests.py BUILD_DIR LOADGEN OUT_PREFIX

Run it as `./dev bench` runs its figures, inside `tellora-private-net`, with BUILD_DIR a build
folder (a RelWithDebInfo build gives perf its symbols) and LOADGEN a tellora-loadgen that knows
--fresh-users. Starts the plugin under the agent simulator (run_bench's Plugin) and fills its
queue with 100 messages; then, each under `perf record -g`, sends 200 messages one after
another (the queue grows to 300) and has two trays poll for 5 s as fast as they are answered,
every poll under a name the plugin has never seen, so that each one moves a mark and saves.
Prints the wall and plugin CPU time per request and leaves OUT_PREFIX.send.data and
OUT_PREFIX.poll.data for `perf report -i`.
"""

import json
import pathlib
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from run_bench import Plugin, proc_cpu_seconds  # noqa: E402


def perf_record(pid, data):
    recorder = subprocess.Popen(["perf", "record", "-g", "-o", data, "-p", str(pid)],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(0.5)  # attached
    return recorder


def perf_stop(recorder):
    recorder.send_signal(signal.SIGINT)
    recorder.wait()


def main():
    build, loadgen, out = pathlib.Path(sys.argv[1]).resolve(), sys.argv[2], sys.argv[3]
    plugin = Plugin(build, pathlib.Path(tempfile.mkdtemp()) / "agent", 10000)
    try:
        plugin.fill_to(100)

        recorder = perf_record(plugin.pid, f"{out}.send.data")
        before, started = proc_cpu_seconds(plugin.pid), time.monotonic()
        plugin.fill_to(300)
        took, used = time.monotonic() - started, proc_cpu_seconds(plugin.pid) - before
        perf_stop(recorder)
        print(f"send-message: 200 in {took:.2f} s, {took / 200 * 1e3:.2f} ms each; "
              f"plugin CPU {used / 200 * 1e6:.0f} us each")

        recorder = perf_record(plugin.pid, f"{out}.poll.data")
        with tempfile.NamedTemporaryFile(suffix=".json") as report:
            subprocess.run([loadgen, "--fresh-users", "profile", "--trays", "2", "--closed-loop",
                            "--duration", "5", "--pid", str(plugin.pid), "--json", report.name],
                           check=True, stdout=subprocess.DEVNULL)
            polls = json.load(open(report.name))
        perf_stop(recorder)
        print(f"changing polls: {polls['answered']} answered, plugin CPU "
              f"{polls['server_cpu_us_per_answer']} us each, p50 {polls['latency_p50_us']} us, "
              f"p99 {polls['latency_p99_us']} us")
    finally:
        plugin.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
