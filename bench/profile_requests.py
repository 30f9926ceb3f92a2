#!/usr/bin/env python3
"""Profiles of the two moments that write the queue file: the agent's send-message request and
a tray's poll that moves a mark.

  bench/profile_requests.py BIN_DIR LOADGEN OUT_PREFIX

Run it as `./dev bench` runs its figures, inside `tellora-private-net`, with BIN_DIR a build's
bin folder (a RelWithDebInfo build gives perf its symbols) and LOADGEN a tellora-loadgen that
knows --fresh-users. Starts the plugin under the agent simulator and fills its queue with 100
messages; then, each under `perf record -g`, sends 200 messages one after another (the queue
grows to 300) and has two trays poll for 5 s as fast as they are answered, every poll under a
name the plugin has never seen, so that each one moves a mark and saves. Prints the wall and
plugin CPU time per request and leaves OUT_PREFIX.send.data and OUT_PREFIX.poll.data for
`perf report -i`.
"""

import json
import os
import pathlib
import re
import signal
import subprocess
import sys
import tempfile
import time

TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    stat = pathlib.Path(f"/proc/{pid}/stat").read_text()
    fields = stat[stat.rindex(")") + 2:].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


class Plugin:
    def __init__(self, bin_dir):
        self.work = pathlib.Path(tempfile.mkdtemp()) / "agent"
        subprocess.run([str(bin_dir / "tellora-agent-sim"), "--work-dir", str(self.work.parent / "defaults"),
                        "--log-level", "INFO", "--prepare-only"], check=True, stdout=subprocess.DEVNULL)
        settings = json.loads((self.work.parent / "defaults/tellora_plugin_cfg.json").read_text())
        settings["telloraTray"]["messageQueueSize"] = 10000
        config = self.work.parent / "plugin_cfg.json"
        config.write_text(json.dumps(settings))
        output = self.work.parent / "agent-sim.txt"
        self.sim = subprocess.Popen(
            [str(bin_dir / "tellora-agent-sim"), "--work-dir", str(self.work), "--config", str(config),
             "--script", "-"], stdin=subprocess.PIPE, stdout=open(output, "w"), stderr=subprocess.STDOUT, text=True)
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            match = re.search(r"plugin started, pid (\d+)", output.read_text())
            if match:
                self.pid = int(match.group(1))
                break
            time.sleep(0.1)
        else:
            sys.exit("profile_requests: the plugin did not start")
        self.sent = 0

    def command(self, line):
        self.sim.stdin.write(line + "\n")
        self.sim.stdin.flush()

    def send(self, count):
        expires = time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime(time.time() + 7200))
        for _ in range(count):
            self.command(f"send-message --id p-{self.sent} --icon message --title 'Notice {self.sent}' "
                         f"--text 'Message {self.sent}: the printer moves to room {100 + self.sent}.' "
                         f"--expires {expires}")
            self.sent += 1

    def wait_for_messages(self, count):
        deadline = time.monotonic() + 600
        while time.monotonic() < deadline:
            try:
                state = json.loads((self.work / "telloraMq.json").read_text())
                if len(state.get("MessageMap") or {}) >= count:
                    return
            except (OSError, ValueError):
                pass
            time.sleep(0.05)
        sys.exit(f"profile_requests: the queue did not reach {count} messages")

    def stop(self):
        self.command("shutdown")
        self.command("wait-exit --within 15")
        self.sim.stdin.close()
        self.sim.wait(timeout=60)


def perf_record(pid, data):
    recorder = subprocess.Popen(["perf", "record", "-g", "-o", data, "-p", str(pid)],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(0.5)  # attached
    return recorder


def perf_stop(recorder):
    recorder.send_signal(signal.SIGINT)
    recorder.wait()


def main():
    bin_dir, loadgen, out = pathlib.Path(sys.argv[1]), sys.argv[2], sys.argv[3]
    plugin = Plugin(bin_dir)
    try:
        plugin.send(100)
        plugin.wait_for_messages(100)

        recorder = perf_record(plugin.pid, f"{out}.send.data")
        before, started = cpu_seconds(plugin.pid), time.monotonic()
        plugin.send(200)
        plugin.wait_for_messages(300)
        took, used = time.monotonic() - started, cpu_seconds(plugin.pid) - before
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
