#!/usr/bin/env bash
# The pad on a Wayland compositor: a headless compositor (weston, drawing
# into memory) is started on its own socket, the pad connects with Qt's
# Wayland platform plugin, and a screenshot of the compositor's output
# (build/e2e/wayland.png) must show the first frame: the black canvas of the
# view and the panel beside it. Usage: tests/e2e/pad_wayland.sh [path to vexilo-pad]
set -euo pipefail
cd "$(dirname "$0")/../.."

. tests/e2e/lib.sh
e2e_pad "$@"
pad=$(realpath "$pad")
out=$(realpath -m build/e2e)
mkdir -p "$out"
rm -f "$out"/wayland.png

# The compositor's socket and the screenshot land in a private runtime folder.
runtime=$(mktemp -d)
chmod 700 "$runtime"
pad_pid=
weston_pid=
trap 'kill $pad_pid $weston_pid 2>/dev/null || true; rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR=$runtime
socket=vexilo-wayland-$$
weston --backend=headless-backend.so --use-pixman --debug --idle-time=0 \
  --socket="$socket" --width=1280 --height=1024 >"$runtime/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 100); do [ -S "$runtime/$socket" ] && break; sleep 0.1; done
[ -S "$runtime/$socket" ] || { cat "$runtime/weston.log" >&2; echo "pad_wayland: no compositor" >&2; exit 1; }

export WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland
unset DISPLAY
"$pad" >"$runtime/pad.log" 2>&1 &
pad_pid=$!

# The first frame: wait until the screenshot holds the canvas (616 x 832
# black pixels at least) or the pad has gone.
canvas=$((616 * 832))
black=0
for _ in $(seq 60); do
  sleep 0.5
  kill -0 "$pad_pid" 2>/dev/null || break
  rm -f "$runtime"/wayland-screenshot-*.png
  (cd "$runtime" && weston-screenshooter >/dev/null 2>&1) || continue
  shot=$(ls "$runtime"/wayland-screenshot-*.png 2>/dev/null | head -n 1)
  [ -n "$shot" ] || continue
  cp "$shot" "$out/wayland.png"
  black=$(convert "$shot" -fill white +opaque black -format '%[fx:int(w*h*(1-mean)+0.5)]' info:)
  [ "$black" -ge "$canvas" ] && break
done

if ! kill -0 "$pad_pid" 2>/dev/null; then
  cat "$runtime/pad.log" >&2
  echo "pad_wayland: the pad did not keep running on the Wayland platform" >&2
  exit 1
fi
if [ "$black" -lt "$canvas" ]; then
  cat "$runtime/pad.log" >&2
  echo "pad_wayland: no first frame: $black black pixels on screen, the canvas has $canvas" >&2
  exit 1
fi
echo "pad_wayland: the pad draws on Wayland ($out/wayland.png)"
