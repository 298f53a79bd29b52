#!/usr/bin/env bash
# A session recorded and replayed as a user would, under a virtual X server:
# the pad started with --record draws two mouse strokes, erases across them
# with the right button, takes one back with Ctrl+Z, is made smaller and
# draws again, and is stopped from the terminal (SIGTERM), which ends the
# recording as closing the window does. vexilo_replay turns the recording
# into a PNG that must show, over the view's black, the canvas on the screen;
# the pad started with --replay paints it again in its window.
# Screenshots and images in build/e2e/session-*.
# Usage: tests/e2e/pad_session.sh [vexilo-pad [vexilo_replay]]
set -euo pipefail
cd "$(dirname "$0")/../.."

. tests/e2e/lib.sh
e2e_pad "${1:-}"
[ $# -ge 1 ] || pad=build/release/vexilo-pad
replay=${2:-$(dirname "$pad")/vexilo_replay}
[ -x "$replay" ] || cmake --build --preset release --target vexilo_replay
out=build/e2e
mkdir -p "$out"
rm -f "$out"/session-*
session=$out/session-recorded.vxs
panel=261  # the side panel's width; the view fills the rest of the window
export QT_QPA_PLATFORM=xcb  # on the X server, whatever the tests' platform

e2e_start_pad_on_xvfb --record "$session"

drag() {  # button, then x y pairs in the view
  local b=$1
  shift
  xdotool mousemove --sync $((X + $1)) $((Y + $2)) mousedown "$b"
  shift 2
  while [ $# -gt 0 ]; do
    xdotool mousemove --sync $((X + $1)) $((Y + $2))
    sleep 0.01
    shift 2
  done
  xdotool mouseup "$b"
  sleep 0.3
}
drag 1 100 150 200 170 300 160 400 200
drag 1 120 400 250 350 380 420
drag 3 250 100 255 250 260 450
drag 1 150 600 300 620 450 600
xdotool key --clearmodifiers ctrl+z
sleep 0.3
eval "$(xdotool getwindowgeometry --shell "$win")"
xdotool windowsize --sync "$win" $((WIDTH - 100)) $((HEIGHT - 150))
sleep 0.5
drag 1 50 50 300 300
# The pointer on the panel, so that the view shows no brush outline.
xdotool mousemove --sync $((X + WIDTH - 150)) $((Y + 20))
sleep 0.3
eval "$(xdotool getwindowgeometry --shell "$win")"
view_w=$((WIDTH - panel)) view_h=$HEIGHT
import -window root -crop "${view_w}x${view_h}+${X}+${Y}" +repage "$out/session-live.png"
kill -TERM "$pad_pid"
wait "$pad_pid" || { echo "pad_session: the pad did not end cleanly" >&2; exit 1; }
tail -1 "$session" | grep -q '^end [0-9]*$' || { echo "pad_session: the recording has no end line" >&2; exit 1; }

"$replay" "$session" --out "$out/session-replayed.png"
convert "$out/session-replayed.png" -background black -flatten "$out/session-replayed-on-black.png"
fail=0
same() {  # two images: the count of pixels that differ must be 0
  local n
  # The view shows an opaque canvas pixel of 255 as 254 on the screen (its
  # display path rounds down), so one level of difference is allowed.
  n=$(compare -metric AE -fuzz 0.5% "$1" "$2" null: 2>&1 || true)
  if [ "$n" != 0 ]; then
    echo "pad_session: $1 and $2 differ in $n pixels" >&2
    fail=1
  fi
}
same "$out/session-live.png" "$out/session-replayed-on-black.png"

# The same recording in the window, at its pace (about as long as it took).
kill "$pad_pid" 2>/dev/null || true
"$pad" --replay "$session" &
pad_pid=$!
win=$(xdotool search --sync --name "VexiloView Pointer Example" | head -1)
xdotool windowmove --sync "$win" 0 0
last=$(tail -2 "$session" | head -1 | cut -d' ' -f1)
sleep $(( last / 1000 + 2 ))
xdotool mousemove --sync 1200 1000
sleep 0.3
eval "$(xdotool getwindowgeometry --shell "$win")"
import -window root -crop "$((WIDTH - panel))x${HEIGHT}+${X}+${Y}" +repage "$out/session-replayed-window.png"
same "$out/session-replayed-window.png" "$out/session-replayed-on-black.png"
exit $fail
