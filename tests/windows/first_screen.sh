#!/usr/bin/env bash
# The first screen under Wine: the outer frame at (100, 100), 800 × 518, a
# valid stage with both movers at their start cells, the panel's texts, and
# a clean close (status 0).
set -euo pipefail
. "$(dirname "$0")/lib.sh"
game_test

# Wine keeps the Windows frame's metrics of its own (a 3-pixel border and a
# 19-pixel caption) whatever the window manager draws, so the outer frame
# the program placed at (100, 100), 800 × 518 holds the client area at
# (103, 122), 794 × 493 on the screen.
client_wanted="103 122 794 493"
# Frozen once it stands at its place with its panel drawn, before the first
# tick moves the mantis (as the desktop tests do; five tries on a slow start).
for attempt in 1 2 3 4 5; do
  GAME_STDERR=$tmp/stderr start_game_slowly
  placed=
  for _ in $(seq 200); do
    read -r cx cy cw ch < <(client_geometry)
    if [ "$cx $cy $cw $ch" = "$client_wanted" ]; then
      kill -STOP "$GAME_PID"
      shoot "$tmp/first.png"
      [ "$(count_colour "$tmp/first.png" $((cx + 650)) $((cy + 200)) 100 25 white)" -gt 0 ] && { placed=1; break; }
      kill -CONT "$GAME_PID"
    fi
    sleep 0.02
  done
  [ -n "$placed" ] || fail "client area at $cx $cy $cw $ch, not $client_wanted"
  convert "$tmp/first.png" -crop "640x480+$cx+$cy" +repage ppm:- | "$READSCREEN" > "$tmp/field"
  grep -qx 'mantis 18 13 KAMAKIRI1' "$tmp/field" && break
  [ "$attempt" = 5 ] && break
  echo "attempt $attempt: the first tick came before the first screen was caught; starting again"
  kill -CONT "$GAME_PID"; kill "$GAME_PID"; wait "$GAME_PID" 2>/dev/null || true
done
cat "$tmp/field"
echo "client $cx $cy $cw $ch"
grep -qx 'creature 1 1 POMURU2' "$tmp/field" || fail "the creature is not at (1, 1) facing right"
grep -qx 'mantis 18 13 KAMAKIRI1' "$tmp/field" || fail "the mantis is not at (18, 13) facing left"
rows=$(head -n 15 "$tmp/field")
[ "$(sed -n 1p <<<"$rows")" = "####################" ] || fail "top wall"
[ "$(sed -n 15p <<<"$rows")" = "####################" ] || fail "bottom wall"
grep -q '?' <<<"$rows" && fail "a cell shows something that is no picture"
# The panel: title, credit and score in white on black, right of the field.
for band in "95 40" "145 30" "195 30"; do
  read -r top height <<<"$band"
  [ "$(count_colour "$tmp/first.png" $((cx + 650)) $((cy + top)) 140 "$height" white)" -gt 20 ] ||
    fail "no white text in the panel at rows $top+$height"
done
[ "$(count_colour "$tmp/first.png" $((cx + 640)) $((cy + 240)) $((cw - 640)) 240 black)" -eq $(( (cw - 640) * 240 )) ] ||
  fail "the panel below the score is not black"
kill -CONT "$GAME_PID"
if [ -n "${POMURU_SHOTS:-}" ]; then cp "$tmp/first.png" "$POMURU_SHOTS/windowed.png"; fi
close_cleanly
echo "first screen and frame as designed; closed with status 0"
