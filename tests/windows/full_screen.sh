#!/usr/bin/env bash
# Alt+Enter under Wine: a borderless window over the whole monitor, the field
# stretched in the left four fifths and the panel beside it; Alt+Enter again
# brings the framed window back to its place.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
game_test
GAME_STDERR=$tmp/stderr start_game_slowly
focus_game

# Alt+Enter, then up to $2 seconds for the client area "$1".
switch_client() {
  for _ in 1 2 3; do
    close_box
    press alt+Return
    wait_for "[ \"\$(client_geometry)\" = '$1' ]" "$2" && return 0
    [ -n "$(box_window)" ] || break
  done
  fail "after Alt+Enter the client area is at $(client_geometry), not $1"
}
wait_for '[ "$(client_geometry)" = "103 122 794 493" ]' 10 || fail "the window never came to its place"
switch_client "0 0 1920 1080" 6
sleep 0.5
kill -STOP "$GAME_PID"; shoot "$tmp/full.png"; kill -CONT "$GAME_PID"
[ "$(count_colour "$tmp/full.png" 0 0 1536 46 red)" -gt 20000 ] || fail "no bricks along the top of the stretched field"
[ "$(count_colour "$tmp/full.png" 1536 0 10 1080 black)" -eq 10800 ] || fail "the panel's margin is not black"
[ "$(count_colour "$tmp/full.png" 1546 0 374 1080 white)" -gt 200 ] || fail "no texts in the full-screen panel"
[ -z "$(frame_extents)" ] || [ "$(frame_extents)" = "0 0 0 0" ] || fail "a frame round the full-screen window: $(frame_extents)"
if [ -n "${POMURU_SHOTS:-}" ]; then cp "$tmp/full.png" "$POMURU_SHOTS/full-screen.png"; fi
switch_client "103 122 794 493" 6
kill -STOP "$GAME_PID"; shoot "$tmp/back.png"; kill -CONT "$GAME_PID"
[ "$(count_colour "$tmp/back.png" 103 122 640 24 red)" -gt 8000 ] || fail "no bricks along the top of the field once back"
echo "full screen covered the monitor and the window came back to its place"
close_cleanly
