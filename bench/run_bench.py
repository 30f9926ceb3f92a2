#!/usr/bin/env python3
"""The performance figures, measured side by side in one run (as `./dev bench` runs it).

  bench/run_bench.py BUILD_DIR [--quick]

Starts the plugin through the agent simulator and fills its queue with 0, 10, 100 and 1000
messages. Each figure is measured in the same run as its floor:

- steady polls, at every size: tellora-loadgen (one tray, closed loop, always the same user,
  so that nothing changes after its first poll) against the plugin, then against
  tellora-floor-server (the same socket set-up answering a precomputed reply). At 10, 100 and
  1000 messages: the plugin's CPU per answer / (the floor server's + compressing that reply),
  goal <= 1.5. The compression floor comes from tellora-bench-micro, which also compares zlib
  and libdeflate on the replies and runs the queue, reply-encoding and log microbenchmarks
  (printed as they run).
- at 100 messages: queue file writes per 1000 unchanged polls (goal 0), and 200 trays at 1 Hz
  against the plugin and the floor server at once: lost requests, p99 / floor p99 (<= 3).
- send-message round trip at 100 messages: the simulator times each request on the agent's
  socket (send-message --timing: connecting, the request, the answer read to its end) and
  deletes each message again, untimed, so that every timed save writes 101 messages; 200
  sends (30 with --quick). Their p50 and p99 / the wall-clock p50 and p99 of 200 writes (50)
  by tellora-durable-write of a copy of the queue file, the way the plugin writes it, in the
  plugin's folder; goal p50 <= 1.5, p99 reported.
- changing polls at 10, 100 and 1000 messages, after the steady ones: one tray, closed loop,
  every request for a user the plugin has never seen (loadgen --fresh-users), so that each
  moves a mark and makes the plugin save its queue file. Each such user stays in the file's
  UserMapping (about 32 bytes each), so their number is bounded: 500 per size (--requests;
  100 with --quick), which keeps the CPU clock ticks of /proc (10 ms) a small part of the
  total; the durable write gets the file as it stands after them, the largest the plugin
  wrote. The plugin's CPU per answer / (the
  floor server's from the steady run + compressing that reply + tellora-durable-write's CPU
  per write of that file); goal <= 1.5 at 100 messages, reported at 10 and 1000.
- 10 messages arriving at once, last at 100 messages: 200 trays at 1 Hz, each polling for a
  user of its own that has already seen the queue, against the plugin and the floor server
  at once; two seconds in, the simulator sends 10 messages, so that each tray's next poll
  moves its mark and makes the plugin save. Lost requests (0) and p99 / floor p99 (<= 3),
  provided the 10 messages reached the queue file within the run.
- memory: the plugin idle and with 1000 messages; the tray's memory (headless and Qt layers)
  and its idle CPU with each (the Qt layer with the desktop watcher), from /proc.

Prints one table and writes build/bench/results.json: one object per figure with name, value,
unit, goal, goal_met and, for ratios, the measured values. The runs' working files stay in
BUILD_DIR/bench-results. --quick shortens every run (for trying it out).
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
PLUGIN_PORT = 49151
FLOOR_PORT = 49161


def proc_cpu_seconds(pid):
    stat = pathlib.Path(f"/proc/{pid}/stat").read_text()
    fields = stat[stat.rindex(")") + 2 :].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def proc_rss_kib(pid):
    for line in pathlib.Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith("VmRSS:"):
            return int(line.split()[1])
    sys.exit(f"run_bench: process {pid} has ended")


def percentile(samples, percent):
    """Nearest rank, as tellora-loadgen and tellora-durable-write take it."""
    ordered = sorted(samples)
    return ordered[max((percent * len(ordered) + 99) // 100, 1) - 1]


def rfc3339_in(seconds):
    return time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime(time.time() + seconds))


def wait_until(condition, within, step=0.1):
    deadline = time.monotonic() + within
    while not condition():
        if time.monotonic() >= deadline:
            return False
        time.sleep(step)
    return True


class Plugin:
    """The plugin under the agent simulator, fed commands on standard input."""

    def __init__(self, build, work, queue_size):
        self.work = work
        self.queue_file = work / "telloraMq.json"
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

    def queue_state(self):
        try:
            return json.loads(self.queue_file.read_text())
        except (OSError, ValueError):
            return {}

    def messages_in_queue(self):
        return len(self.queue_state().get("MessageMap") or {})

    def users_in_queue(self):
        return len(self.queue_state().get("UserMapping") or {})

    @staticmethod
    def message_command(message_id, number, extra=""):
        """A send-message line; every message of the run is of this shape and size."""
        return (f"send-message --id {message_id} --icon message --title 'Notice {number}' --text "
                f"'Message {number} of the benchmark: the printer on floor {number % 7} moves to "
                f"room {100 + number}.' --expires {rfc3339_in(7200)}{extra}")

    def send(self, count):
        """Sends `count` more benchmark messages, without waiting for them."""
        for _ in range(count):
            self.command(self.message_command(f"bench-{self.sent}", self.sent))
            self.sent += 1

    def fill_to(self, count):
        self.send(count - self.sent)
        wait_until(lambda: self.messages_in_queue() >= count, 300, 0.2)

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


class Floor:
    def __init__(self, build, messages, port=FLOOR_PORT):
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


class Report:
    """The figures in the order measured."""

    def __init__(self):
        self.results = []

    def add(self, name, value, unit, goal, met, measured=None):
        entry = {"name": name, "value": value, "unit": unit, "goal": goal, "goal_met": bool(met)}
        if measured:
            entry["measured"] = measured
        self.results.append(entry)

    def ratio(self, name, mine, base, goal, measured, valid=True):
        """mine / base; `goal` is a bound ("<= 1.5") or "measured" (always met). A run that did
        not measure what it should (`valid` false) meets no goal."""
        value = round(mine / base, 2) if mine is not None and base else None
        met = goal == "measured" or (value is not None and mine <= float(goal.split()[-1]) * base)
        self.add(name, value, "ratio", goal, valid and met, measured)

    def write_and_print(self, path):
        path.write_text(json.dumps(self.results, indent=2) + "\n")
        width = max(len(r["name"]) for r in self.results)
        for r in self.results:
            mark = "yes" if r["goal_met"] else "NO"
            print(f"{r['name']:<{width}}  {r['value']!s:>10} {r['unit']:<14} goal {r['goal']:<8} {mark}")
        print(f"results: {path}")
        return all(r["goal_met"] for r in self.results)


def start_loadgens(build, runs):
    """Load generators started at once: [(port, pid, options)] -> a handle for finish_loadgens."""
    reports = [tempfile.NamedTemporaryFile(suffix=".json") for _ in runs]
    processes = [subprocess.Popen([str(build / "bin/tellora-loadgen"), "--port", str(port), "--pid",
                                   str(pid), "--json", report.name] + extra, stdout=subprocess.DEVNULL)
                 for (port, pid, extra), report in zip(runs, reports)]
    return processes, reports


def finish_loadgens(handle):
    """Waits for the load generators of start_loadgens: their reports, in order."""
    processes, reports = handle
    for process in processes:
        if process.wait() != 0:
            sys.exit("run_bench: tellora-loadgen failed")
    results = [json.load(open(report.name)) for report in reports]
    for report in reports:
        report.close()
    return results


def loadgens(build, runs):
    return finish_loadgens(start_loadgens(build, runs))


def loadgen(build, port, pid, extra):
    return loadgens(build, [(port, pid, extra)])[0]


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
                    "--benchmark_filter=EnQueue|BuildMessageList|DeQueue|Encode|Log",
                    "--benchmark_min_time=0.1",
                    f"--benchmark_out={out / 'micro.json'}", "--benchmark_out_format=json"],
                   check=True, stderr=subprocess.DEVNULL)


def durable_write(build, plugin, label, writes):
    """tellora-durable-write on a copy of the plugin's queue file as it is now, written over a
    target in the plugin's own folder: {"bytes", "cpu_us_per_write", "wall_p50_us", ...}."""
    copy = plugin.work / f"queue-copy-{label}.json"
    shutil.copyfile(plugin.queue_file, copy)
    result = subprocess.run([str(build / "bin/tellora-durable-write"), "--source", str(copy),
                             "--target", str(plugin.work / "durable-write-target.json"),
                             "--writes", str(writes)], check=True, capture_output=True, text=True)
    return json.loads(result.stdout)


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


def idle_figures(report, build, plugin, quick):
    """The plugin's memory with an empty queue, and the tray's memory and idle CPU."""
    time.sleep(3)
    rss = proc_rss_kib(plugin.pid)
    report.add("plugin memory idle, empty queue", round(rss / 1024, 1), "MiB", "<= 8",
               rss <= 8 * 1024)
    # With the queue still empty, so that the tray is idle; one at a time: a second tray of
    # the same user would see the first and end.
    window = 10 if quick else 60
    headless = tray_figure(build, {}, window)
    # The Qt layer also loads the desktop watcher of quiet delivery and runs its thread.
    qt = tray_figure(build, {"QT_QPA_PLATFORM": "offscreen"}, window)
    report.add("tray memory, headless layer", round(headless[0] / 1024, 1), "MiB", "<= 12",
               headless[0] <= 12 * 1024)
    report.add("tray memory, Qt layer", round(qt[0] / 1024, 1), "MiB", "<= 64", qt[0] <= 64 * 1024)
    for name, figure in (("", headless), (", Qt layer and desktop watcher", qt)):
        share = figure[1] / window * 100
        report.add(f"tray idle polling{name} over {window} s", round(share, 3), "% of one core",
                   "<= 0.2", share <= 0.2)


def steady_polls(report, build, plugin, count, duration, compression_us):
    """One tray polling for the same user, plugin then floor server; returns the floor's
    report for the changing polls at this size."""
    mine = loadgen(build, PLUGIN_PORT, plugin.pid, ["--closed-loop", "--duration", duration])
    floor = Floor(build, count)
    try:
        theirs = loadgen(build, FLOOR_PORT, floor.pid, ["--closed-loop", "--duration", duration])
    finally:
        floor.stop()
    cpu = mine["server_cpu_us_per_answer"]
    if count == 0:
        report.add(f"plugin CPU per list request at {count} messages", cpu, "us", "measured", True)
        return theirs
    floor_us = theirs["server_cpu_us_per_answer"]
    report.ratio(f"plugin CPU per list request at {count} messages / (floor + compression)",
                 cpu, (floor_us or 0) + (compression_us or 0), "<= 1.5",
                 {"plugin_us": cpu, "floor_server_us": floor_us, "compression_us": compression_us})
    return theirs


def unchanged_poll_writes(report, build, plugin, out, duration):
    """Queue file writes while one tray polls for a user who has seen everything: each write
    makes a new inode."""
    inodes = set()
    polls = subprocess.Popen([str(build / "bin/tellora-loadgen"), "--closed-loop",
                              "--duration", duration, "--json", str(out / "unchanged.json")],
                             stdout=subprocess.DEVNULL)
    while polls.poll() is None:
        inodes.add(os.stat(plugin.queue_file).st_ino)
        time.sleep(0.002)
    answered = json.load(open(out / "unchanged.json"))["answered"]
    writes = (len(inodes) - 1) * 1000 / max(answered, 1)
    report.add("queue file writes per 1000 unchanged polls", round(writes, 2), "writes", "0",
               writes == 0)


def many_trays(report, build, plugin, count, seconds):
    """200 trays at 1 Hz against the plugin and the floor server at once, so that whatever else
    the machine does weighs on both alike."""
    options = ["--trays", "200", "--rate", "1", "--duration", seconds]
    floor = Floor(build, count)
    try:
        mine, theirs = loadgens(build, [(PLUGIN_PORT, plugin.pid, options),
                                        (FLOOR_PORT, floor.pid, options)])
    finally:
        floor.stop()
    report.add(f"200 trays at 1 Hz, {count} messages: lost requests", mine["lost"], "requests", "0",
               mine["lost"] == 0)
    report.ratio(f"200 trays at 1 Hz, {count} messages: p99 latency / floor p99",
                 mine["latency_p99_us"], theirs["latency_p99_us"], "<= 3",
                 {"plugin_p99_us": mine["latency_p99_us"], "floor_p99_us": theirs["latency_p99_us"]})


def timed_round_trips(plugin, out, sends, first=0):
    """Round trips in µs of `sends` send-message requests, each message deleted again (the
    delete untimed and unsaved), so that the queue keeps its size."""
    timing = out / "round-trips.jsonl"
    timing.unlink(missing_ok=True)
    for k in range(first, first + sends):
        plugin.command(plugin.message_command(f"timed-{k}", k, f" --timing {timing}"))
        plugin.command(f"send-message --id timed-{k} --icon _DELETE_")

    def lines():
        return timing.read_text().splitlines() if timing.exists() else []

    if not wait_until(lambda: len(lines()) >= sends, 300):
        sys.exit(f"run_bench: {len(lines())} of {sends} timed sends were answered")
    answers = [json.loads(line) for line in lines()]
    if any(answer["status"] != 200 for answer in answers):
        sys.exit(f"run_bench: a timed send was refused, see {out / 'agent-sim.txt'}")
    return [answer["round_trip_us"] for answer in answers]


def send_round_trip(report, build, plugin, out, sends, writes, blocks=4):
    """send-message round trip over the bare durable write of the same queue file. Sends and
    writes alternate in blocks, so that a slower or faster spell of the disk weighs on both."""
    round_trips, write_walls = [], []
    for block in range(blocks):
        round_trips += timed_round_trips(plugin, out, sends // blocks, block * (sends // blocks))
        write = durable_write(build, plugin, "send", writes // blocks)
        write_walls += write["wall_us"]
    mine = {p: percentile(round_trips, p) for p in (50, 99)}
    floor = {p: percentile(write_walls, p) for p in (50, 99)}
    measured = {"sends": len(round_trips), "writes": len(write_walls),
                "messages_in_queue": plugin.messages_in_queue(),
                "round_trip_p50_us": mine[50], "round_trip_p99_us": mine[99],
                "durable_write_p50_us": floor[50], "durable_write_p99_us": floor[99],
                "queue_file_bytes": write["bytes"]}
    report.ratio("send-message round trip p50 / durable write p50", mine[50], floor[50],
                 "<= 1.5", measured)
    report.ratio("send-message round trip p99 / durable write p99", mine[99], floor[99],
                 "measured", measured)


def changing_polls(report, build, plugin, count, requests, writes, floor_us, compression_us):
    """One tray polling for a new user every time: each poll moves a mark and saves."""
    bytes_before, users_before = plugin.queue_file.stat().st_size, plugin.users_in_queue()
    mine = loadgen(build, PLUGIN_PORT, plugin.pid, ["--closed-loop", "--duration", "600",
                                                    "--requests", str(requests),
                                                    "--fresh-users", f"c{count}-"])
    write = durable_write(build, plugin, f"changing-{count}", writes)
    cpu = mine["server_cpu_us_per_answer"]
    base = (floor_us or 0) + (compression_us or 0) + write["cpu_us_per_write"]
    report.ratio(f"plugin CPU per changing poll at {count} messages / (floor + compression + "
                 "durable write)", cpu, base, "<= 1.5" if count == 100 else "measured",
                 {"plugin_us": cpu, "floor_server_us": floor_us, "compression_us": compression_us,
                  "durable_write_us": write["cpu_us_per_write"], "polls_answered": mine["answered"],
                  "users_added": plugin.users_in_queue() - users_before,
                  "queue_file_bytes_before": bytes_before, "queue_file_bytes_after": write["bytes"]})


def arrival(report, build, plugin, count, seconds, writes):
    """200 trays at 1 Hz, a user each, when 10 messages arrive two seconds in; the floor
    server's 200 trays at the same time. Each tray's first poll after the arrival moves its
    mark, so its reply waits for a durable write of the queue file: the write's own p50 and
    p99 on the file as it then is go with the figure."""
    options = ["--trays", "200", "--rate", "1", "--duration", seconds, "--users", "arrival"]
    # Each tray polls once first, so that its user has seen the queue and only the arrival
    # moves its mark.
    loadgen(build, PLUGIN_PORT, plugin.pid, ["--trays", "200", "--rate", "1", "--duration", "1",
                                             "--users", "arrival"])
    before = plugin.messages_in_queue()
    floor = Floor(build, count)
    try:
        started = time.monotonic()
        handle = start_loadgens(build, [(PLUGIN_PORT, plugin.pid, options),
                                        (FLOOR_PORT, floor.pid, options)])

        def arrived_or_ended():
            ended = any(process.poll() is not None for process in handle[0])
            return ended or plugin.messages_in_queue() >= before + 10

        time.sleep(2)
        plugin.send(10)
        wait_until(arrived_or_ended, 600, 0.2)
        arrived = plugin.messages_in_queue() - before
        arrived_after = round(time.monotonic() - started, 1)
        mine, theirs = finish_loadgens(handle)
    finally:
        floor.stop()
    complete = arrived >= 10
    if not complete:
        print(f"run_bench: only {arrived} of the 10 messages reached the queue file within the run",
              file=sys.stderr)
    write = durable_write(build, plugin, "arrival", writes)
    measured = {"messages_arrived": arrived, "arrived_after_s": arrived_after,
                "plugin_answered": mine["answered"], "plugin_p99_us": mine["latency_p99_us"],
                "floor_p99_us": theirs["latency_p99_us"],
                "durable_write_p50_us": write["wall_p50_us"],
                "durable_write_p99_us": write["wall_p99_us"]}
    name = "200 trays at 1 Hz, 10 messages arrive"
    report.add(f"{name}: lost requests", mine["lost"], "requests", "0",
               complete and mine["lost"] == 0, measured)
    report.ratio(f"{name}: p99 latency / floor p99", mine["latency_p99_us"],
                 theirs["latency_p99_us"], "<= 3", measured, valid=complete)


def main():
    build = pathlib.Path(sys.argv[1]).resolve()
    quick = "--quick" in sys.argv
    duration = "2" if quick else "4"
    seconds = "5" if quick else "20"
    changing_requests = 100 if quick else 500  # each adds one user to the queue file
    writes = 50 if quick else 200
    sends = 30 if quick else 200
    out = build / "bench-results"  # the runs' working files
    shutil.rmtree(out, ignore_errors=True)
    out.mkdir(parents=True)
    path = pathlib.Path(__file__).resolve().parent.parent / "build/bench/results.json"
    path.parent.mkdir(parents=True, exist_ok=True)
    counts = (0, 10, 100, 1000)
    report = Report()

    micro_suite(build, out)
    compared = compressors(build, counts)
    compression = {count: compared["Zlib9"][count][0] for count in counts}
    for count in counts if "Libdeflate/9" in compared else ():
        zlib_us, zlib_bytes = compared["Zlib9"][count]
        deflate_us, deflate_bytes = compared["Libdeflate/9"][count]
        report.add(f"gzip level 9 at {count} messages: libdeflate time / zlib time",
                   round(deflate_us / zlib_us, 2), "ratio", "measured", True,
                   {"zlib_us": round(zlib_us, 1), "libdeflate_us": round(deflate_us, 1),
                    "zlib_bytes": zlib_bytes, "libdeflate_bytes": deflate_bytes})
    plugin = Plugin(build, out / "agent", max(counts))
    try:
        idle_figures(report, build, plugin, quick)
        for count in counts:
            plugin.fill_to(count)
            # Steady first: the changing polls add users to the queue file.
            floor = steady_polls(report, build, plugin, count, duration, compression[count])
            if count == 100:
                unchanged_poll_writes(report, build, plugin, out, duration)
                many_trays(report, build, plugin, count, seconds)
                send_round_trip(report, build, plugin, out, sends, writes)
            if count > 0:
                changing_polls(report, build, plugin, count, changing_requests, writes,
                               floor["server_cpu_us_per_answer"], compression[count])
            if count == 100:
                arrival(report, build, plugin, count, seconds, writes)  # last: it adds 10 messages
        rss = proc_rss_kib(plugin.pid)
        report.add("plugin memory with 1000 messages", round(rss / 1024, 1), "MiB", "<= 24",
                   rss <= 24 * 1024)
    finally:
        plugin.stop()
    return 0 if report.write_and_print(path) else 1


if __name__ == "__main__":
    sys.exit(main())
