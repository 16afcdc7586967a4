# The game on SDL's Wayland driver with the output at a scale above 1 (under
# tests/with-display --screen WxH --scale N --wm weston, sway or
# kwin_wayland): BLOCK is the game's pixel on the screen, the output's scale
# taken to the nearest whole one (150 % and 175 % give 2, 125 % gives 1,
# 200 % gives 2); CLIENT the client's size in the output's own pixels, the
# game's 800 × 518 × BLOCK where the points hold them whole (at 150 % 1068 ×
# 692 points, 1602 × 1038 pixels; 1600 × 960 inside the frame where SDL draws
# one itself with libdecor, as on weston). The playfield is every cell a
# picture of the game's at BLOCK and every pixel an exact BLOCK × BLOCK block
# although the environment asks SDL for smoothing, in the window, full screen
# and in a box; without a word on stderr.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
known_stage  # a stage's end on cue (bring_up_box)
tmp=$(mktemp -d)
trap 'kill $GAME_PID 2>/dev/null || true; rm -rf "$tmp"' EXIT
shots=${SHOTS:-$tmp}
[ -n "${WAYLAND_DISPLAY:-}" ] || fail "run under tests/with-display --wm weston, sway or kwin_wayland"
S=${BLOCK:?} cw=${CLIENT%x*} ch=${CLIENT#*x}
name=${SCALE_NAME:-$WINDOW_MANAGER}
read -r W H < <(xdpyinfo | sed -n 's/.*dimensions: *\([0-9]*\)x\([0-9]*\) pixels.*/\1 \2/p')

# weston draws no frame: under libdecor's the client is the game's 480 rows.
[ "$WINDOW_MANAGER" = weston ] && ldconfig -p | grep 'libdecor-0\.so\.0 ' >/dev/null &&
  ch=$((480 * S))  # all of it read: no SIGPIPE under pipefail

GAME_WID=  # no X window: the screen is read instead
xdotool mousemove $((W - 1)) $((H - 1))  # weston's pointer, off the screen's picture
# At 1 a pixel is a block of its own: nothing to count there (the cells,
# read as pictures, show it crisp).
expect_blocks() {
  [ "$S" -gt 1 ] || return 0
  local uneven; uneven=$(uneven_blocks "$1" "$2" "$3" "$4" "$5" "$S")
  [ "$uneven" = 0 ] || fail "$name, $6: $uneven pixels are not in $S × $S blocks of one colour"
}

(unset DISPLAY; SDL_VIDEODRIVER=wayland SDL_RENDER_SCALE_QUALITY=linear exec "$POMURU") 2>"$tmp/stderr" &
GAME_PID=$!
GAME_STDERR=$tmp/stderr
pw=$((640 * S)) ph=$((480 * S))
wait_for 'shoot "$tmp/now.png"; [ "$(playfield_box "$tmp/now.png" | cut -d" " -f1-2)" = "$pw $ph" ]' 20 ||
  fail "$name: no playfield of $pw × $ph: $(playfield_box "$tmp/now.png")"
read -r _ _ wx wy < <(playfield_box "$tmp/now.png"; echo)
cp "$tmp/now.png" "$shots/$name-first.png"
convert "$tmp/now.png" -crop "${pw}x$ph+$wx+$wy" +repage ppm:- | "$READSCREEN" --scale "$S" > "$tmp/field"
grep -q '^creature ' "$tmp/field" && grep -q '^mantis ' "$tmp/field" && ! grep -q '?' <(head -n 15 "$tmp/field") ||
  { cat "$tmp/field"; fail "$name, first screen: not every cell a picture of the game's at $S × $S"; }
expect_blocks "$tmp/now.png" "$wx" "$wy" $((800 * S)) $((ch / S * S)) "first screen"
# The client ends where its pixels end: its last column and row are the
# panel's black, the next ones are not.
column() { count_colour "$tmp/now.png" "$1" "$wy" 1 "$ch" black; }
row() { count_colour "$tmp/now.png" $((wx + 650 * S)) "$1" $((150 * S)) 1 black; }
if [ "$WINDOW_MANAGER" = kwin_wayland ]; then
  # KWin's desktop is as black as the panel: the client is as wide as the
  # title bar's last row, and its height is not seen.
  bar=$(count_colour "$tmp/now.png" "$wx" $((wy - 1)) $((cw + 8)) 1 '#EFF0F1')
  [ "$bar" = "$cw" ] || fail "$name: the window is not $cw wide: its title bar is $bar"
else
  [ "$(column $((wx + cw - 1)))" = "$ch" ] && [ "$(column $((wx + cw)))" -lt "$ch" ] &&
    [ "$(row $((wy + ch - 1)))" = $((150 * S)) ] && [ "$(row $((wy + ch)))" -lt $((150 * S)) ] ||
    fail "$name: the window is not $cw × $ch: columns $(column $((wx + cw - 1))), $(column $((wx + cw)));" \
      "rows $(row $((wy + ch - 1))), $(row $((wy + ch)))"
fi
colours=$(convert "$tmp/now.png" -crop "64x64+$wx+$wy" +repage -format %k info:)
echo "[${SECONDS}s] $name: a window of $cw × $ch at $wx, $wy in $S × $S blocks, a brick of $colours colours"

# Full screen: laid out for the output's pixels ÷ S (FULL_CLIENT where the
# output's logical size, cut to whole points, holds fewer), the playfield
# four fifths of that width.
xdotool key alt+Return
full_client=${FULL_CLIENT:-${W}x$H}
fw=${full_client%x*} fh=${full_client#*x}
full="$(( (fw / S * 4 + 2) / 5 * S )) $((fh / S * S)) 0 0"
wait_for 'shoot "$tmp/now.png"; [ "$(playfield_box "$tmp/now.png")" = "$full" ]' 10 ||
  fail "$name, full screen: the playfield is at $(playfield_box "$tmp/now.png"), not $full"
cp "$tmp/now.png" "$shots/$name-full.png"
# But for the corners where weston may draw its pointer: the bottom right,
# where the move above put it, or the top left, where weston leaves it when
# that move came before it took the X server's pointer events (seen on a
# fast machine in most runs; no later move then reached it either).
expect_blocks "$tmp/now.png" 0 64 $(((W - 8) / S * S)) $(((H - 8 - 64) / S * S)) "full screen"
expect_blocks "$tmp/now.png" 64 0 $(((W - 8 - 64) / S * S)) 64 "full screen, its top rows"
echo "[${SECONDS}s] $name: full screen, the playfield $(playfield_box "$tmp/now.png"), $S × $S blocks"

xdotool key alt+Return
wait_for 'shoot "$tmp/now.png"; [ "$(playfield_box "$tmp/now.png" | cut -d" " -f1-2)" = "$pw $ph" ]' 10 ||
  fail "$name, back: no playfield of $pw × $ph"
# The box's white paper: far more white than the panel's texts.
white() { count_colour "$tmp/now.png" 0 0 "$W" "$H" white; }
bring_up_box 'shoot "$tmp/now.png"; [ "$(white)" -gt $((5000 * S * S)) ]'
sleep 0.3; shoot "$tmp/now.png"
cp "$tmp/now.png" "$shots/$name-box.png"
# Found by its button's blue outline, 88 × 26 game pixels: the band round it
# and the paper above as far as the text, all in blocks.
read -r kw kh kx ky <<<"$(convert "$tmp/now.png" -fill black +opaque '#0078D7' -fill white -opaque '#0078D7' \
  -format '%@' info: | sed 's/[x+]/ /g')"
[ "${kw}x$kh" = $((88 * S))x$((26 * S)) ] || fail "$name: the box's button is ${kw}x$kh, not $((88 * S))x$((26 * S))"
expect_blocks "$tmp/now.png" $((kx - 16 * S)) $((ky - 71 * S)) $((kw + 32 * S)) $((kh + 82 * S)) "the box"
# Its button answers a click in the output's pixels (sway and KWin follow
# the X pointer at once; weston may not have it yet, and takes Enter).
if [ "$WINDOW_MANAGER" = weston ]; then closed=Enter; xdotool key Return
else closed="a click"; xdotool mousemove --sync $((kx + kw / 2)) $((ky + kh / 2)) click 1
fi
wait_for 'shoot "$tmp/now.png"; [ "$(white)" -lt $((5000 * S * S)) ]' 5 || fail "$name: $closed did not close the box"
echo "[${SECONDS}s] $name: a box with its button ${kw}x$kh at $kx, $ky in $S × $S blocks; $closed closed it"

terminate_cleanly "($name)"
echo "[${SECONDS}s] $name: OK"
