# The game on SDL's Wayland driver with the output at scale 2 (under
# tests/with-display --screen 3840x2160 --scale 2 --wm weston): the window's
# client 1600 × 1036 screen pixels (800 × 518 of the game's: Wayland shows
# no outer frame to place; 1600 × 960 inside the frame where SDL draws one
# itself with libdecor, as on weston), every pixel of the game's an exact 2 × 2 block
# although the environment asks SDL for smoothing, in the window, full
# screen and in a box; without a word on stderr.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
known_stage  # a stage's end on cue (bring_up_box)
tmp=$(mktemp -d)
trap 'kill $GAME_PID 2>/dev/null || true; rm -rf "$tmp"' EXIT
shots=${SHOTS:-$tmp}
[ -n "${WAYLAND_DISPLAY:-}" ] || fail "run under tests/with-display --wm weston"
read -r W H < <(xdpyinfo | sed -n 's/.*dimensions: *\([0-9]*\)x\([0-9]*\) pixels.*/\1 \2/p')

# The client's height in screen pixels: the game's 518 rows, or its 480
# under libdecor's frame.
ch=1036
ldconfig -p | grep 'libdecor-0\.so\.0 ' >/dev/null && ch=960  # all of it read: no SIGPIPE under pipefail

GAME_WID=  # no X window: the screen is read instead
xdotool mousemove $((W - 1)) $((H - 1))  # weston's pointer, off the screen's picture
expect_blocks() {
  local uneven; uneven=$(uneven_blocks "$1" "$2" "$3" "$4" "$5" 2)
  [ "$uneven" = 0 ] || fail "$6: $uneven pixels are not in 2 × 2 blocks of one colour"
}

(unset DISPLAY; SDL_VIDEODRIVER=wayland SDL_RENDER_SCALE_QUALITY=linear exec "$POMURU") 2>"$tmp/stderr" &
GAME_PID=$!
GAME_STDERR=$tmp/stderr
wait_for 'shoot "$tmp/now.png"; [ "$(playfield_box "$tmp/now.png" | cut -d" " -f1-2)" = "1280 960" ]' 20 ||
  fail "no playfield of 1280 × 960: $(playfield_box "$tmp/now.png")"
read -r _ _ wx wy < <(playfield_box "$tmp/now.png"; echo)
cp "$tmp/now.png" "$shots/weston-2x-first.png"
convert "$tmp/now.png" -crop "1280x960+$wx+$wy" +repage ppm:- | "$READSCREEN" --scale 2 > "$tmp/field"
grep -q '^creature ' "$tmp/field" && grep -q '^mantis ' "$tmp/field" && ! grep -q '?' <(head -n 15 "$tmp/field") ||
  { cat "$tmp/field"; fail "first screen: not every cell a picture of the game's at 2 × 2"; }
expect_blocks "$tmp/now.png" "$wx" "$wy" 1600 "$ch" "first screen"
# The client ends where the game's pixels end: its last column and row are
# the panel's black, the next ones are not.
column() { count_colour "$tmp/now.png" "$1" "$wy" 1 "$ch" black; }
row() { count_colour "$tmp/now.png" $((wx + 1300)) "$1" 300 1 black; }
[ "$(column $((wx + 1599)))" = "$ch" ] && [ "$(column $((wx + 1600)))" -lt "$ch" ] &&
  [ "$(row $((wy + ch - 1)))" = 300 ] && [ "$(row $((wy + ch)))" -lt 300 ] ||
  fail "the window is not 1600 × $ch: columns $(column $((wx + 1599))), $(column $((wx + 1600)));" \
    "rows $(row $((wy + ch - 1))), $(row $((wy + ch)))"
colours=$(convert "$tmp/now.png" -crop "64x64+$wx+$wy" +repage -format %k info:)
echo "[${SECONDS}s] weston at 2: a window of 1600 × $ch at $wx, $wy in 2 × 2 blocks, a brick of $colours colours"

xdotool key alt+Return
wait_for 'shoot "$tmp/now.png"; [ "$(playfield_box "$tmp/now.png")" = "$(( (W / 2 * 4 + 2) / 5 * 2 )) $H 0 0" ]' 10 ||
  fail "full screen: the playfield is at $(playfield_box "$tmp/now.png")"
cp "$tmp/now.png" "$shots/weston-2x-full.png"
# But for the corners where weston may draw its pointer: the bottom right,
# where the move above put it, or the top left, where weston leaves it when
# that move came before it took the X server's pointer events (seen on a
# fast machine in most runs; no later move then reached it either).
expect_blocks "$tmp/now.png" 0 64 $((W - 8)) $((H - 8 - 64)) "full screen"
expect_blocks "$tmp/now.png" 64 0 $((W - 8 - 64)) 64 "full screen, its top rows"
echo "[${SECONDS}s] weston at 2: full screen, the playfield $(playfield_box "$tmp/now.png"), 2 × 2 blocks"

xdotool key alt+Return
wait_for 'shoot "$tmp/now.png"; [ "$(playfield_box "$tmp/now.png" | cut -d" " -f1-2)" = "1280 960" ]' 10 ||
  fail "back: no playfield of 1280 × 960"
# The box's white paper: far more white than the panel's texts.
white() { count_colour "$tmp/now.png" 0 0 "$W" "$H" white; }
bring_up_box 'shoot "$tmp/now.png"; [ "$(white)" -gt 20000 ]'
sleep 0.3; shoot "$tmp/now.png"
cp "$tmp/now.png" "$shots/weston-2x-box.png"
# Found by its button's blue outline, twice 88 × 26: the band round it and
# the paper above as far as the text, all in blocks.
read -r kw kh kx ky <<<"$(convert "$tmp/now.png" -fill black +opaque '#0078D7' -fill white -opaque '#0078D7' \
  -format '%@' info: | sed 's/[x+]/ /g')"
[ "${kw}x$kh" = 176x52 ] || fail "the box's button is ${kw}x$kh, not 176x52"
expect_blocks "$tmp/now.png" $((kx - 32)) $((ky - 22 - 120)) $((kw + 64)) $((kh + 44 + 120)) "the box"
xdotool key Return
wait_for 'shoot "$tmp/now.png"; [ "$(white)" -lt 20000 ]' 5 || fail "Enter did not close the box"
echo "[${SECONDS}s] weston at 2: a box with its button ${kw}x$kh at $kx, $ky in 2 × 2 blocks; Enter closed it"

kill -TERM "$GAME_PID"
await_exit 10
[ "$STATUS" = 0 ] || fail "SIGTERM: exit status $STATUS"
[ ! -s "$tmp/stderr" ] || fail "the game wrote on stderr"
echo "[${SECONDS}s] weston at 2: OK"
