#!/usr/bin/env bash
# The box under Wine: the mantis's capture brings up the system's box with
# the title as its caption, its text and one OK; Enter closes it, and the
# next stage follows and plays.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
game_test
known_stage
GAME_STDERR=$tmp/stderr start_game_slowly
focus_game
wait_for '[ "$(client_geometry)" = "103 122 794 493" ]' 10 || fail "the window never came to its place"

bring_up_box
sleep 0.5
read_field "$tmp/before"
[ "$(xprop -id "$BOX" WM_NAME | sed 's/.*= //')" = '"Pomuru"' ] || fail "the box's caption is $(xprop -id "$BOX" WM_NAME)"
read -r bx by bw bh < <(client_geometry "$BOX")
shoot "$tmp/box.png"
if [ -n "${POMURU_SHOTS:-}" ]; then cp "$tmp/box.png" "$POMURU_SHOTS/box.png"; fi
echo "box at $bx $by, $bw × $bh"
# Centred on the monitor (1920 × 1080), within a frame's width.
centre_x=$((bx + bw / 2)) centre_y=$((by + bh / 2))
[ $((centre_x - 960)) -le 8 ] && [ $((960 - centre_x)) -le 8 ] && [ $((centre_y - 540)) -le 20 ] &&
  [ $((540 - centre_y)) -le 20 ] || fail "the box's centre ($centre_x, $centre_y) is not the monitor's"
# Its text and the button's caption: dark pixels on the box's face.
dark=$(convert "$tmp/box.png" -crop "${bw}x${bh}+$bx+$by" +repage -colorspace gray -threshold 40% -negate \
  -format '%[fx:int(mean*w*h+0.5)]' info:)
[ "$dark" -gt 100 ] || fail "the box shows no text ($dark dark pixels)"

xdotool windowfocus --sync "$BOX" 2>/dev/null || true
xdotool key Return
wait_for '[ -z "$(box_window)" ]' 5 || fail "Enter did not close the box"
focus_game
sleep 0.3
read_field "$tmp/after"
[ "$(head -n 15 "$tmp/after")" != "$(head -n 15 "$tmp/before")" ] || fail "no new stage after the box"
grep -q '^mantis ' "$tmp/after" || fail "no mantis on the new stage"
sleep 2
read_field "$tmp/later"
[ "$(grep '^mantis ' "$tmp/later")" != "$(grep '^mantis ' "$tmp/after")" ] || fail "the mantis stands still on the new stage"
echo "Enter closed the box ($dark dark pixels of text) and the next stage plays"
close_cleanly
