#!/usr/bin/env bash
# Alt+Enter to the first full-screen frame in the unchanged program, under a
# window manager on a display of its own (run under tests/with-display --wm):
# prints the time of each switch in ms, one a line, the first switch first.
#   bench/fullscreen-switch.sh BUILD_DIR [SWITCHES]
set -euo pipefail
build=$1 switches=${2:-5}
out=$(mktemp)
SDL_AUDIODRIVER=dummy SWITCH_OUT=$out LD_PRELOAD="$build/bench/libswitch_probe.so" "$build/app/pomuru" 2>/dev/null &
game=$!
trap 'kill $game 2>/dev/null || true; rm -f "$out"' EXIT
wid=
for _ in $(seq 200); do
  wid=$(xdotool search --onlyvisible --name '^Pomuru$' 2>/dev/null | head -n 1) || true
  [ -n "$wid" ] && break
  sleep 0.05
done
[ -n "$wid" ] || { echo "no game window" >&2; exit 1; }
xdotool mousemove 100 100 windowfocus --sync "$wid"
sleep 0.5  # past the first frames
"$build/bench/fullscreen_switch" "$out" "$switches"
