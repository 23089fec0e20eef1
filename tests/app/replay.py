#!/usr/bin/env python3
"""Records an autoplayed level, replays it and checks that the replay ends the same: the same
last line, the same digest of every body's pose, the same exit status, and a recording of the
replay byte for byte the first. A replay without the recorded inputs must end otherwise, and
a damaged recording is refused before anything plays. With `window` the recorded run plays in
a window (on $DISPLAY), whose frames last what the clock says, and the replay is headless.

    replay.py EXE WORK_DIR [LEVEL [window]]
"""
import os
import shutil
import subprocess
import sys

TIMEOUT_SECONDS = 300


def run(exe, work, name, args, headless=True):
    data = os.path.join(work, name)  # a fresh data folder per run
    os.makedirs(data)
    where = ["--headless"] if headless else []
    done = subprocess.run([exe, *where, "--data-dir", data, "--digest", *args], capture_output=True, text=True,
                          timeout=TIMEOUT_SECONDS, env=dict(os.environ, SDL_AUDIODRIVER="dummy"))
    lines = done.stdout.strip().splitlines()
    digests = [line for line in lines if line.startswith("digest ")]
    return done.returncode, digests, lines[-1] if lines else "", done.stderr


def main():
    exe, work = sys.argv[1], sys.argv[2]
    level = sys.argv[3] if len(sys.argv) > 3 else "2"
    window = len(sys.argv) > 4 and sys.argv[4] == "window"
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    recording = os.path.join(work, "run.replay")
    again = os.path.join(work, "again.replay")
    failures = []

    status, digests, last, err = run(exe, work, "recorded", ["--autoplay", "--level", level, "--record", recording],
                                     headless=not window)
    print(f"recorded: status {status}, {digests}, '{last}'")
    if status != 0 or len(digests) != 1 or not last.startswith(f"level {level}: won"):
        sys.exit(f"the recorded run did not win with one digest line:\n{err[-2000:]}")
    with open(recording) as f:
        variable = "frame-time variable\n" in f.read()
    if variable != window:
        sys.exit("the recorded run did not play in a window" if window else "a headless run's frames varied")

    replay = run(exe, work, "replayed", ["--replay", recording, "--level", level, "--record", again])
    print(f"replayed: status {replay[0]}, {replay[1]}, '{replay[2]}'")
    if replay[:3] != (status, digests, last):
        failures.append("the replay did not end as the recorded run did")
    with open(recording, "rb") as a, open(again, "rb") as b:
        if a.read() != b.read():
            failures.append("the recording of the replay differs from the recording")

    # The same header, frame times and end without a single input: the comparison can tell.
    with open(recording) as f:
        lines = f.read().splitlines()
    bare = os.path.join(work, "bare.replay")
    with open(bare, "w") as f:
        kept = [line for line in lines if not line[0].isdigit() or line.split(" ")[1] == "time"]
        f.write("\n".join(kept + [lines[-1]]) + "\n")
    without = run(exe, work, "without_inputs", ["--replay", bare])
    print(f"without inputs: status {without[0]}, {without[1]}, '{without[2]}'")
    if without[0] == 2 or without[1] == digests or without[2] == last:
        failures.append("a replay without the recorded inputs ended as the recorded run did")

    # Cut off in the middle of a record: refused with status 2 and one message, nothing run.
    text = open(recording).read()
    cut = os.path.join(work, "cut.replay")
    with open(cut, "w") as f:
        f.write(text[: len(text) // 2])
    refused = run(exe, work, "refused", ["--replay", cut])
    print(f"cut short: status {refused[0]}, stderr '{refused[3].strip()}'")
    if refused[0] != 2 or refused[1] or not refused[3].startswith(f"tether: --replay: '{cut}' is damaged: "):
        failures.append("a recording cut short was not refused before anything played")

    for failure in failures:
        print("FAILED:", failure)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
