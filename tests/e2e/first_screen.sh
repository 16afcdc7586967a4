# The first screen: the window's place and frame, a valid stage with both
# movers at their start cells and the panel, the window coming back when
# moved, and a clean close.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
tmp=$(mktemp -d)
trap 'kill -CONT $GAME_PID 2>/dev/null || true; kill $GAME_PID 2>/dev/null || true; rm -rf "$tmp"' EXIT

# Shown centred, the window moves to its place at its first paint, before
# the first tick (600 ms after start): freeze the game once it is there with
# its panel drawn, so the screenshot shows the start cells. The tick runs on
# the wall clock, so a machine slow enough to show the window only just
# before it can lose that race: the mantis has then left its start cell, and
# a fresh game is started (at most three times). A creature away from its
# start cell with the mantis still on its own is a fault all the same.
capture_first_screen() {
  GAME_STDERR=$tmp/stderr start_game
  for _ in $(seq 200); do
    read -r fx fy fw fh < <(frame_geometry)
    if [ "$fx $fy $fw $fh" = "100 100 800 518" ]; then
      kill -STOP "$GAME_PID"
      read -r cx cy cw ch < <(client_geometry)
      shoot "$tmp/first.png"
      [ "$(count_colour "$tmp/first.png" $((cx + 650)) $((cy + 200)) 100 25 white)" -gt 0 ] && return 0
      kill -CONT "$GAME_PID"
    fi
    sleep 0.02
  done
  fail "outer frame at $fx $fy $fw $fh, not 100 100 800 518"
}
for attempt in 1 2 3; do
  capture_first_screen
  convert "$tmp/first.png" -crop "640x480+$cx+$cy" +repage ppm:- | "$READSCREEN" > "$tmp/field"
  grep -qx 'mantis 18 13 KAMAKIRI1' "$tmp/field" && break
  [ "$attempt" = 3 ] && break
  echo "attempt $attempt: the first tick came before the first screen was caught; starting again"
  kill -CONT "$GAME_PID"; kill "$GAME_PID"; wait "$GAME_PID" 2>/dev/null || true
done
cat "$tmp/field"
grep -qx 'creature 1 1 POMURU2' "$tmp/field" || fail "the creature is not at (1, 1) facing right"
grep -qx 'mantis 18 13 KAMAKIRI1' "$tmp/field" || fail "the mantis is not at (18, 13) facing left"
rows=$(head -n 15 "$tmp/field")
[ "$(sed -n 1p <<<"$rows")" = "####################" ] || fail "top wall"
[ "$(sed -n 15p <<<"$rows")" = "####################" ] || fail "bottom wall"
grep -q '?' <<<"$rows" && fail "a cell shows something that is no picture"
for y in 2 3 4 5 6 7 8 9 10 11 12 13 14; do
  row=$(sed -n "${y}p" <<<"$rows")
  [ "${row:0:1}${row:19:1}" = "##" ] || fail "side walls on row $((y - 1))"
done
# The panel: title, credit and score in white on black, from x 650.
for top in 100 150 200; do
  [ "$(count_colour "$tmp/first.png" $((cx + 650)) $((cy + top)) 150 25 white)" -gt 20 ] || fail "no text at y $top"
done
[ "$(count_colour "$tmp/first.png" $((cx + 640)) "$cy" 10 "$ch" white)" -eq 0 ] || fail "text left of x 650"
kill -CONT "$GAME_PID"

# Moved away, the window is back at the next redraw (the next tick at the latest).
xdotool windowmove "$GAME_WID" 400 300
back=
for _ in $(seq 40); do
  sleep 0.05
  read -r fx fy fw fh < <(frame_geometry)
  [ "$fx $fy $fw $fh" = "100 100 800 518" ] && { back=1; break; }
done
[ -n "$back" ] || fail "the window stayed at $fx $fy after being moved"

# Closed as the frame's close button does, the game ends with status 0.
close_cleanly
echo "first screen OK"
