# An outcome in the real program: on the known stage the creature is walked
# into the mantis's reach; a box with the outcome's Japanese text appears,
# the game stands still behind it, and Enter closes it and starts a new
# stage.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
known_stage  # a stage's end on cue (bring_up_box)
tmp=$(mktemp -d)
trap 'kill ${watcher:-} 2>/dev/null || true; kill -CONT $GAME_PID 2>/dev/null || true; kill $GAME_PID 2>/dev/null || true; rm -rf "$tmp"' EXIT

GAME_STDERR=$tmp/stderr start_game
focus_game
bring_up_box
box=$BOX
sleep 0.3
read -r bx by bw bh < <(client_geometry "$box")
shoot "$tmp/box.png"
convert "$tmp/box.png" -crop "${bw}x${bh}+$bx+$by" +repage "$tmp/box-only.png"
# Text and button are drawn: the box is neither blank nor one colour.
colours=$(convert "$tmp/box-only.png" -format '%k' info:)
[ "$colours" -gt 2 ] || fail "the box shows $colours colours: no text"
# Centred on the screen.
[ $(( (bx + bw / 2) - 960 )) -le 40 ] && [ $(( 960 - (bx + bw / 2) )) -le 40 ] || fail "box not centred: x $bx width $bw"

# The game stands still behind the box.
read_field "$tmp/a"; sleep 1.3; read_field "$tmp/b"
cmp -s "$tmp/a" "$tmp/b" || fail "the game moved while the box was open"

# Watched from before the Return (the watcher reads the game's window every
# few milliseconds): the first frame whose movers are not the ending stage's
# shows the new stage at its start cells, drawn at once, the next tick a
# whole interval away.
"$READSCREEN" --watch "$GAME_WID" 3 > "$tmp/frames" &
watcher=$!
xdotool windowfocus --sync "$box" 2>/dev/null || true
xdotool key Return
wait_for '[ -z "$(box_window)" ]' 5 || fail "Enter did not close the box"
wait "$watcher" || fail "the watcher failed"
awk '/^frame / {if (c != "" && m != "") print c "; " m; c = m = ""} /^creature / {c = $0} /^mantis / {m = $0}
     END {if (c != "" && m != "") print c "; " m}' "$tmp/frames" | uniq > "$tmp/movers"
ending="$(grep '^creature ' "$tmp/b"); $(grep '^mantis ' "$tmp/b")"
cat "$tmp/movers"
[ "$(grep -vxF "$ending" "$tmp/movers" | head -n 1)" = "creature 1 1 POMURU2; mantis 18 13 KAMAKIRI1" ] ||
  fail "after the box ($ending) no new stage at the start cells: $(head -n 3 "$tmp/movers" | tr '\n' '/')"
kill -0 "$GAME_PID" || fail "the game ended"
echo "outcome OK"
