#!/usr/bin/env bash
# The pad at scale factors 1.5 and 2 (QT_SCALE_FACTOR) under a virtual X
# server, as a user with a HiDPI screen meets it. A mouse stroke on the canvas
# must be as thick on the screen as the brush is in canvas pixels (50), so one
# canvas pixel is one screen pixel, and lie under the path the mouse took.
# Screenshots: build/e2e/hidpi-<scale>.png, a zoom into the stroke's edge
# (hidpi-<scale>-zoom.png) and the window squeezed to its minimum size
# (hidpi-<scale>-min.png). Usage: tests/e2e/pad_hidpi.sh [path to vexilo-pad]
set -euo pipefail
cd "$(dirname "$0")/../.."

. tests/e2e/lib.sh
e2e_pad "$@"
out=build/e2e
mkdir -p "$out"
rm -f "$out"/hidpi-*.png

fail=0
for scale in 1.5 2; do
  # Each scale in a process of its own: the server and the pad end with it.
  (
    export QT_SCALE_FACTOR=$scale QT_QPA_PLATFORM=xcb  # on the X server, whatever the tests' platform
    E2E_SCREEN=2600x1800 e2e_start_pad_on_xvfb
    shot=$out/hidpi-$scale.png
    # xdotool moves the pointer in screen (device) pixels.
    y=$((Y + 300))
    xdotool mousemove --sync $((X + 100)) "$y" mousedown 1
    for x in $(seq 120 20 400); do xdotool mousemove --sync $((X + x)) "$y"; sleep 0.01; done
    xdotool mouseup 1
    sleep 0.5
    import -window root "$shot"
    convert "$shot" -crop 40x40+$((X + 240))+$((y - 40)) +repage -filter point -resize 800% "$out/hidpi-$scale-zoom.png"
    bad=0
    check() {  # dy from the stroke's centre, expected colour, what it means
      local got
      got=$(e2e_colour_at "$shot" $((X + 260)) $((y + $1)))
      [ "$got" = "$2" ] || { echo "pad_hidpi: at $scale, $1 px from the stroke is $got: $3" >&2; bad=1; }
    }
    check 0 255,0,0 "the stroke is not under the mouse"
    check -24 255,0,0 "the stroke is thinner than 50 screen pixels"
    check 23 255,0,0 "the stroke is thinner than 50 screen pixels"
    check -30 0,0,0 "the stroke is thicker than 50 screen pixels (canvas pixels scaled up)"
    check 30 0,0,0 "the stroke is thicker than 50 screen pixels (canvas pixels scaled up)"

    # Squeezed as far as it goes. There is no window manager to hold the
    # window to the minimum size the pad asks for, so it is sized to it as a
    # window manager would.
    read -r mw mh < <(xprop -id "$win" WM_NORMAL_HINTS | sed -n 's/.*minimum size: \([0-9]*\) by \([0-9]*\).*/\1 \2/p')
    [ -n "${mw:-}" ] || { echo "pad_hidpi: at $scale the window asks for no minimum size" >&2; exit 1; }
    xdotool windowsize --sync "$win" "$mw" "$mh"
    sleep 0.5
    eval "$(xdotool getwindowgeometry --shell "$win")"
    import -window root -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage "$out/hidpi-$scale-min.png"
    echo "pad_hidpi: at $scale the smallest window is ${WIDTH} x ${HEIGHT}"
    exit $bad
  ) || fail=1
done

if [ $fail -ne 0 ]; then
  echo "pad_hidpi: FAILED (screenshots in $out)" >&2
  exit 1
fi
echo "pad_hidpi: passed (screenshots in $out)"
