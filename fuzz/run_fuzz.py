#!/usr/bin/env python3
"""Runs every fuzzing harness for a while and reports, per harness, the CPU time it ran, the
inputs it executed and the crashes it found.

    run_fuzz.py BUILD_DIR [--seconds N] [--jobs J] [HARNESS ...]

Each harness starts from its committed seeds (fuzz/corpus/NAME) and from what earlier runs
kept in BUILD_DIR/fuzz-corpus/NAME, where new inputs go. A crashing input is saved in
BUILD_DIR/fuzz-artifacts/NAME/. Every run adds its CPU time to BUILD_DIR/fuzz-ledger.json, so
that the totals over several runs can be read back. Exits non-zero when anything crashed.
"""
import argparse
import concurrent.futures
import json
import os
import re
import subprocess
import sys
import time
from pathlib import Path

SEEDS = Path(__file__).resolve().parent / "corpus"


def scratch_folder():
    # Queue saves sync their files; in memory that costs nothing.
    return "/dev/shm" if os.access("/dev/shm", os.W_OK) else os.environ.get("TMPDIR", "/tmp")


def run_one(build, name, seconds):
    program = build / "fuzz" / name
    corpus = build / "fuzz-corpus" / name
    artifacts = build / "fuzz-artifacts" / name
    corpus.mkdir(parents=True, exist_ok=True)
    artifacts.mkdir(parents=True, exist_ok=True)
    log = build / "fuzz-logs" / f"{name}.log"
    log.parent.mkdir(parents=True, exist_ok=True)
    env = dict(os.environ, TMPDIR=scratch_folder(), QT_QPA_PLATFORM="offscreen",
               ASAN_OPTIONS="detect_leaks=1:abort_on_error=1",
               UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1")
    command = [str(program), f"-max_total_time={seconds}", "-timeout=30", "-rss_limit_mb=2048",
               "-print_final_stats=1", f"-artifact_prefix={artifacts}/", str(corpus),
               str(SEEDS / name)]
    earlier = set(artifacts.iterdir())
    started = time.monotonic()
    with open(log, "wb") as out:
        process = subprocess.Popen(command, stdout=out, stderr=subprocess.STDOUT, env=env)
        _, status, usage = os.wait4(process.pid, 0)
    text = log.read_text(errors="replace")
    executed = re.findall(r"stat::number_of_executed_units:\s*(\d+)", text)
    found = sorted(p.name for p in set(artifacts.iterdir()) - earlier)
    # libFuzzer also keeps inputs that merely ran slowly (on a busy machine, often); those
    # are listed apart from crashes, leaks, time-outs and running out of memory.
    crashes = [name for name in found if not name.startswith("slow-unit-")]
    slow = [name for name in found if name.startswith("slow-unit-")]
    return {
        "harness": name,
        "wall_seconds": round(time.monotonic() - started, 1),
        "cpu_minutes": round((usage.ru_utime + usage.ru_stime) / 60, 2),
        "executions": int(executed[-1]) if executed else 0,
        "exit_status": os.waitstatus_to_exitcode(status),
        "crashes": crashes,
        "slow_units": slow,
        "log": str(log),
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", type=Path)
    parser.add_argument("--seconds", type=int, default=60)
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    parser.add_argument("harnesses", nargs="*")
    args = parser.parse_intermixed_args()
    build = args.build.resolve()
    names = args.harnesses or sorted(p.name for p in SEEDS.iterdir() if p.is_dir())

    print(f"fuzz: {len(names)} harnesses, {args.seconds} s each, {args.jobs} at a time")
    ledger_path = build / "fuzz-ledger.json"
    ledger = json.loads(ledger_path.read_text()) if ledger_path.exists() else {}
    results = []
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        runs = [pool.submit(run_one, build, name, args.seconds) for name in names]
        # The ledger is written as each harness ends, so that a run cut short still counts.
        for run in concurrent.futures.as_completed(runs):
            result = run.result()
            results.append(result)
            entry = ledger.setdefault(result["harness"], {"cpu_minutes": 0.0, "executions": 0})
            entry["cpu_minutes"] = round(entry["cpu_minutes"] + result["cpu_minutes"], 2)
            entry["executions"] += result["executions"]
            ledger_path.write_text(json.dumps(ledger, indent=2) + "\n")
    results.sort(key=lambda r: r["harness"])

    print(f"{'harness':<24} {'CPU min':>8} {'total':>8} {'executions':>12} {'exec/s':>8}  crashes")
    failed = False
    for r in results:
        rate = r["executions"] / max(r["wall_seconds"], 1)
        crashed = r["exit_status"] != 0 or r["crashes"]
        failed |= bool(crashed)
        note = "0" if not crashed else f"{len(r['crashes'])} (exit {r['exit_status']}; see {r['log']})"
        if r["slow_units"]:
            note += f", {len(r['slow_units'])} slow inputs kept"
        print(f"{r['harness']:<24} {r['cpu_minutes']:>8.2f} {ledger[r['harness']]['cpu_minutes']:>8.2f} "
              f"{r['executions']:>12} {rate:>8.0f}  {note}")
    print(f"'total' is the CPU time of every run recorded in {ledger_path}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
