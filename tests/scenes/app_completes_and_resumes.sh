#!/usr/bin/env bash
# The app, twice on one data folder, as a developer would use it:
#  1. in a window, on a virtual display of its own: it loads the saved level, the first of the
#     shipped graph for a new player; the debug overlay's "Complete" button is clicked with the
#     pointer, with the debug panel open; the app is then closed, which saves.
#  2. headless: it resumes at the level that completion stored as the next one.
# Usage: app_completes_and_resumes.sh TETHER DATA_DIR. Exits 77 (skipped) without xvfb-run or
# xdotool.
set -euo pipefail

# A display of its own: windows of tests running beside this one cannot take the click.
if [ -z "${TETHER_OWN_DISPLAY:-}" ]; then
  if ! command -v xvfb-run >/dev/null || ! command -v xdotool >/dev/null; then
    echo "skipped: needs xvfb-run and xdotool"
    exit 77
  fi
  TETHER_OWN_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
app=$1
data=$2
rm -rf "$data"
mkdir -p "$data"
first="$data/first-run.log"
second="$data/second-run.log"

# Far more frames than the run needs: the script closes the app itself.
"$app" --frames 100000000 --data-dir "$data" >"$first" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

# Waits for a line of the first run's log, for at most 60 s; fails early if the app exited.
wait_for() {
  for _ in $(seq 600); do
    if grep -qF -- "$1" "$first"; then return 0; fi
    if ! kill -0 "$pid" 2>/dev/null; then break; fi
    sleep 0.1
  done
  echo "FAIL: the first run never logged: $1${2:+ ($2)}"
  cat "$first"
  exit 1
}

wait_for "After level loaded. Handle Level01 (scenes/Level01.json)"
window=$(xdotool search --sync --onlyvisible --pid "$pid" --name '^Tether$' | head -n 1)
xdotool windowfocus --sync "$window"
# The overlay's window is drawn while the debug panel is shown (Escape); it sits at the
# bottom-left corner, its buttons one row under its heading: "Load next", "Reload", "Complete".
xdotool key --window "$window" Escape
sleep 0.5  # a frame or two before the panel and the overlay are up
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --window "$window" 193 $((HEIGHT - 121)) sleep 0.3 mousedown 1 sleep 0.1 mouseup 1
wait_for "After level completed. Handle Level01 (scenes/Level01.json), scene Level01" \
  "the click missed the overlay's Complete button: did the overlay's layout change?"
kill -TERM "$pid"  # a window close: the app quits as usual and saves
wait "$pid"
trap - EXIT
grep -qF "SaveSystem: Next Saves is saved" "$first" || { echo "FAIL: the first run did not save"; cat "$first"; exit 1; }

"$app" --headless --frames 120 --data-dir "$data" >"$second" 2>&1
if ! grep -qF "After level loaded. Handle Level02 (scenes/Level02.json), scene Level02" "$second"; then
  echo "FAIL: the second run did not resume at Level02"
  cat "$second"
  exit 1
fi
if grep -qF "Handle Level01" "$second"; then
  echo "FAIL: the second run loaded Level01"
  cat "$second"
  exit 1
fi
echo "the second run resumed at Level02"
