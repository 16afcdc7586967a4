# Sourced by the benchmarks' scripts: the unchanged program with the present
# probe preloaded (SDL_AUDIODRIVER=dummy), on the display of its own the
# script runs under (tests/with-display).
#   start_probed_game BUILD_DIR NAME=FILE…
# starts it with the probe's records going to the files named (PRESENTS_OUT,
# SWITCH_OUT, KEYS_OUT, WAITS_OUT; see bench/present_probe.cpp) and sets
# `game` to its pid, then gives its window the keyboard with the pointer over
# it; fails when no window appears.
start_probed_game() {
  local build=$1 wid=
  shift
  env SDL_AUDIODRIVER=dummy "$@" LD_PRELOAD="$build/bench/libpresent_probe.so" "$build/app/pomuru" 2>/dev/null &
  game=$!
  for _ in $(seq 200); do
    wid=$(xdotool search --onlyvisible --name '^Pomuru$' 2>/dev/null | head -n 1) || true
    [ -n "$wid" ] && break
    sleep 0.05
  done
  [ -n "$wid" ] || { echo "no game window" >&2; return 1; }
  xdotool mousemove 500 300 windowfocus --sync "$wid"
}
