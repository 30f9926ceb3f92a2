#!/usr/bin/env python3
"""The performance figures, measured side by side in one run (as `./dev bench` runs it).

  bench/run_bench.py BUILD_DIR [--quick]

Starts the plugin through the agent simulator, fills its queue with 0, 10, 100 and 1000
messages, and at each size runs tellora-loadgen against the plugin and against
tellora-floor-server (the same socket set-up answering with a precomputed reply); takes the
compression floor from tellora-bench-micro, which also compares zlib and libdeflate on the
replies and runs the queue, reply-encoding and log microbenchmarks (printed as they run); reads the memory of the plugin and of the tray (headless and Qt layers) and the tray's
idle CPU from /proc. Prints one table and writes build/bench/results.json: one object per
figure with name, value, unit, goal, goal_met and, for ratios, the measured values. The runs'
working files stay in BUILD_DIR/bench-results. --quick shortens every run (for trying it out).
"""

import json
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import time

TICKS = os.sysconf("SC_CLK_TCK")


def proc_cpu_seconds(pid):
    stat = pathlib.Path(f"/proc/{pid}/stat").read_text()
    fields = stat[stat.rindex(")") + 2 :].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def proc_rss_kib(pid):
    for line in pathlib.Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith("VmRSS:"):
            return int(line.split()[1])
    sys.exit(f"run_bench: process {pid} has ended")


class Plugin:
    """The plugin under the agent simulator, fed commands on standard input."""

    def __init__(self, build, work, queue_size):
        self.work = work
        self.output = open(work.parent / "agent-sim.txt", "w")
        config = work.parent / "plugin_cfg.json"
        subprocess.run([str(build / "bin/tellora-agent-sim"), "--work-dir", str(work.parent / "defaults"),
                        "--log-level", "INFO", "--prepare-only"], check=True, stdout=subprocess.DEVNULL)
        settings = json.loads((work.parent / "defaults/tellora_plugin_cfg.json").read_text())
        settings["telloraTray"]["messageQueueSize"] = queue_size
        config.write_text(json.dumps(settings, indent=2))
        self.sim = subprocess.Popen(
            [str(build / "bin/tellora-agent-sim"), "--work-dir", str(work), "--config", str(config),
             "--script", "-"],
            stdin=subprocess.PIPE, stdout=self.output, stderr=subprocess.STDOUT, text=True)
        self.pid = None
        for _ in range(100):
            match = re.search(r"plugin started, pid (\d+)", (work.parent / "agent-sim.txt").read_text())
            if match:
                self.pid = int(match.group(1))
                break
            time.sleep(0.1)
        if self.pid is None:
            sys.exit("run_bench: the plugin did not start")
        self.sent = 0

    def command(self, line):
        self.sim.stdin.write(line + "\n")
        self.sim.stdin.flush()

    def messages_in_queue(self):
        try:
            state = json.loads((self.work / "telloraMq.json").read_text())
        except (OSError, ValueError):
            return 0
        return len(state.get("MessageMap") or {})

    def fill_to(self, count):
        while self.sent < count:
            self.command(f"send-message --id bench-{self.sent} --icon message --title 'Notice "
                         f"{self.sent}' --text 'Message {self.sent} of the benchmark: the printer "
                         f"on floor {self.sent % 7} moves to room {100 + self.sent}.' --expires "
                         + time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime(time.time() + 7200)))
            self.sent += 1
        deadline = time.time() + 300
        while self.messages_in_queue() < count and time.time() < deadline:
            time.sleep(0.2)

    def stop(self):
        self.command("shutdown")
        self.command("wait-exit --within 15")
        self.sim.stdin.close()
        try:
            self.sim.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.sim.kill()
        try:
            os.kill(self.pid, 9)
        except ProcessLookupError:
            pass


def loadgen(build, port, pid, extra):
    with tempfile.NamedTemporaryFile(suffix=".json") as report:
        subprocess.run([str(build / "bin/tellora-loadgen"), "--port", str(port), "--pid", str(pid),
                        "--json", report.name] + extra, check=True, stdout=subprocess.DEVNULL)
        return json.load(open(report.name))


def loadgens(build, runs):
    """Several load generators at once: [(port, pid, options)] -> their reports, in order."""
    reports = [tempfile.NamedTemporaryFile(suffix=".json") for _ in runs]
    processes = [subprocess.Popen([str(build / "bin/tellora-loadgen"), "--port", str(port), "--pid",
                                   str(pid), "--json", report.name] + extra, stdout=subprocess.DEVNULL)
                 for (port, pid, extra), report in zip(runs, reports)]
    for process in processes:
        if process.wait() != 0:
            sys.exit("run_bench: tellora-loadgen failed")
    results = [json.load(open(report.name)) for report in reports]
    for report in reports:
        report.close()
    return results


class Floor:
    def __init__(self, build, messages, port):
        self.process = subprocess.Popen(
            [str(build / "bin/tellora-floor-server"), "--messages", str(messages), "--port", str(port)],
            stdout=subprocess.PIPE, text=True)
        for line in self.process.stdout:
            if line.startswith("ready"):
                break
        self.pid = self.process.pid

    def stop(self):
        self.process.terminate()
        self.process.wait()


def compressors(build, counts):
    """CPU microseconds and output bytes of each compressor on the list reply, by message count:
    {"Zlib9": {count: (us, bytes)}, "Libdeflate/9": ..., ...}. The plugin uses zlib."""
    result = subprocess.run([str(build / "bin/tellora-bench-micro"), "--benchmark_filter=Gzip_(Zlib9|Libdeflate/[0-9]+/9$)",
                             "--benchmark_repetitions=3", "--benchmark_report_aggregates_only=true",
                             "--benchmark_format=json"], check=True, capture_output=True, text=True)
    table = {}
    for bench in json.loads(result.stdout)["benchmarks"]:
        if bench.get("aggregate_name") != "median":
            continue
        name, _, rest = bench["run_name"].removeprefix("BM_Gzip_").partition("/")
        parts = rest.split("/")
        count = int(parts[0])
        if len(parts) > 1:
            name += "/" + parts[1]
        factor = {"ns": 1e-3, "us": 1.0, "ms": 1e3}[bench["time_unit"]]
        table.setdefault(name, {})[count] = (bench["cpu_time"] * factor, int(bench["gzip_bytes"]))
    return {name: {c: per.get(c) for c in counts} for name, per in table.items()}


def micro_suite(build, out):
    """The queue, reply-encoding and log microbenchmarks: printed as Google Benchmark prints
    them, and kept in OUT/micro.json."""
    subprocess.run([str(build / "bin/tellora-bench-micro"),
                    "--benchmark_filter=EnQueue|BuildMessageList|DeQueue|Encode|Log|KeyPause",
                    "--benchmark_min_time=0.1",
                    f"--benchmark_out={out / 'micro.json'}", "--benchmark_out_format=json"],
                   check=True, stderr=subprocess.DEVNULL)


def tray_figure(build, environment, seconds):
    """(resident KiB, CPU seconds over `seconds`) of a tray that has run for 5 s."""
    home = tempfile.mkdtemp()
    app = pathlib.Path(home) / "TelloraTray.app"
    shutil.copytree(build / "TelloraTray.app", app)
    shutil.copy(pathlib.Path(__file__).parent.parent / "tools/screenshots/sample_configuration.json",
                app / "Contents/Resources/configuration.json")
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    env.update(environment, HOME=home)
    tray = subprocess.Popen([str(app / "Contents/MacOS/tellora-tray")], env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(5)
        before = proc_cpu_seconds(tray.pid)
        time.sleep(seconds)
        if tray.poll() is not None:
            sys.exit(f"run_bench: the tray ended early with status {tray.returncode}")
        return proc_rss_kib(tray.pid), proc_cpu_seconds(tray.pid) - before
    finally:
        if tray.poll() is None:
            tray.terminate()
            tray.wait()
        shutil.rmtree(home, ignore_errors=True)


def main():
    build = pathlib.Path(sys.argv[1]).resolve()
    quick = "--quick" in sys.argv
    duration = "2" if quick else "4"
    out = build / "bench-results"  # the runs' working files
    shutil.rmtree(out, ignore_errors=True)
    out.mkdir(parents=True)
    report = pathlib.Path(__file__).resolve().parent.parent / "build/bench/results.json"
    report.parent.mkdir(parents=True, exist_ok=True)
    counts = (0, 10, 100, 1000)
    results = []

    def figure(name, value, unit, goal, met, measured=None):
        entry = {"name": name, "value": value, "unit": unit, "goal": goal, "goal_met": bool(met)}
        if measured:
            entry["measured"] = measured
        results.append(entry)

    micro_suite(build, out)
    compared = compressors(build, counts)
    floors = {count: compared["Zlib9"][count][0] for count in counts}
    for count in counts if "Libdeflate/9" in compared else ():
        zlib_us, zlib_bytes = compared["Zlib9"][count]
        deflate_us, deflate_bytes = compared["Libdeflate/9"][count]
        figure(f"gzip level 9 at {count} messages: libdeflate time / zlib time",
               round(deflate_us / zlib_us, 2), "ratio", "measured", True,
               {"zlib_us": round(zlib_us, 1), "libdeflate_us": round(deflate_us, 1),
                "zlib_bytes": zlib_bytes, "libdeflate_bytes": deflate_bytes})
    plugin = Plugin(build, out / "agent", max(counts))
    try:
        time.sleep(3)
        figure("plugin memory idle, empty queue", proc_rss_kib(plugin.pid) / 1024, "MiB", "<= 8",
               proc_rss_kib(plugin.pid) <= 8 * 1024)
        # With the queue still empty, so that the tray is idle; one at a time: a second tray of
        # the same user would see the first and end.
        window = 10 if quick else 60
        headless = tray_figure(build, {}, window)
        qt = tray_figure(build, {"QT_QPA_PLATFORM": "offscreen"}, 0)
        figure("tray memory, headless layer", round(headless[0] / 1024, 1), "MiB", "<= 12",
               headless[0] <= 12 * 1024)
        figure("tray memory, Qt layer", round(qt[0] / 1024, 1), "MiB", "<= 64", qt[0] <= 64 * 1024)
        share = headless[1] / window * 100
        figure(f"tray idle polling over {window} s", round(share, 3), "% of one core", "<= 0.2", share <= 0.2)
        for count in counts:
            plugin.fill_to(count)
            mine = loadgen(build, 49151, plugin.pid, ["--closed-loop", "--duration", duration])
            floor = Floor(build, count, 49161)
            try:
                theirs = loadgen(build, 49161, floor.pid, ["--closed-loop", "--duration", duration])
            finally:
                floor.stop()
            cpu = mine["server_cpu_us_per_answer"]
            base = (theirs["server_cpu_us_per_answer"] or 0) + (floors[count] or 0)
            if count in (10, 100):
                figure(f"plugin CPU per list request at {count} messages / (floor + compression)",
                       round(cpu / base, 2) if base else None, "ratio", "<= 1.5",
                       base and cpu <= 1.5 * base,
                       {"plugin_us": cpu, "floor_server_us": theirs["server_cpu_us_per_answer"],
                        "compression_us": floors[count]})
            else:
                figure(f"plugin CPU per list request at {count} messages", cpu, "us", "measured", True)
            if count == 100:
                queue_file = out / "agent" / "telloraMq.json"
                inodes = set()
                stop = time.time() + float(duration)
                polls = subprocess.Popen([str(build / "bin/tellora-loadgen"), "--closed-loop",
                                          "--duration", duration, "--json", str(out / "unchanged.json")],
                                         stdout=subprocess.DEVNULL)
                while polls.poll() is None:
                    inodes.add(os.stat(queue_file).st_ino)
                    time.sleep(0.002)
                answered = json.load(open(out / "unchanged.json"))["answered"]
                writes = (len(inodes) - 1) * 1000 / max(answered, 1)
                figure("queue file writes per 1000 unchanged polls", round(writes, 2), "writes", "0",
                       writes == 0)
                seconds = "5" if quick else "20"
                # Both at once, so that whatever else the machine does weighs on both alike.
                floor = Floor(build, count, 49161)
                try:
                    mine, theirs = loadgens(build, [
                        (49151, plugin.pid, ["--trays", "200", "--rate", "1", "--duration", seconds]),
                        (49161, floor.pid, ["--trays", "200", "--rate", "1", "--duration", seconds])])
                finally:
                    floor.stop()
                figure("200 trays at 1 Hz, 100 messages: lost requests", mine["lost"], "requests", "0",
                       mine["lost"] == 0)
                ratio = mine["latency_p99_us"] / theirs["latency_p99_us"] if theirs["latency_p99_us"] else None
                figure("200 trays at 1 Hz, 100 messages: p99 latency / floor p99", round(ratio, 2) if ratio else None,
                       "ratio", "<= 3", ratio is not None and ratio <= 3,
                       {"plugin_p99_us": mine["latency_p99_us"], "floor_p99_us": theirs["latency_p99_us"]})
        rss = proc_rss_kib(plugin.pid)
        figure("plugin memory with 1000 messages", round(rss / 1024, 1), "MiB", "<= 24", rss <= 24 * 1024)
    finally:
        plugin.stop()

    report.write_text(json.dumps(results, indent=2) + "\n")
    width = max(len(r["name"]) for r in results)
    for r in results:
        mark = "yes" if r["goal_met"] else "NO"
        print(f"{r['name']:<{width}}  {r['value']!s:>10} {r['unit']:<14} goal {r['goal']:<8} {mark}")
    print(f"results: {report}")
    return 0 if all(r["goal_met"] for r in results) else 1


if __name__ == "__main__":
    sys.exit(main())
