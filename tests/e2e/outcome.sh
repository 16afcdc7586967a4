# An outcome in the real program: the creature is walked back and forth,
# dropping through the holes, until the mantis catches it (or every fruit is
# eaten); a box with the outcome's Japanese text appears, the game stands
# still behind it, and Enter closes it and starts a new stage.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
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

close_box
sleep 0.2
read_field "$tmp/c"
grep -qx 'mantis 18 13 KAMAKIRI1' "$tmp/c" || grep -q '^mantis 1[67] 13' "$tmp/c" || fail "no new stage after the box"
kill -0 "$GAME_PID" || fail "the game ended"
echo "outcome OK"
