# Shared by the end-to-end scripts (sourced from the repository root).

# The pad to run: the path given, or the release build, built first.
#   e2e_pad "$@"   sets $pad
e2e_pad() {
  pad=${1:-build/release/vexilo-pad}
  if [ $# -eq 0 ]; then
    ./scripts/setup
    cmake --preset release >/dev/null
    cmake --build --preset release --target vexilo_pad
  fi
}

# Starts a virtual X server of 1280 x 1024 (or $E2E_SCREEN, WxH) and the pad
# on it (with the arguments given), its window moved to the top left; sets
# DISPLAY, $win and the window's $X and $Y. Both are stopped when the script
# exits.
e2e_start_pad_on_xvfb() {
  # A display number no other server holds (other runs may share the machine).
  local n=$((90 + RANDOM % 100))
  while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
  local display=:$n
  Xvfb "$display" -screen 0 "${E2E_SCREEN:-1280x1024}x24" -nolisten tcp &
  xvfb=$!
  trap 'kill "$pad_pid" "$xvfb" 2>/dev/null || true' EXIT
  export DISPLAY=$display
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

  "$pad" "$@" &
  pad_pid=$!
  win=$(xdotool search --sync --name "VexiloView Pointer Example" | head -1)
  xdotool windowmove --sync "$win" 0 0
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$win")"  # X, Y of the window
}

# The colour of pixel (x, y) of an image, as "r,g,b" (0..255).
#   e2e_colour_at FILE x y
e2e_colour_at() {
  convert "$1" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:
}
