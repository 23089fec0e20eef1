#!/usr/bin/env python3
"""The level flags of the real executable on the shipped content: each command line's exit
status and what it prints, and two runs of the same level ending on the same last line.

Usage: levels_cli.py TETHER_EXE WORK_DIR"""
import re
import shutil
import subprocess
import sys
from pathlib import Path

EXE, WORK = sys.argv[1], Path(sys.argv[2])
LINE = r"level {n}: (won|failed|out of time) after [0-9]+\.[0-9] s, [0-9]+ kills, [0-9]+ ropes"

# (arguments, exit status, a pattern the last line of stdout matches, a text stderr holds)
CASES = [
    (["--list-levels"], 0, r"[0-9]+ \S+ \S+", ""),
    (["--level", "0"], 2, None, "--level needs a level number from 1"),
    (["--level", "first"], 2, None, "not 'first'"),
    (["--level"], 2, None, "--level needs"),
    (["--level", "9999"], 2, None, "the world graph has"),
    (["--max-seconds", "0"], 2, None, "--max-seconds needs whole seconds"),
    (["--max-seconds", "86401"], 2, None, "--max-seconds needs whole seconds"),
    (["--autoplay", "--level", "1", "--max-seconds", "2"], None, LINE.format(n=1), ""),
    (["--idle", "--level", "1", "--max-seconds", "2"], None, LINE.format(n=1), ""),
    # With --frames the run is as long as it says and prints no outcome.
    (["--autoplay", "--frames", "30"], 0, None, ""),
]
STATUS = {"won": 0, "failed": 3, "out of time": 4}


def run(args, name):
    data = WORK / name
    shutil.rmtree(data, ignore_errors=True)
    return subprocess.run([EXE, "--headless", "--data-dir", str(data), *args], capture_output=True, text=True,
                          timeout=600)


def last_line(out):
    lines = out.strip().splitlines()
    return lines[-1] if lines else ""


def main():
    problems = []
    for i, (args, status, pattern, message) in enumerate(CASES):
        r = run(args, f"case{i}")
        last = last_line(r.stdout)
        what = " ".join(args)
        if pattern and not re.fullmatch(pattern, last):
            problems.append(f"{what}: last line '{last}' does not match '{pattern}'")
        if pattern and pattern.startswith("level") and re.fullmatch(pattern, last):
            status = STATUS[re.fullmatch(pattern, last).group(1)]
        if r.returncode != status:
            problems.append(f"{what}: exit status {r.returncode}, expected {status}")
        if message and message not in r.stderr:
            problems.append(f"{what}: stderr does not say '{message}': {r.stderr.strip()[-300:]}")
        if pattern is None and "level" in last and "after" in last:
            problems.append(f"{what}: printed an outcome: '{last}'")

    listed = run(["--list-levels"], "list").stdout.strip().splitlines()
    numbers = [int(line.split()[0]) for line in listed]
    if numbers != list(range(1, len(numbers) + 1)):
        problems.append(f"--list-levels numbers {numbers} are not 1..{len(numbers)} in order")

    # The same level and flags give the same last line.
    args = ["--autoplay", "--level", "1", "--max-seconds", "30"]
    first, second = (last_line(run(args, f"same{i}").stdout) for i in range(2))
    if first != second or not first:
        problems.append(f"two runs of {' '.join(args)} ended differently: '{first}' and '{second}'")

    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
