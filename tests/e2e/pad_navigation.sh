#!/usr/bin/env bash
# The pad's wheel as a user meets it, under a virtual X server: a cross of two
# strokes, five wheel notches towards the user with the mouse off-centre (the
# canvas zooms by 8 % a notch about its centre, not about the mouse), the
# screen right after the zoom (nearest pixels) and a moment later (filtered),
# then CTRL with two notches (the canvas scrolls down by 8 % of its height a
# notch). Screenshots in build/e2e/navigation-*.png.
# Usage: tests/e2e/pad_navigation.sh [path to vexilo-pad]
set -euo pipefail
cd "$(dirname "$0")/../.."

. tests/e2e/lib.sh
e2e_pad "$@"
out=build/e2e
mkdir -p "$out"
rm -f "$out"/navigation-*.png

e2e_start_pad_on_xvfb

line() {  # x0 y0 x1 y1, in the view
  xdotool mousemove --sync $((X + $1)) $((Y + $2)) mousedown 1
  for i in $(seq 0 20); do
    xdotool mousemove --sync $((X + $1 + i * ($3 - $1) / 20)) $((Y + $2 + i * ($4 - $2) / 20))
    sleep 0.01
  done
  xdotool mouseup 1
  sleep 0.3
}
shot() { import -window root "$out/navigation-$1.png"; }
colour_at() { e2e_colour_at "$out/navigation-$1.png" $(( X + $2 )) $(( Y + $3 )); }  # shot x y
colours_in() {  # shot: the number of colours around the strokes' crossing
  convert "$out/navigation-$1.png" -crop 160x160+$(( X + 80 ))+$(( Y + 170 )) +repage -format "%k" info:
}
fail=0
expect() {  # shot x y colour what
  local got
  got=$(colour_at "$1" "$2" "$3")
  if [ "$got" != "$4" ]; then
    echo "pad_navigation: $1: $5 is $got at ($2, $3), expected $4" >&2
    fail=1
  fi
}
red=255,0,0
black=0,0,0

# The view is 616 x 832, its centre (308, 416): a vertical stroke at x 200
# and a horizontal one at y 300.
line 200 100 200 700
line 100 300 500 300
xdotool mousemove --sync $((X + 500)) $((Y + 700))
sleep 0.3
shot 0-cross
expect 0-cross 200 600 $red "the vertical stroke"
expect 0-cross 400 300 $red "the horizontal stroke"

# Zoom 147 % about the centre puts x 200 at 308 + (200 - 308) * 1.47 = 149
# and y 300 at 416 - 116 * 1.47 = 245; about the mouse (500, 700) x 200
# would be at 59. The strokes are then 73 pixels wide.
for _ in 1 2 3 4 5; do xdotool click 5; sleep 0.05; done
shot 1-zoomed-now
sleep 1.5
shot 2-zoomed-later
expect 2-zoomed-later 149 600 $red "the vertical stroke"
expect 2-zoomed-later 209 600 $black "right of the vertical stroke"
expect 2-zoomed-later 59 600 $black "where a zoom about the mouse would put it"
expect 2-zoomed-later 400 245 $red "the horizontal stroke"
now=$(colours_in 1-zoomed-now)
later=$(colours_in 2-zoomed-later)
if [ "$later" -le $(( 2 * now )) ]; then
  echo "pad_navigation: right after the zoom $now colours, later $later: no filtered render followed" >&2
  fail=1
fi

# CTRL and two notches: 2 x 8 % of the 815 rows (a scroll bar takes 17).
xdotool keydown ctrl
for _ in 1 2; do xdotool click 5; sleep 0.05; done
xdotool keyup ctrl
sleep 0.5
shot 3-scrolled
expect 3-scrolled 400 115 $red "the horizontal stroke, 130 rows up"
expect 3-scrolled 400 245 $black "where the horizontal stroke was"
expect 3-scrolled 149 600 $red "the vertical stroke, not moved sideways"

if [ $fail -ne 0 ]; then
  echo "pad_navigation: FAILED (screenshots in $out)" >&2
  exit 1
fi
echo "pad_navigation: passed ($now colours right after the zoom, $later once filtered; screenshots in $out)"
