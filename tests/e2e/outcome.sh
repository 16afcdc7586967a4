# An outcome in the real program: on the known stage the creature is walked
# into the mantis's reach; a box with the outcome's Japanese text appears,
# the game stands still behind it, and Enter closes it and starts a new
# stage.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
known_stage  # a stage's end on cue (bring_up_box)
tmp=$(mktemp -d)
trap 'kill -CONT $GAME_PID 2>/dev/null || true; kill $GAME_PID 2>/dev/null || true; rm -rf "$tmp"' EXIT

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

xdotool windowfocus --sync "$box" 2>/dev/null || true
xdotool key Return
wait_for '[ -z "$(box_window)" ]' 5 || fail "Enter did not close the box"
# A new stage: the creature back in the top left corner and the mantis in
# the bottom right one, each at most two ticks away. (The old stage ended
# with the two in one cell, or with every fruit eaten.)
new_stage() {
  read_field "$tmp/c"
  read -r cx cy _ < <(creature "$tmp/c") || return 1
  read -r mx my _ < <(sed -n 's/^mantis //p' "$tmp/c") || return 1
  [ "$cx" = 1 ] && [ "$cy" -le 3 ] && [ "$mx" -ge 16 ] && [ "$my" -ge 11 ]
}
wait_for new_stage 1 || { cat "$tmp/c"; fail "no new stage after the box"; }
kill -0 "$GAME_PID" || fail "the game ended"
echo "outcome OK"
