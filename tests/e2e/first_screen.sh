# The first screen: the window's place and frame, a valid stage with both
# movers at their start cells and the panel, the window coming back when
# moved, and a clean close.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
tmp=$(mktemp -d)
trap 'kill ${watcher:-} 2>/dev/null || true; kill -CONT $GAME_PID 2>/dev/null || true; kill $GAME_PID 2>/dev/null || true; rm -rf "$tmp"' EXIT

# The first frame the window shows, seen by a watcher started before the
# game (it reads the window every few milliseconds): the first tick comes
# 600 ms after the game starts, so that frame is the start cells'.
"$READSCREEN" --watch Pomuru 1 > "$tmp/frames" &
watcher=$!
GAME_STDERR=$tmp/stderr start_game
wait "$watcher" || fail "the watcher failed"
awk '/^(frame|samples) / {if (keep) exit; row = 0; next}
     ++row == 1 {keep = $0 == "####################"} keep' "$tmp/frames" > "$tmp/field"
[ -s "$tmp/field" ] || { cat "$tmp/frames"; fail "no frame with the playfield in the first second"; }
# Shown centred, the window moves to its place at its first paint.
wait_for '[ "$(frame_geometry)" = "100 100 800 518" ]' 5 || fail "outer frame at $(frame_geometry), not 100 100 800 518"
kill -STOP "$GAME_PID"
read -r cx cy cw ch < <(client_geometry)
shoot "$tmp/first.png"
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
