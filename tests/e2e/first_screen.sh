# The first screen: the window's place and frame, the known stage with both
# movers at their start cells and the panel, the window coming back when
# moved, and a clean close.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
tmp=$(mktemp -d)
trap 'kill ${watcher:-} 2>/dev/null || true; kill -CONT $GAME_PID 2>/dev/null || true; kill $GAME_PID 2>/dev/null || true; rm -rf "$tmp"' EXIT

# On the known stage the rules' field after each tick is known
# (known_stage_field); the package's program, given as POMURU, plays stages
# of its own.
[ -z "${POMURU_KNOWN_STAGE:-}" ] || known_stage

# The first frame the window shows, seen by a watcher started before the
# game (it reads the window every few milliseconds). The clock starts with
# the window, so a loaded desktop may show it first a tick or more later:
# the frame must be the rules' field after no more whole ticks than the
# time since the launch holds, from the start cells on.
"$READSCREEN" --watch Pomuru 3 > "$tmp/frames" &
watcher=$!
GAME_STDERR=$tmp/stderr start_game
wait "$watcher" || fail "the watcher failed"
awk '/^(frame|samples) / {if (keep) exit; row = 0; at = $2; next}
     ++row == 1 {keep = $0 == "####################"; if (keep) print "at " at} keep' "$tmp/frames" > "$tmp/first"
[ -s "$tmp/first" ] || { cat "$tmp/frames"; fail "no frame with the playfield in the first 3 s"; }
sed 1d "$tmp/first" > "$tmp/field"
elapsed=$(( $(sed -n 's/^found //p' "$tmp/frames") + $(sed -n '1s/^at //p' "$tmp/first") ))
cat "$tmp/field"
if [ "$POMURU" = "${POMURU_KNOWN_STAGE:-}" ]; then
  known_stage_first_field "$tmp/field" "$elapsed"
else
  # Stages of its own: a frame shown before the first tick is the start cells'.
  [ "$elapsed" -lt 600 ] || fail "the first frame came $elapsed ms after the launch, after the first tick"
  grep -qx 'creature 1 1 POMURU2' "$tmp/field" || fail "the creature is not at (1, 1) facing right"
  grep -qx 'mantis 18 13 KAMAKIRI1' "$tmp/field" || fail "the mantis is not at (18, 13) facing left"
  echo "first frame $elapsed ms after the launch, at the start cells"
fi
# Shown centred, the window moves to its place at its first paint.
wait_for '[ "$(frame_geometry)" = "100 100 800 518" ]' 5 || fail "outer frame at $(frame_geometry), not 100 100 800 518"
kill -STOP "$GAME_PID"
read -r cx cy cw ch < <(client_geometry)
shoot "$tmp/first.png"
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
