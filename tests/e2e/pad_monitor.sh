#!/usr/bin/env bash
# The Pen Monitor as a user meets it, under a virtual X server: the pad
# started with --monitor shows it at once, F12 hides it and shows it again;
# during mouse strokes on the canvas (a virtual X server has no tablet) it
# reports their rate and latency; during a replayed pen session (written by
# tests/e2e/pen_session.py) it plots the pen's readings. Screenshots in
# build/e2e/monitor-*.png.
# Usage: tests/e2e/pad_monitor.sh [path to vexilo-pad]
set -euo pipefail
cd "$(dirname "$0")/../.."

. tests/e2e/lib.sh
e2e_pad "$@"
out=build/e2e
mkdir -p "$out"
rm -f "$out"/monitor-*.png

e2e_start_pad_on_xvfb --monitor
fail=0
visible_monitor() { xdotool search --onlyvisible --name "^Pen Monitor$" 2>/dev/null | head -1; }
mon=$(visible_monitor)
if [ -z "$mon" ]; then
  echo "pad_monitor: --monitor did not show the Pen Monitor" >&2
  exit 1
fi
# Beside the pad's view, over the lower part of its panel.
xdotool windowmove --sync "$mon" 640 380

xdotool mousemove --sync $((X + 300)) $((Y + 300)) click 1  # the pad has the keyboard
sleep 0.3
xdotool key F12
sleep 0.5
if [ -n "$(visible_monitor)" ]; then
  echo "pad_monitor: F12 did not hide the Pen Monitor" >&2
  fail=1
fi
xdotool key F12
sleep 0.5
mon=$(visible_monitor)
if [ -z "$mon" ]; then
  echo "pad_monitor: F12 did not show the Pen Monitor again" >&2
  exit 1
fi
xdotool windowmove --sync "$mon" 640 380

# Strokes across the view, as fast as xdotool moves the pointer.
for y in 150 260 370 480; do
  xdotool mousemove --sync $((X + 60)) $((Y + y)) mousedown 1
  for x in $(seq 70 6 580); do xdotool mousemove $((X + x)) $((Y + y + (x % 40) - 20)); done
  xdotool mouseup 1
done
sleep 0.2
import -window root "$out/monitor-1-session.png"
echo "pad_monitor: screenshot $out/monitor-1-session.png"

# A pen session replayed at its pace (4.4 s): the shot falls in its third
# stroke, and the plot holds the pressure's curve.
python3 tests/e2e/pen_session.py "$out/monitor-pen-session.vxs"
kill "$pad_pid" 2>/dev/null || true
wait "$pad_pid" 2>/dev/null || true
"$pad" --monitor --replay "$out/monitor-pen-session.vxs" &
pad_pid=$!
win=$(xdotool search --sync --name "VexiloView Pointer Example" | head -1)
xdotool windowmove "$win" 0 0
for _ in $(seq 50); do mon=$(visible_monitor); [ -n "$mon" ] && break; sleep 0.1; done
xdotool windowmove "$mon" 640 380
sleep 3.2
import -window root "$out/monitor-2-replay.png"
echo "pad_monitor: screenshot $out/monitor-2-replay.png"
eval "$(xdotool getwindowgeometry --shell "$mon" | sed 's/^/MON_/')"
# Pixels of the pressure's colour in the plot's part of the monitor (its
# lower third, right of the lane captions).
plot="$((MON_WIDTH * 6 / 10))x$((MON_HEIGHT / 3))+$((MON_X + MON_WIDTH * 3 / 10))+$((MON_Y + MON_HEIGHT * 6 / 10))"
red=$(convert "$out/monitor-2-replay.png" -crop "$plot" +repage -fuzz 12% -fill black +opaque "rgb(200,30,30)" \
  -fill white -opaque "rgb(200,30,30)" -format "%[fx:round(mean*w*h)]" info:)
if [ "${red:-0}" -lt 100 ]; then
  echo "pad_monitor: the replayed pen session left no pressure curve on the plot ($red pixels)" >&2
  fail=1
fi

if [ $fail -ne 0 ]; then
  echo "pad_monitor: FAILED" >&2
  exit 1
fi
echo "pad_monitor: passed"
