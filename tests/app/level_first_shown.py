#!/usr/bin/env python3
"""`tether --level N` in a window shows the asked level first: the saved level's scene, loaded
at boot before the asked one, is never on screen. TETHER_REPORT_OBJECT reports a scene's root
on the first frame shown with it, so the saved level's root must never be reported.

Usage: level_first_shown.py TETHER_EXE WORK_DIR  (needs $DISPLAY; without one it is skipped)"""
import os
import shutil
import subprocess
import sys
from pathlib import Path

SKIPPED = 77


def run(exe, data, watched):
    shutil.rmtree(data, ignore_errors=True)
    env = dict(os.environ, TETHER_REPORT_OBJECT=watched)
    args = [exe, "--data-dir", str(data), "--level", "2", "--autoplay", "--max-seconds", "2"]
    return subprocess.run(args, capture_output=True, text=True, timeout=300, env=env)


def main():
    if not os.environ.get("DISPLAY"):
        print("no $DISPLAY: skipped")
        return SKIPPED
    exe, work = sys.argv[1], Path(sys.argv[2])
    problems = []
    # A fresh data folder's saved level is the first one.
    saved = run(exe, work / "saved", "Level01")
    if saved.returncode not in (0, 3, 4):
        problems.append(f"exit status {saved.returncode}: {saved.stderr.strip()[-300:]}")
    if "'Level01' at" in saved.stdout or "no object 'Level01'" not in saved.stdout:
        problems.append(f"the saved level was shown before the asked one: {saved.stdout.strip()}")
    asked = run(exe, work / "asked", "Level02")
    if "'Level02' at" not in asked.stdout:
        problems.append(f"the asked level was not shown: {asked.stdout.strip()}")
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
