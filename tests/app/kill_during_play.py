#!/usr/bin/env python3
"""Kills the autoplayed game with SIGKILL at random moments of play and checks every restart.

Each trial plays in a fresh data folder: `tether --headless --autoplay --soak` goes from level to
level, saving as the game does; it is killed, started again on the same folder, killed again, a
few times over. Every restart must load the progress from the save file or from its backup
(never a damaged or torn file, nothing moved aside, no error while starting) and must not have
lost a completed level.

What "lost" means: a win is saved by the save system's SaveAll in the frame it happens (the
completion count goes up, then the save writes it). The killed run's log says when a level was
completed ("Before level completed") and when a save finished ("Next Saves is saved", listing
"progress"). A level completed and saved before the kill must be there after the restart; one
completed but not yet saved may be there or not, since the kill may have landed after the file
was renamed into place and before the log line. So a restart's count C must lie between the
count saved and the count completed, and starting fresh is right only while nothing was saved.

Kills are aimed at start-up, level loads, play, wins and the saves that follow them, from a
seeded generator, so a failing run can be repeated with the same --seed (the aim repeats; the
exact moment within a few milliseconds does not). Where each kill landed is read back from the
last event the killed run logged and from the temporary files a write left behind.

The run stops at the first failure and prints it with the command that repeats it.

    kill_during_play.py EXE WORK_DIR [--kills N] [--seed S] [--per-trial K]
"""
import argparse
import collections
import os
import random
import select
import shutil
import signal
import subprocess
import sys
import time

EVENT_TIMEOUT = 30.0  # seconds of wall time to wait for the event a kill is aimed after
PROGRESS_PREFIX = "progress: "
SAVES = ("STATIC_CONTAINER", "progress", "settings")


class Run:
    """One game process on a data folder, its merged output read line by line as it comes."""

    def __init__(self, exe, data):
        self.process = subprocess.Popen(
            [exe, "--headless", "--autoplay", "--soak", "100000", "--data-dir", data],
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=dict(os.environ, SDL_AUDIODRIVER="dummy"))
        self.started = time.monotonic()
        self._buffer = b""
        self.lines = []
        self.ended = False

    def poll(self, timeout):
        """Reads what has arrived within timeout seconds; the new complete lines."""
        if self.ended:
            time.sleep(timeout)
            return []
        ready, _, _ = select.select([self.process.stdout], [], [], max(timeout, 0.0))
        if not ready:
            return []
        chunk = os.read(self.process.stdout.fileno(), 65536)
        if not chunk:
            self.ended = True
            return []
        self._buffer += chunk
        *complete, self._buffer = self._buffer.split(b"\n")
        new = [line.decode("utf-8", "replace") for line in complete]
        self.lines.extend(new)
        return new

    def kill(self):
        """Kills the process; the lines it wrote before that and were not read yet."""
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGKILL)
        self.process.wait()
        drained = []
        while not self.ended:
            drained += self.poll(0.0)
        self.process.stdout.close()
        return drained


class Progress:
    """What a run's log says about its progress, read in order."""

    def __init__(self, start, written):
        self.completed = start  # completions begun, counted from the loaded progress
        self.saved = start      # the completion count a finished save holds
        self.written = written  # the saves of this data folder that a finished save listed
        self.last_event = "start-up"
        self._in_save_list = False
        self._listed = set()

    def read(self, line):
        if self._in_save_list:
            if line.strip() in SAVES:
                self._listed.add(line.strip())
                return
            self._in_save_list = False
            self.written |= self._listed
            if "progress" in self._listed:
                self.saved = self.completed
                self.last_event = "after a save"
        if "Next Saves is saved:" in line:
            self._in_save_list = True
            self._listed = set()
        elif "Before level completed" in line:
            self.completed += 1
            self.last_event = "win, its save unfinished"
        elif "Before environment loaded" in line or "Before level loaded" in line:
            self.last_event = "level load"
        elif "After level loaded" in line:
            self.last_event = "play"

    def finish(self):
        # The save list ends with an empty line; a kill may come before it.
        if self._in_save_list:
            self.written |= self._listed
            if "progress" in self._listed:
                self.saved = self.completed


def startup(run, failures, where):
    """Reads a run up to its progress line. (count, source, lines before it) or None."""
    seen = []
    deadline = time.monotonic() + EVENT_TIMEOUT
    while time.monotonic() < deadline:
        for line in run.poll(0.05):
            if line.startswith(PROGRESS_PREFIX):
                count = int(line[len(PROGRESS_PREFIX):].split()[0])
                return count, seen
            seen.append(line)
        if run.ended:
            break
    failures.append(f"{where}: no progress line within {EVENT_TIMEOUT:.0f} s; the run said:\n  " + "\n  ".join(seen[-20:]))
    return None


def source_of(lines):
    text = "\n".join(lines)
    if "progress was restored from its backup" in text:
        return "backup"
    if "progress WITH DEFAULT VALUE" in text:
        return "fresh"
    return "main file"


def aim(rng):
    """Where the next kill goes: (what it is aimed at, event to wait for or None, delay in s)."""
    phase = rng.choice(["start-up", "level load", "play", "win", "save"])
    if phase == "start-up":
        return phase, None, rng.uniform(0.0, 0.35)
    if phase == "level load":
        # The load after a win, or the first one of the run.
        return phase, rng.choice(["Before environment loaded", "Before level completed"]), rng.uniform(0.0, 0.04)
    if phase == "play":
        return phase, "After level loaded", rng.uniform(0.0, 1.5)
    if phase == "win":
        return phase, "Before level completed", rng.uniform(0.0, 0.002)
    return phase, "Before level completed", rng.uniform(0.0, 0.012)


def temporary_files(data):
    found = []
    for folder, _, files in os.walk(data):
        found += [os.path.join(folder, f) for f in files if ".tmp-" in f]
    return found


def damaged_files(data):
    found = []
    for folder, _, files in os.walk(data):
        found += [os.path.join(folder, f) for f in files if ".damaged-" in f]
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("exe")
    parser.add_argument("work")
    parser.add_argument("--kills", type=int, default=24)
    parser.add_argument("--seed", type=int, default=20261226)
    parser.add_argument("--per-trial", type=int, default=4, help="kills in one data folder before a fresh one")
    args = parser.parse_args()
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    rng = random.Random(args.seed)

    failures = []
    aimed = collections.Counter()
    landed = collections.Counter()
    sources = collections.Counter()
    interrupted_writes = 0
    in_flight = collections.Counter()  # wins completed but not known saved at the kill
    kills = 0
    trial = 0
    began = time.monotonic()
    while kills < args.kills and not failures:
        trial += 1
        data = os.path.join(args.work, f"trial-{trial}")
        os.makedirs(data)
        run = Run(args.exe, data)
        first = startup(run, failures, f"trial {trial}, first start")
        if first is None:
            run.kill()
            break
        progress = Progress(first[0], set())
        for _ in range(args.per_trial):
            if kills >= args.kills:
                break
            phase, event, delay = aim(rng)
            where = f"trial {trial}, kill {kills + 1} (aimed at {phase}, {delay * 1000:.1f} ms after " + \
                    f"{event or 'the start'})"
            if event:
                waited = time.monotonic() + EVENT_TIMEOUT
                found = False
                while not found and time.monotonic() < waited and not run.ended:
                    for line in run.poll(0.05):
                        progress.read(line)
                        found = found or event in line
                if not found:
                    failures.append(f"{where}: the run never got there; it said:\n  " + "\n  ".join(run.lines[-20:]))
                    break
                until = time.monotonic() + delay
            else:
                until = run.started + delay
            while time.monotonic() < until and not run.ended:
                for line in run.poll(until - time.monotonic()):
                    progress.read(line)
            if run.ended:
                failures.append(f"{where}: the game ended before it was killed:\n  " + "\n  ".join(run.lines[-20:]))
                break
            for line in run.kill():
                progress.read(line)
            progress.finish()
            kills += 1
            aimed[phase] += 1
            left = temporary_files(data)
            interrupted_writes += bool(left)
            landed["inside a write" if left else progress.last_event] += 1

            run = Run(args.exe, data)
            restart = startup(run, failures, f"{where}, restart")
            if restart is None:
                break
            count, before = restart
            source = source_of(before)
            sources[source] += 1
            problems = [line for line in before if line.startswith("[error]")]
            problems += [f"left as damaged: {f}" for f in damaged_files(data)]
            if not progress.saved <= count <= progress.completed:
                problems.append(f"{count} levels completed after the restart; the killed run had saved "
                                f"{progress.saved} and completed {progress.completed}")
            problems += [f"{save} started from its defaults after it was saved" for save in sorted(progress.written)
                         if f"{save} WITH DEFAULT VALUE" in before]
            if left and temporary_files(data):
                problems.append("temporary files of the interrupted write were not swept: " + ", ".join(left))
            if problems:
                failures.append(f"{where}, restart from the {source}:\n  " + "\n  ".join(problems))
                break
            if progress.completed > progress.saved:
                in_flight["kept" if count == progress.completed else "to play again"] += 1
            progress = Progress(count, progress.written)
        run.kill()
        shutil.rmtree(data, ignore_errors=True)

    seconds = time.monotonic() - began
    summary = (f"kill during play: {kills} kills in {trial} data folders, restarts loaded from the main file "
               f"{sources['main file']}, from the backup {sources['backup']}, fresh {sources['fresh']}, "
               f"{len(failures)} failures, {seconds:.0f} s")
    print(summary)
    print("  aimed at: " + ", ".join(f"{k} {v}" for k, v in sorted(aimed.items())))
    print("  landed in: " + ", ".join(f"{k} {v}" for k, v in sorted(landed.items())))
    print(f"  kills that left a write unfinished: {interrupted_writes}")
    print(f"  kills between a win and the end of its save: {sum(in_flight.values())} (the win was on disk after the "
          f"restart {in_flight['kept']}, not yet and so to play again {in_flight['to play again']})")
    for failure in failures:
        print("FAILED " + failure)
    if failures:
        print(f"rerun: {sys.argv[0]} {args.exe} {args.work} --kills {args.kills} --seed {args.seed} "
              f"--per-trial {args.per_trial}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
