# The game on a desktop at scale 2 (tests/with-display --screen 3840x2160
# --dpi 192 --wm NAME): every one of its pixels an exact 2 × 2 block, the
# outer frame at (200, 200) and 1600 × 1036 (taller only where the frame
# would leave fewer than 960 rows), full screen over the whole monitor laid
# out as on a 1920 × 1080 one and enlarged, back to the same frame, and a
# message box enlarged the same way and centred; all without a word on stderr.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
known_stage  # a stage's end on cue (bring_up_box)
tmp=$(mktemp -d)
trap 'kill -CONT $GAME_PID 2>/dev/null || true; kill $GAME_PID 2>/dev/null || true; rm -rf "$tmp"' EXIT
shots=${SHOTS:-$tmp}  # set SHOTS to keep the screenshots
wm=${WINDOW_MANAGER:?run under tests/with-display --wm NAME}
read -r W H < <(xdpyinfo | sed -n 's/.*dimensions: *\([0-9]*\)x\([0-9]*\) pixels.*/\1 \2/p')

# A frozen screenshot of the game into $shots/$wm-2x-$1.png.
frozen_shot() { kill -STOP "$GAME_PID"; shoot "$shots/$wm-2x-$1.png"; kill -CONT "$GAME_PID"; }
# The client area's pixels, all whole 2 × 2 blocks.
expect_blocks() {
  local uneven; uneven=$(uneven_blocks "$1" "$2" "$3" "$4" "$5" 2)
  [ "$uneven" = 0 ] || fail "$6: $uneven pixels are not in 2 × 2 blocks of one colour"
}

GAME_STDERR=$tmp/stderr start_game
wait_for '[ "$(frame_extents | cut -d" " -f3)" -gt 0 ] 2>/dev/null' 10 || fail "$wm put no title bar on the window"
read -r l r t b < <(frame_extents)
windowed="200 200 $(( 1280 + l + r > 1600 ? 1280 + l + r : 1600 )) $(( 960 + t + b > 1036 ? 960 + t + b : 1036 ))"
wait_for "[ \"\$(frame_geometry)\" = '$windowed' ]" 10 || fail "first screen: frame at $(frame_geometry), not $windowed"
read -r cx cy cw ch < <(client_geometry)
# A stage with both movers, every cell one of the game's pictures at twice
# its size, pixel for pixel.
stage_shown() {
  frozen_shot first
  convert "$shots/$wm-2x-first.png" -crop "1280x960+$cx+$cy" +repage ppm:- | "$READSCREEN" --scale 2 > "$tmp/field"
  grep -q '^creature ' "$tmp/field" && grep -q '^mantis ' "$tmp/field" && ! grep -q '?' <(head -n 15 "$tmp/field")
}
wait_for stage_shown 10 || { cat "$tmp/field"; fail "first screen: no stage of whole 2 × 2 pictures"; }
client="${cw}x$ch+$cx+$cy"
[ "$(playfield_box "$shots/$wm-2x-first.png" "$client")" = "1280 960 0 0" ] ||
  fail "first screen: the playfield is at $(playfield_box "$shots/$wm-2x-first.png" "$client") in the client, not 1280 960 0 0"
expect_blocks "$shots/$wm-2x-first.png" "$cx" "$cy" $((cw / 2 * 2)) $((ch / 2 * 2)) "first screen"
# A brick as the picture has it: its few colours, none made by smoothing.
colours=$(convert "$shots/$wm-2x-first.png" -crop "64x64+$cx+$cy" +repage -format %k info:)
echo "[${SECONDS}s] $wm: frame $windowed (extents $l $r $t $b), client ${cw}x$ch, 2 × 2 blocks, a brick of $colours colours"

focus_game
switch_to "0 0 $W $H" 10
sleep 0.5
frozen_shot full
expect_blocks "$shots/$wm-2x-full.png" 0 0 "$W" "$H" "full screen"
# Laid out for the monitor's size in the game's pixels, then enlarged: the
# playfield round(0.8 · W/2) · 2 columns wide, the panel's texts from twice
# their place on a monitor of half the size.
split=$(( (W / 2 * 4 + 2) / 5 * 2 ))
[ "$(playfield_box "$shots/$wm-2x-full.png")" = "$split $H 0 0" ] ||
  fail "full screen: the playfield is at $(playfield_box "$shots/$wm-2x-full.png"), not $split $H 0 0"
read -r tw th tx ty <<<"$(convert "$shots/$wm-2x-full.png" -crop "$((W - split))x$H+$split+0" +repage -threshold 50% \
  -format '%@' info: | sed 's/[x+]/ /g')"
[ "$tx" -ge 20 ] && [ "$tx" -lt 40 ] && [ "$ty" -ge 300 ] && [ "$ty" -lt 340 ] ||
  fail "full screen: the panel's texts start at $((split + tx)), $ty, not at 2 × (split/2 + 10), 2 × 150"
echo "[${SECONDS}s] $wm: full screen $W × $H in 2 × 2 blocks, playfield $split columns, texts from $((split + tx)), $ty"

switch_to "$windowed" 10
sleep 0.7  # a tick: what the game draws now, not only the first picture
frozen_shot back
read -r cx cy cw ch < <(client_geometry)
expect_blocks "$shots/$wm-2x-back.png" "$cx" "$cy" $((cw / 2 * 2)) $((ch / 2 * 2)) "back in the window"
coloured=$(convert "$shots/$wm-2x-back.png" -crop "$((cw - 1280))x$ch+$((cx + 1280))+$cy" +repage -colorspace HSL \
  -channel G -separate +channel -threshold 2% -format '%[fx:int(mean*w*h+0.5)]' info:)
[ "$coloured" = 0 ] || fail "back in the window: $coloured coloured pixels in the panel"
echo "[${SECONDS}s] $wm: back in the frame $windowed, 2 × 2 blocks, panel clean"

focus_game
bring_up_box
read -r bx by bw bh < <(frame_geometry "$BOX")
read -r kx ky kw kh < <(client_geometry "$BOX")
shoot "$shots/$wm-2x-box.png"
dx=$(( bx + bw / 2 - W / 2 )) dy=$(( by + bh / 2 - H / 2 ))
[ "${dx#-}" -le 2 ] && [ "${dy#-}" -le 2 ] || fail "the box's frame is $dx, $dy off the centre ($bx $by $bw $bh)"
[ $((kw % 2)) = 0 ] && [ $((kh % 2)) = 0 ] && [ "$kw" -ge 480 ] || fail "the box is ${kw}x$kh, not enlarged twice"
expect_blocks "$shots/$wm-2x-box.png" "$kx" "$ky" "$kw" "$kh" "the box"
wait_for '[ "$(xdotool getwindowfocus 2>/dev/null)" = "$BOX" ]' 5 || fail "the box never got the keyboard"
# Its button answers a click in screen pixels: the middle of its band.
xdotool mousemove --sync $((kx + kw / 2)) $((ky + kh - 48)) click 1
wait_for '[ -z "$(box_window)" ]' 5 || fail "a click on the button did not close the box"
echo "[${SECONDS}s] $wm: box ${kw}x$kh in 2 × 2 blocks, centred ($dx, $dy off), closed by its button"

close_cleanly
[ ! -s "$tmp/stderr" ] || fail "the game wrote on stderr"
echo "[${SECONDS}s] $wm: OK at scale 2"
