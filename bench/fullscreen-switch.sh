#!/usr/bin/env bash
# Alt+Enter to the first full-screen frame in the unchanged program, under a
# window manager on a display of its own (run under tests/with-display --wm):
# prints the time of each switch in ms, one a line, the first switch first.
#   bench/fullscreen-switch.sh BUILD_DIR [SWITCHES]
set -euo pipefail
. "$(dirname "$0")/probed-game.sh"
build=$1 switches=${2:-5}
out=$(mktemp)
trap 'kill ${game:-} 2>/dev/null || true; rm -f "$out"' EXIT
# A desktop's screen has been drawn all over before a game goes full screen
# (its wallpaper, other windows); a fresh virtual screen's memory is not, and
# the first full-screen picture would pay for the server's first write to
# each page of it.
xsetroot -solid '#203040'
start_probed_game "$build" SWITCH_OUT="$out"
sleep 0.5  # past the first frames
"$build/bench/fullscreen_switch" "$out" "$switches"
