# The game on SDL's Wayland driver with no X server of its own (under
# tests/with-display --wm weston, whose output shows on the X display the
# screenshots are taken of): the first screen, full screen over the whole
# output and back with a clean panel, a message box that Enter closes, and a
# clean end on SIGTERM, without a word on stderr. Wayland leaves the
# window's place to the compositor: only its size is checked.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
tmp=$(mktemp -d)
trap 'kill $GAME_PID 2>/dev/null || true; rm -rf "$tmp"' EXIT
shots=${SHOTS:-$tmp}
[ -n "${WAYLAND_DISPLAY:-}" ] || fail "run under tests/with-display --wm weston"

GAME_WID=  # no X window: the screen is read instead
xdotool mousemove 1900 540  # weston's pointer, off the window and the walls
sleep 0.3
shoot "$tmp/empty.png"
# What the game changed on the screen since $tmp/empty.png, below weston's
# own panel (its clock ticks) and left of the pointer, past the few levels
# by which weston's background differs between two shots: prints "width
# height x y".
changed() {
  shoot "$tmp/now.png"
  convert "$tmp/empty.png" "$tmp/now.png" -compose difference -composite -crop 1880x1040+0+40 +repage \
    -threshold 10% -format '%@' info: 2>/dev/null | sed 's/[x+]/ /g' | awk '{print $1, $2, $3, $4 + 40}'
}
white() { count_colour "$tmp/now.png" 0 0 1920 1080 white; }

(unset DISPLAY; SDL_VIDEODRIVER=wayland exec "$POMURU") 2>"$tmp/stderr" &
GAME_PID=$!
GAME_STDERR=$tmp/stderr
# The windowed layout: a client of 800 × 518 (Wayland shows no outer frame
# to measure), the playfield in its top left corner.
wait_for '[ "$(changed | cut -d" " -f1-2)" = "800 518" ]' 20 || fail "no window of 800 × 518: $(changed)"
read -r _ _ wx wy < <(changed)
cp "$tmp/now.png" "$shots/weston-first.png"
convert "$tmp/now.png" -crop "640x480+$wx+$wy" +repage ppm:- | "$READSCREEN" > "$tmp/field"
grep -q '^creature ' "$tmp/field" && grep -q '^mantis ' "$tmp/field" || { cat "$tmp/field"; fail "first screen: no movers"; }
echo "[${SECONDS}s] weston: first screen, a window of 800 × 518 at $wx, $wy"

xdotool key alt+Return
# Full screen: the whole output is the game's, the bottom wall the same
# picture as the top one (weston's panel would sit on the top one), past the
# corner where weston may draw its pointer before it has moved.
full() {
  shoot "$tmp/now.png"
  convert "$tmp/now.png" -crop 1496x72+40+0 +repage "$tmp/top.png"
  convert "$tmp/now.png" -crop 1496x72+40+1008 +repage "$tmp/bottom.png"
  [ "$(compare -metric AE "$tmp/top.png" "$tmp/bottom.png" null: 2>&1)" = 0 ]
}
wait_for full 10 || fail "full screen does not cover the output"
cp "$tmp/now.png" "$shots/weston-full.png"
echo "[${SECONDS}s] weston: full screen covers the output"

xdotool key alt+Return
wait_for '[ "$(changed | cut -d" " -f1-2)" = "800 518" ]' 10 || fail "back: no window of 800 × 518: $(changed)"
sleep 0.7  # a tick: what the game draws now, not only the first picture
read -r _ _ wx wy < <(changed)
cp "$tmp/now.png" "$shots/weston-back.png"
coloured=$(convert "$tmp/now.png" -crop "160x518+$((wx + 640))+$wy" +repage -colorspace HSL \
  -channel G -separate +channel -threshold 2% -format '%[fx:int(mean*w*h+0.5)]' info:)
[ "$coloured" = 0 ] || fail "back in the window: $coloured coloured pixels in the panel"
[ "$(count_colour "$tmp/now.png" "$wx" $((wy + 480)) 640 38 black)" = $((640 * 38)) ] ||
  fail "back in the window: something left under the playfield"
echo "[${SECONDS}s] weston: back in a window of 800 × 518, panel clean"

# The box's white paper: far more white than the panel's texts.
bring_up_box 'shoot "$tmp/now.png"; [ "$(white)" -gt 5000 ]'
cp "$tmp/now.png" "$shots/weston-box.png"
xdotool key Return
wait_for 'shoot "$tmp/now.png"; [ "$(white)" -lt 5000 ]' 5 || fail "Enter did not close the box"
echo "[${SECONDS}s] weston: a box came up and Enter closed it"

kill -TERM "$GAME_PID"
await_exit 10
[ "$STATUS" = 0 ] || fail "SIGTERM: exit status $STATUS"
[ ! -s "$tmp/stderr" ] || fail "the game wrote on stderr"
echo "[${SECONDS}s] weston: OK"
