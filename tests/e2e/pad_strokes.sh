#!/usr/bin/env bash
# The pad as a user meets it, under a virtual X server: three mouse strokes
# on the canvas, Ctrl+Z three times, Ctrl+Y three times. After every step a
# screenshot is taken (build/e2e/*.png) and the pixels on the strokes' paths
# are read back: red strokes of 50 px on black, taken back one by one and
# brought back. Usage: tests/e2e/pad_strokes.sh [path to vexilo-pad]
set -euo pipefail
cd "$(dirname "$0")/../.."

. tests/e2e/lib.sh
e2e_pad "$@"
out=build/e2e
mkdir -p "$out"
rm -f "$out"/strokes-*.png

e2e_start_pad_on_xvfb

# Three horizontal strokes in the view (which fills the left of the window).
rows=(150 300 450)
stroke() {
  local y=$((Y + $1))
  xdotool mousemove --sync $((X + 100)) "$y" mousedown 1
  for x in $(seq 120 20 400); do xdotool mousemove --sync $((X + x)) "$y"; sleep 0.01; done
  xdotool mouseup 1
  sleep 0.3
}
shot() { import -window root "$out/strokes-$1.png"; }
# The colour at a point of the last screenshot, as "r,g,b".
colour_at() { e2e_colour_at "$out/strokes-$1.png" $(( X + $2 )) $(( Y + $3 )); }  # shot x y
fail=0
expect() {  # shot, row index, expected colour
  local got
  got=$(colour_at "$1" 260 "${rows[$2]}")
  if [ "$got" != "$3" ]; then
    echo "pad_strokes: $1: stroke $(( $2 + 1 )) is $got, expected $3" >&2
    fail=1
  fi
}
red=255,0,0
black=0,0,0

shot 0-blank
for i in 0 1 2; do expect 0-blank $i $black; done
for i in 0 1 2; do stroke "${rows[$i]}"; done
shot 1-three-strokes
for i in 0 1 2; do expect 1-three-strokes $i $red; done
# The stroke is 50 px high: 24 px above its centre is red, 30 px is black.
[ "$(colour_at 1-three-strokes 260 $(( rows[0] - 24 )))" = $red ] || { echo "pad_strokes: stroke thinner than 50 px" >&2; fail=1; }
[ "$(colour_at 1-three-strokes 260 $(( rows[0] - 30 )))" = $black ] || { echo "pad_strokes: stroke thicker than 50 px" >&2; fail=1; }

for n in 1 2 3; do
  xdotool key --clearmodifiers ctrl+z
  sleep 0.3
  shot "2-undo-$n"
  for i in 0 1 2; do
    if [ $i -lt $(( 3 - n )) ]; then expect "2-undo-$n" $i $red; else expect "2-undo-$n" $i $black; fi
  done
done
for n in 1 2 3; do
  xdotool key --clearmodifiers ctrl+y
  sleep 0.3
  shot "3-redo-$n"
  for i in 0 1 2; do
    if [ $i -lt $n ]; then expect "3-redo-$n" $i $red; else expect "3-redo-$n" $i $black; fi
  done
done

if [ $fail -ne 0 ]; then
  echo "pad_strokes: FAILED (screenshots in $out)" >&2
  exit 1
fi
echo "pad_strokes: passed (screenshots in $out)"
