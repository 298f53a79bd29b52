#!/usr/bin/env bash
# The Pen Monitor as a user meets it, under a virtual X server: the pad
# started with --monitor shows it at once, F12 hides it and shows it again;
# during mouse strokes on the canvas (a virtual X server has no tablet) it
# reports their rate and latency. Screenshots in build/e2e/monitor-*.png.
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

if [ $fail -ne 0 ]; then
  echo "pad_monitor: FAILED" >&2
  exit 1
fi
echo "pad_monitor: passed"
