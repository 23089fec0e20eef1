#!/usr/bin/env python3
"""Steps of the tweening engines against tweeny, run as interleaved pairs, with the ratios.

    bench/tweening/compare.py build/release/bench/tweening/tweening_bench [--repetitions 5] [--cpu 14]

Runs every Tether/Tweeny step benchmark in one process with random interleaving, so both sides
of a pair see the same machine load, and prints the median nanoseconds per tween step of each
side and their ratio (Tether / Tweeny; below 1 is faster). On a busy machine the fastest
repetition of each side, also printed, is the steadier figure.
"""
import argparse
import json
import re
import statistics
import subprocess
import sys


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("bench", help="the tweening_bench executable")
    parser.add_argument("--repetitions", type=int, default=5)
    parser.add_argument("--cpu", help="pin the run to this CPU (taskset -c)")
    parser.add_argument("--filter", default="BM_(Tether|Tweeny)_Step(Value|Position)Tween/")
    args = parser.parse_args()

    command = [args.bench, f"--benchmark_filter={args.filter}", f"--benchmark_repetitions={args.repetitions}",
               "--benchmark_enable_random_interleaving=true", "--benchmark_format=json"]
    if args.cpu is not None:
        command = ["taskset", "-c", args.cpu] + command
    run = subprocess.run(command, check=True, capture_output=True, text=True)
    report = json.loads(run.stdout)

    runs = {}  # (side, case, tweens, ease) -> ns per tween step of each repetition
    for b in report["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        m = re.match(r"BM_(Tether|Tweeny)_(\w+)/tweens:(\d+)/ease:(\d+)", b["run_name"])
        if not m:
            continue
        side, case, tweens, ease = m.group(1), m.group(2), int(m.group(3)), int(m.group(4))
        scale = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}[b["time_unit"]]
        runs.setdefault((side, case, tweens, ease), []).append(b["real_time"] * scale / tweens)

    print(f"load: {report['context'].get('load_avg')}  repetitions: {args.repetitions}  (ns per tween step)")
    print(f"{'case':<18} {'ease':<16} {'tweens':>7} {'tether':>7} {'tweeny':>7} {'ratio':>6}   "
          f"{'fastest':>7} {'fastest':>7} {'ratio':>6}")
    eases = {0: "linear", 1: "quadratic in-out"}
    worst = 0.0
    for (side, case, tweens, ease), ours in sorted(runs.items()):
        theirs = runs.get(("Tweeny", case, tweens, ease))
        if side != "Tether" or theirs is None:
            continue
        ratio = statistics.median(ours) / statistics.median(theirs)
        worst = max(worst, ratio)
        print(f"{case:<18} {eases.get(ease, ease):<16} {tweens:>7} {statistics.median(ours):>7.2f} "
              f"{statistics.median(theirs):>7.2f} {ratio:>6.2f}   {min(ours):>7.2f} {min(theirs):>7.2f} "
              f"{min(ours) / min(theirs):>6.2f}")
    print(f"largest ratio of medians: {worst:.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
