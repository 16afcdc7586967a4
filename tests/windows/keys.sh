#!/usr/bin/env bash
# Keys under Wine, as WM_KEYDOWN brings them, on the known stage (the
# creature falls to rest at (1, 11), where the mantis cannot reach it while
# it keeps to columns 1 and 2): Left against the wall turns the creature,
# Right turns it and walks it, Left walks it back.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
game_test
known_stage
GAME_STDERR=$tmp/stderr start_game_slowly
focus_game

# True once the field shows the creature as "X Y PICTURE".
shows() { read_field "$tmp/f" && [ "$(creature "$tmp/f")" = "$1" ]; }
# KEY, then the creature must come to show "X Y PICTURE".
step() {
  xdotool key "$1"
  wait_for "shows '$2'" 10 || fail "after $1 the creature shows $(creature "$tmp/f"), not $2"
}
wait_for "shows '1 11 POMURU2'" 30 || fail "the creature did not come to rest at (1, 11): $(creature "$tmp/f")"
step Left "1 11 POMURU1"
step Right "2 11 POMURU2"
step Left "1 11 POMURU1"
echo "at rest at (1, 11): Left turned it against the wall, Right walked it to (2, 11), Left back"
close_cleanly
