#!/usr/bin/env bash
# The first screen under Wine: the outer frame at (100, 100), 800 × 518, the
# known stage from its start cells on, the panel's texts, and a clean close
# (status 0).
set -euo pipefail
. "$(dirname "$0")/lib.sh"
game_test

# Wine keeps the Windows frame's metrics of its own (a 3-pixel border and a
# 19-pixel caption) whatever the window manager draws, so the outer frame
# the program placed at (100, 100), 800 × 518 holds the client area at
# (103, 122), 794 × 493 on the screen.
client_wanted="103 122 794 493"
# Frozen once it stands at its place with its panel drawn. On the known
# stage the field shown must be the rules' after no more ticks than the
# time since the launch holds (Wine can show the window after the first
# tick: the clock starts with the form).
known_stage
launched=$(date +%s%N)
GAME_STDERR=$tmp/stderr start_game_slowly
placed=
for _ in $(seq 200); do
  read -r cx cy cw ch < <(client_geometry)
  if [ "$cx $cy $cw $ch" = "$client_wanted" ]; then
    kill -STOP "$GAME_PID"
    elapsed=$(( ($(date +%s%N) - launched) / 1000000 ))
    shoot "$tmp/first.png"
    [ "$(count_colour "$tmp/first.png" $((cx + 650)) $((cy + 200)) 100 25 white)" -gt 0 ] && { placed=1; break; }
    kill -CONT "$GAME_PID"
  fi
  sleep 0.02
done
[ -n "$placed" ] || fail "client area at $cx $cy $cw $ch, not $client_wanted"
convert "$tmp/first.png" -crop "640x480+$cx+$cy" +repage ppm:- | "$READSCREEN" > "$tmp/field"
cat "$tmp/field"
echo "client $cx $cy $cw $ch"
known_stage_first_field "$tmp/field" "$elapsed"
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
