#!/usr/bin/python3
"""Each screen of the game against a stored picture of it: the game plays a fixed command line
for a fixed number of frames in a 540x960 window under an X server of its own, drawn by Mesa's
software renderer, and saves its last frame (--screenshot, where every frame lasts 1/60 s).
The frame must match references/NAME.png within the tolerance below; the screen report of the
last frame must show the screen wanted.

On a mismatch the frame and a picture of the differences (differing pixels red over the
reference in grey) are written to WORK_DIR as NAME.png and NAME.diff.png, and named.

usage: screens.py TETHER_EXE WORK_DIR NAME...                  compare each screen named
       screens.py TETHER_EXE WORK_DIR --references [NAME...]   take the references again
                                                               (all of them without a name)

`scripts/screenshots --references` does the latter with the release build. Needs python3-pil,
which scripts/setup installs for the system Python (/usr/bin/python3)."""
import json
import os
import shutil
import subprocess
import sys
from pathlib import Path

try:
    from PIL import Image, ImageChops
except ImportError:
    sys.exit("python3-pil is missing for this Python: scripts/setup installs it for /usr/bin/python3")

HERE = Path(__file__).resolve().parent
REFERENCES = HERE / "references"

# A pixel differs when one of its channels is off by more than this (of 255), and a frame
# fails when more than this share of its pixels differ. The same command line gives the same
# frame to the bit, run after run; the margins take the software renderer's rounding on another
# machine (another vector width or thread count), and are far below what a changed colour, a
# missing or moved element or lost shadows give (README, Screenshots).
PIXEL_THRESHOLD = 16
ALLOWED_FRACTION = 0.0005

# (name, arguments, frames, the screen the report must show, what it shows). A replay is a
# committed recording of taps, under replays/, and carries its seed; the other runs name one, so
# particles fly the same way every time.
CASES = [
    ("start", ["--seed", "1", "--level", "1"], 90, "start", "the start screen of level 1"),
    ("tutorial", ["--replay", "replays/tap_to_play.replay"], 120, "hud",
     "the start tutorial over the heads-up display, time frozen until a rope connects"),
    ("settings", ["--replay", "replays/open_settings.replay"], 120, "start",
     "the settings menu opened from the start screen"),
    ("hud", ["--seed", "1", "--autoplay", "--level", "2"], 345, "hud", "the heads-up display in play, two ropes tied in level 2"),
    ("win", ["--seed", "1", "--autoplay", "--level", "1"], 1180, "win", "the win screen of level 1"),
    ("fail", ["--seed", "1", "--idle", "--level", "1"], 490, "fail", "the fail screen of level 1"),
]
SCREEN = "1280x1024x24"
SECONDS = 300  # one run, start-up included


class Failure(Exception):
    pass


def take(exe, work, args, frames):
    """Plays `frames` frames of `args` in a window; the frame (an image) and the last report."""
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    # The server picks a free display and writes its number to the pipe: parallel runs never
    # race for one.
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", SCREEN, "-nolisten", "tcp"],
                            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=open(work / "xvfb.log", "w"))
    os.close(write_end)
    try:
        with os.fdopen(read_end) as pipe:
            display = pipe.readline().strip()
        if not display:
            raise Failure(f"Xvfb did not start: {(work / 'xvfb.log').read_text()[-500:]}")
        env = dict(os.environ, DISPLAY=f":{display}", SDL_AUDIODRIVER="dummy", LIBGL_ALWAYS_SOFTWARE="1",
                   GALLIUM_DRIVER="llvmpipe")
        env.pop("XAUTHORITY", None)
        frame, report = work / "frame.png", work / "report.json"
        command = [exe, *args, "--frames", str(frames), "--data-dir", str(work / "data"), "--screenshot", str(frame),
                   "--screen-report", str(report)]
        try:
            done = subprocess.run(command, cwd=HERE, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                  text=True, timeout=SECONDS)
        except subprocess.TimeoutExpired:
            raise Failure(f"not done within {SECONDS} s: {' '.join(command)}")
        # An autoplayed run that reaches its frame count exits 4 (out of time): that is wanted.
        if not frame.exists():
            raise Failure(f"no screenshot, exit status {done.returncode}: {done.stderr[-1000:]}")
        return Image.open(frame).convert("RGB"), json.loads(report.read_text())
    finally:
        xvfb.terminate()
        xvfb.wait()


def differing(frame, reference):
    """The mask of pixels that differ by more than the threshold (255 where they do)."""
    channels = ImageChops.difference(frame, reference).split()
    worst = channels[0]
    for channel in channels[1:]:
        worst = ImageChops.lighter(worst, channel)
    return worst.point(lambda v: 255 if v > PIXEL_THRESHOLD else 0)


def diff_picture(reference, mask):
    grey = Image.blend(reference.convert("L").convert("RGB"), Image.new("RGB", reference.size, (255, 255, 255)), 0.5)
    return Image.composite(Image.new("RGB", reference.size, (255, 0, 0)), grey, mask)


def compare(exe, work, name, args, frames, screen, what):
    frame, report = take(exe, work / name, args, frames)
    if report["frame"] != frames or report["screen"] != screen:
        raise Failure(f"frame {report['frame']} shows the screen '{report['screen']}', not '{screen}' at frame {frames}")
    reference_path = REFERENCES / f"{name}.png"
    if not reference_path.exists():
        raise Failure(f"no reference {reference_path}: take it with scripts/screenshots --references")
    reference = Image.open(reference_path).convert("RGB")
    if frame.size != reference.size:
        raise Failure(f"the frame is {frame.size[0]}x{frame.size[1]}, the reference {reference.size[0]}x{reference.size[1]}")
    mask = differing(frame, reference)
    count = mask.histogram()[255]
    share = count / (frame.size[0] * frame.size[1])
    verdict = f"{name}: {count} pixels ({share:.4%}) differ by more than {PIXEL_THRESHOLD}; {ALLOWED_FRACTION:.2%} allowed"
    if share <= ALLOWED_FRACTION:
        print(verdict)
        return
    kept, diff = work / f"{name}.png", work / f"{name}.diff.png"
    frame.save(kept)
    diff_picture(reference, mask).save(diff)
    raise Failure(f"{verdict}\n  the frame: {kept}\n  the differences: {diff}\n  the reference: {reference_path}")


def main(argv):
    if len(argv) < 3:
        print(__doc__)
        return 2
    exe, work, names = argv[0], Path(argv[1]).resolve(), argv[2:]
    refresh = names[:1] == ["--references"]
    if refresh:
        names = names[1:] or [case[0] for case in CASES]
    cases = {case[0]: case for case in CASES}
    unknown = [n for n in names if n not in cases]
    if unknown:
        print(f"no screen {', '.join(unknown)}; the screens are {', '.join(cases)}")
        return 2
    failed = False
    for name in names:
        _, args, frames, screen, what = cases[name]
        try:
            if refresh:
                REFERENCES.mkdir(exist_ok=True)
                frame, report = take(exe, work / name, args, frames)
                if report["screen"] != screen:
                    raise Failure(f"frame {frames} shows the screen '{report['screen']}', not '{screen}'")
                frame.save(REFERENCES / f"{name}.png", optimize=True)
                print(f"{name}: {what}, frame {frames} of tether {' '.join(args)}")
            else:
                compare(exe, work, name, args, frames, screen, what)
        except Failure as failure:
            print(f"FAILED {name} ({what}): {failure}")
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
