#!/usr/bin/env python3
"""`tether --level N` in a window shows the asked level first: the saved level's scene, loaded
at boot before the asked one, is never on screen. TETHER_REPORT_OBJECT reports a scene's root
on the first frame shown with it, so the saved level's root must never be reported.

The window opens on an X server of the test's own: on a shared one another test's window can
take the focus, and out of focus the game holds still.

Usage: level_first_shown.py TETHER_EXE WORK_DIR"""
import os
import shutil
import subprocess
import sys
from pathlib import Path


def start_xvfb(work):
    """An X server on a display it picks itself (parallel tests never race for one)."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "640x480x24", "-nolisten", "tcp"],
                              pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=open(work / "xvfb.log", "w"))
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        number = pipe.readline().strip()
    if not number:
        server.kill()
        raise RuntimeError(f"Xvfb did not start: {(work / 'xvfb.log').read_text()[-500:]}")
    return server, number


def run(exe, data, display, watched):
    shutil.rmtree(data, ignore_errors=True)
    env = dict(os.environ, DISPLAY=f":{display}", SDL_AUDIODRIVER="dummy", TETHER_REPORT_OBJECT=watched)
    env.pop("XAUTHORITY", None)
    args = [exe, "--data-dir", str(data), "--level", "2", "--autoplay", "--max-seconds", "2"]
    return subprocess.run(args, capture_output=True, text=True, timeout=150, env=env)


def main():
    if not shutil.which("Xvfb"):
        print("Xvfb is missing: scripts/setup installs it")
        return 1
    exe, work = sys.argv[1], Path(sys.argv[2])
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    server, display = start_xvfb(work)
    problems = []
    try:
        # A fresh data folder's saved level is the first one.
        saved = run(exe, work / "saved", display, "Level01")
        if saved.returncode not in (0, 3, 4):
            problems.append(f"exit status {saved.returncode}: {saved.stderr.strip()[-300:]}")
        if "'Level01' at" in saved.stdout or "no object 'Level01'" not in saved.stdout:
            problems.append(f"the saved level was shown before the asked one: {saved.stdout.strip()}")
        asked = run(exe, work / "asked", display, "Level02")
        if "'Level02' at" not in asked.stdout:
            problems.append(f"the asked level was not shown: {asked.stdout.strip()}")
    finally:
        server.kill()
        server.wait()
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
