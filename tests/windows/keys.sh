#!/usr/bin/env bash
# Keys under Wine: Left and Right turn the creature (even against a wall) and
# walk it, as WM_KEYDOWN brings them.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
game_test
GAME_STDERR=$tmp/stderr start_game_slowly
focus_game

# The creature at rest: the same cell in two readings a tick apart.
rest() {
  local before=
  for _ in $(seq 20); do
    read_field "$tmp/f"
    now=$(creature "$tmp/f")
    [ -n "$now" ] && [ "$now" = "$before" ] && return 0
    before=$now
    sleep 0.7
  done
  fail "the creature never came to rest"
}
rest
read -r x0 y0 _ <<<"$now"
press Left
read_field "$tmp/f"; read -r x1 y1 pic <<<"$(creature "$tmp/f")"
[ "$pic" = POMURU1 ] || fail "after Left the creature shows $pic, not POMURU1 (facing left)"
press Right
read_field "$tmp/f"; read -r x2 y2 pic <<<"$(creature "$tmp/f")"
[ "$pic" = POMURU2 ] || fail "after Right the creature shows $pic, not POMURU2 (facing right)"
rest
read -r xa ya _ <<<"$now"
press Right Right
rest
read -r xb yb _ <<<"$now"
[ "$xb $yb" != "$xa $ya" ] || fail "two presses of Right left the creature at ($xa, $ya)"
echo "from ($x0, $y0): Left turned it, Right turned it back, two Rights took it from ($xa, $ya) to ($xb, $yb)"
close_cleanly
