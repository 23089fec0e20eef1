#!/usr/bin/env python3
"""The real game in a window, played by a hand: an X server of its own, `tether --level N` in a
fresh data folder, and xdotool pointer presses, drags and releases the way a person plays. The
hand looks through the game's screen report (--screen-report), the way a person looks at the
screen: it taps the start screen, checks that the game holds still while the window is out of
focus, then presses, drags until a robot's chest sits at the centre of the view (where the gun
fires), lets go, does the same with a saw, and goes on until the win screen shows; when the
robots win, it presses the fail screen's retry button and plays again.

The game runs in real time at whatever frame rate the machine gives it, so the hand moves by
the frame: each step waits for the next report and scales the drag by that frame's length.
It fails within a bounded wall time, printing the last report and a screenshot of the X server.

usage: window_play.py TETHER_EXE WORK_DIR [LEVEL]"""
import json
import math
import os
import shutil
import subprocess
import sys
import time
from pathlib import Path

EXE, WORK = sys.argv[1], Path(sys.argv[2])
LEVEL = sys.argv[3] if len(sys.argv) > 3 else "1"
WALL_SECONDS = 180.0       # the whole run, start-up included
SCREEN = "1280x1024x24"

# The drag turns the view by this many degrees per pixel and second of frame time (the player
# camera's offset sensitivity).
TURN_PER_DRAG = 5.0
CLOSING = 4.0              # per second: the share of the way to the centre the drag closes; the
                           # view itself follows the drag with a lag of a tenth of a second
MAX_DRAG = 30              # pixels per step, per axis
INSIDE = 0.6               # of the way from a target's middle to its edge: the part aimed at
ON_TARGET = 3.0            # pixels from that part that count as resting on the target
LOOK_AROUND = 10           # pixels per frame of drag while nothing wanted is in sight: 50 degrees a second
# Where to look next when nothing wanted is in sight, after a look that found nothing: right,
# left, then down to either side (a robot may hang below the arena's edge).
LOOKS = [(1, 0), (-1, 0), (1, 1), (-1, 1)]
REACH = 20.0               # metres: the gun's reach; anything farther is no target
AIM_SECONDS = 4.0          # a drag that has not settled by then lets go anyway
PINNED = 0.3               # seconds at the window's edge that show the view will turn no further
REST_AFTER_ROPE = 1.0      # seconds to watch a finished rope pull
FOCUS_AWAY = 1.0           # seconds the window stays out of focus


class Failure(Exception):
    pass


class Game:
    """The X server, the game in it, and the report it writes after every frame."""

    def __init__(self):
        shutil.rmtree(WORK, ignore_errors=True)
        (WORK / "fb").mkdir(parents=True)
        self.report_path = WORK / "report.json"
        self.deadline = time.monotonic() + WALL_SECONDS
        self.last = None
        # The server picks a free display itself and writes its number to the pipe: parallel
        # tests never race for one.
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", SCREEN, "-nolisten", "tcp",
                                      "-fbdir", str(WORK / "fb")], pass_fds=(write_end,),
                                     stdout=subprocess.DEVNULL, stderr=open(WORK / "xvfb.log", "w"))
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise Failure(f"Xvfb did not start: {(WORK / 'xvfb.log').read_text()[-500:]}")
        self.env = dict(os.environ, DISPLAY=f":{number}", SDL_AUDIODRIVER="dummy")
        self.env.pop("XAUTHORITY", None)
        self.app = subprocess.Popen([EXE, "--level", LEVEL, "--data-dir", str(WORK / "data"),
                                     "--screen-report", str(self.report_path)],
                                    env=self.env, stdout=open(WORK / "app.log", "w"), stderr=subprocess.STDOUT)
        self.window = None

    def close(self):
        for process in (self.app, self.xvfb):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()

    def xdotool(self, *args):
        done = subprocess.run(["xdotool", *map(str, args)], env=self.env, capture_output=True, text=True, timeout=10)
        return done.stdout.strip() if done.returncode == 0 else None

    def check(self):
        if self.app.poll() is not None:
            raise Failure(f"the game exited with status {self.app.returncode}")
        if time.monotonic() > self.deadline:
            raise Failure(f"not done within {WALL_SECONDS:.0f} s")

    def read(self):
        try:
            return json.loads(self.report_path.read_text())
        except (OSError, ValueError):
            return None

    def next_frame(self, after=None):
        """The first report of a frame later than `after` (the last one read)."""
        after = self.last["frame"] if after is None and self.last else after or 0
        while True:
            self.check()
            report = self.read()
            if report and report["frame"] > after:
                self.last = report
                return report
            time.sleep(0.002)

    def wait_for(self, what, test, seconds):
        until = time.monotonic() + seconds
        while True:
            report = self.next_frame()
            if test(report):
                return report
            if time.monotonic() > until:
                raise Failure(f"waited {seconds:.0f} s for {what}")

    def find_window(self):
        until = time.monotonic() + 30
        while not self.window:
            self.check()
            if time.monotonic() > until:
                raise Failure("no window of the game appeared")
            found = self.xdotool("search", "--onlyvisible", "--pid", self.app.pid)
            self.window = found.split()[0] if found else None
            time.sleep(0.05)

    def screenshot(self):
        """The X server's picture now as a PNG (or the raw XWD file when netpbm is missing)."""
        raw = WORK / "fb" / "Xvfb_screen0"
        png = WORK / "last_frame.png"
        try:
            with open(raw, "rb") as xwd, open(png, "wb") as out:
                pnm = subprocess.run(["xwdtopnm"], stdin=xwd, capture_output=True, check=True).stdout
                subprocess.run(["pnmtopng"], input=pnm, stdout=out, stderr=subprocess.DEVNULL, check=True)
            return png
        except (OSError, subprocess.CalledProcessError):
            shutil.copy(raw, WORK / "last_frame.xwd")
            return WORK / "last_frame.xwd"


def middle(target):
    return target["x"], target["y"]


def pixels_per_degree(report):
    """Near the middle of the view: its height over its field of view."""
    height = report["window"][1]
    return height / 2 / math.tan(math.radians((report["fieldOfView"] or 60) / 2)) * math.pi / 180


def aim_error(target, centre):
    """How far the part of the target nearest the centre of the view is from it, in pixels: the
    centre aims at the inner part of the target's rectangle, not at its edge."""
    left, top, right, bottom = target["box"]
    x, y = middle(target)
    inner = (x + (left - x) * INSIDE, y + (top - y) * INSIDE, x + (right - x) * INSIDE, y + (bottom - y) * INSIDE)
    nearest = (min(max(centre[0], inner[0]), inner[2]), min(max(centre[1], inner[1]), inner[3]))
    return nearest[0] - centre[0], nearest[1] - centre[1]


class Hand:
    """A pointer that presses, drags and lets go, one frame at a time."""

    def __init__(self, game):
        self.game = game
        self.x = self.y = 0.0
        self.frame_seconds = 1.0 / 30.0  # a running mean of the frame's length
        self.look = {}  # kind: the index in LOOKS of where to look for one

    def move(self, x, y):
        self.x, self.y = x, y
        self.game.xdotool("mousemove", "--window", self.game.window, round(x), round(y))

    def down(self):
        self.game.xdotool("mousedown", 1)

    def up(self):
        self.game.xdotool("mouseup", 1)

    def frame(self):
        before = self.game.last
        report = self.game.next_frame()
        if before:
            frames = report["frame"] - before["frame"]
            seconds = (report["seconds"] - before["seconds"]) / max(frames, 1)
            if seconds > 0:
                self.frame_seconds += 0.3 * (min(seconds, 0.25) - self.frame_seconds)
        return report

    def tap(self, x, y):
        self.move(x, y)
        self.frame()
        self.down()
        self.frame()
        self.frame()
        self.up()

    def shoot(self, kind):
        """Presses, drags until the nearest `kind` in sight rests on the centre of the view, and
        lets go. With none in sight it looks around while it holds: toward where it saw one
        last, or the other way after a look that found nothing. The report a few frames after
        the release."""
        report = self.game.last
        width, height = report["window"]
        centre = (width / 2, height / 2)
        within = [t for t in report[kind] if t["metres"] < REACH]
        if within:
            nearest = min(within, key=lambda t: t["metres"])
            look = (0 if abs(nearest["x"] - centre[0]) < width * 0.1 else 1 if nearest["x"] > centre[0] else -1, 0)
        else:
            look = LOOKS[self.look.get(kind, 0)]
        # The press leaves room to drag the way the view is to turn.
        self.move(width / 2 - look[0] * width * 0.4, height * (0.62 - look[1] * 0.4))
        self.frame()
        self.down()
        aim_until = time.monotonic() + AIM_SECONDS
        target, settled, previous, pinned_at, beside = None, 0, None, None, False
        while time.monotonic() < aim_until and settled < 2:
            report = self.frame()
            seen = [t for t in report[kind] if t["metres"] < REACH]
            at_edge = not 10 < self.x < width - 10 or (look[1] and not self.y < height - 10)
            if at_edge and pinned_at is None:
                pinned_at = time.monotonic()
            elif not at_edge:
                pinned_at = None
            pinned = pinned_at is not None and time.monotonic() - pinned_at > PINNED
            if not seen:
                if pinned:
                    break  # looked as far as the view turns: nothing there
                if not any(look):
                    look = LOOKS[self.look.get(kind, 0)]
                self.move(min(max(self.x + look[0] * LOOK_AROUND, 10), width - 10),
                          min(max(self.y + look[1] * LOOK_AROUND, 10), height - 10))
                previous = None
                continue
            # Follow the one it aimed at: the one nearest the last, or first the nearest one.
            target = min(seen, key=(lambda t: math.dist(middle(t), middle(target))) if target else
                         (lambda t: t["metres"]))
            error = aim_error(target, centre)
            self.look[kind] = 0 if target["x"] > centre[0] else 1
            if pinned and (error[0] > 0) == (self.x > width / 2):
                # The view turns no further: the shot goes to the ground just below the target's
                # near side, and the rope drags the robot there.
                error = (0.0, target["box"][3] + 2 * ON_TARGET - centre[1])
                beside = True
            settled = settled + 1 if math.hypot(*error) < ON_TARGET else 0
            if settled:
                continue
            # Close a share of the way in the game time since the last step, which may have been
            # more than one frame.
            since = report["seconds"] - (previous or report)["seconds"] or self.frame_seconds
            previous = report
            share = CLOSING * since / (TURN_PER_DRAG * pixels_per_degree(report) * self.frame_seconds)
            step = [max(-MAX_DRAG, min(MAX_DRAG, e * share)) for e in error]
            self.move(min(max(self.x + step[0], 10), width - 10), min(max(self.y + step[1], 10), height - 10))
        if not target:
            self.look[kind] = (LOOKS.index(look) + 1) % len(LOOKS) if look in LOOKS else 0
        outcome = ("saw none" if not target else "let go anyway" if settled < 2 else "beside it" if beside else
                   "on target")
        self.up()
        # The release reaches the game with the next frame or the one after.
        for _ in range(3):
            after = self.frame()
        print(f"{after['seconds']:7.2f} s  {kind[:-1]:6} {outcome:13}  ropes left {after['ropesLeft']}, "
              f"half tied {after['halfTied']}", flush=True)
        return after


def middle_of(box):
    return (box[0] + box[2]) / 2, (box[1] + box[3]) / 2


def play(game):
    hand = Hand(game)
    start = game.wait_for("the start screen", lambda r: r["screen"] == "start", 60)
    game.find_window()
    width, height = start["window"]
    print(f"window {width}x{height}; start screen after {time.monotonic() - (game.deadline - WALL_SECONDS):.1f} s",
          flush=True)
    # A start screen can give way to another while the wanted level loads (--level N shows the
    # saved level's first): as a person would, tap again while a start screen shows.
    for taps in range(1, 4):
        hand.tap(width / 2, height / 2)
        try:
            game.wait_for("the heads-up display after the tap", lambda r: r["screen"] == "hud", 4 if taps < 3 else 10)
            break
        except Failure:
            if taps == 3 or game.last["screen"] != "start":
                raise

    # Out of focus the game holds still: no frame is played until the window has it back.
    hand.frame()
    root = game.xdotool("search", "--maxdepth", "0", "")
    game.xdotool("windowfocus", root or "0")
    time.sleep(0.2)  # a frame under way when the focus went finishes
    held = game.read()["frame"]
    time.sleep(FOCUS_AWAY)
    if game.read()["frame"] != held:
        raise Failure(f"the game went on out of focus: frame {held}, then {game.read()['frame']}")
    game.xdotool("windowfocus", game.window)
    game.next_frame(held)
    print(f"out of focus for {FOCUS_AWAY:.1f} s the game held at frame {held}", flush=True)

    frames_at, seconds_at, attempt = game.last["frame"], time.monotonic(), 1
    while True:
        report = hand.frame()
        if report["screen"] == "win":
            rate = (report["frame"] - frames_at) / (time.monotonic() - seconds_at)
            print(f"win screen at attempt {attempt}, {report['seconds']:.1f} s of game time, about {rate:.0f} frames "
                  f"a second", flush=True)
            return
        if report["screen"] == "fail":
            # As a person would: press the retry button and play again.
            retry = [b for b in report["buttons"] if b["text"].strip().lower() == "retry"]
            if not retry:
                raise Failure("the fail screen shows no retry button")
            print(f"{report['seconds']:7.2f} s  the robots won attempt {attempt}: retry", flush=True)
            hand.tap(*middle_of(retry[0]["box"]))
            game.wait_for("the start screen after a retry", lambda r: r["screen"] == "start", 20)
            hand.tap(width / 2, height / 2)
            game.wait_for("the heads-up display after the tap", lambda r: r["screen"] == "hud", 10)
            attempt += 1
            continue
        kind = "hazards" if report["halfTied"] else "robots"
        if report["screen"] != "hud":
            continue
        after = hand.shoot(kind)
        if kind == "hazards" and not after["halfTied"]:
            rest_until = time.monotonic() + REST_AFTER_ROPE
            while time.monotonic() < rest_until and hand.frame()["screen"] == "hud":
                pass


def main():
    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            print(f"{tool} is missing: scripts/setup installs it")
            return 1
    game = None
    try:
        game = Game()
        play(game)
        return 0
    except Failure as failure:
        print(f"FAILED: {failure}")
        if game:
            print(f"last report: {json.dumps(game.last)}")
            print(f"screenshot: {game.screenshot()}")
            print(f"the game's output: {WORK / 'app.log'}")
        return 1
    finally:
        if game:
            game.close()


if __name__ == "__main__":
    sys.exit(main())
