# The game on Xwayland under weston at scale 2 (tests/with-display --screen
# 3840x2160 --scale 2 --xwayland --wm weston), with Xft.dpi: 192 published
# as a desktop at 200 % does: Xwayland's root is the output's logical size at
# 96 dpi and weston enlarges every X window itself, so the game keeps its
# 96-dpi sizes there (enlarged once, by weston, not twice), goes full screen
# over Xwayland's root and back, and closes cleanly, without a word on stderr.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
tmp=$(mktemp -d)
trap 'kill $GAME_PID 2>/dev/null || true; rm -rf "$tmp"' EXIT
shots=${SHOTS:-$tmp}
[ -n "${XWAYLAND_DISPLAY:-}" ] || fail "run under tests/with-display --xwayland --wm weston"
screen=$DISPLAY  # the screenshots are of weston's output
export DISPLAY=$XWAYLAND_DISPLAY
echo 'Xft.dpi: 192' | xrdb -merge
shown() { DISPLAY=$screen import -window root "$tmp/now.png"; }
# The playfield on the output, twice its size give or take the pixel weston's
# smoothing takes off each edge: "the box's width, height" must be near $1 $2.
enlarged_once() {
  local w h; read -r w h _ <<<"$(playfield_box "$tmp/now.png")"
  [ -n "$w" ] && [ $((w - $1)) -ge -4 ] && [ $((w - $1)) -le 0 ] && [ $((h - $2)) -ge -4 ] && [ $((h - $2)) -le 0 ]
}

GAME_STDERR=$tmp/stderr start_game
wait_for '[ "$(client_geometry | cut -d" " -f3-4)" = "800 518" ]' 10 ||
  fail "the window is $(client_geometry | cut -d" " -f3-4), not 800 × 518 as at 96 dpi"
wait_for 'shown; enlarged_once 1280 960' 10 || fail "the playfield shows at $(playfield_box "$tmp/now.png"), not about 1280 × 960"
cp "$tmp/now.png" "$shots/xwayland-2x-first.png"
echo "[${SECONDS}s] xwayland: a window of 800 × 518, shown by weston at $(playfield_box "$tmp/now.png")"

focus_game
switch_to "0 0 1920 1080" 10
wait_for 'shown; enlarged_once 3072 2160' 10 || fail "full screen shows at $(playfield_box "$tmp/now.png"), not about 3072 × 2160"
cp "$tmp/now.png" "$shots/xwayland-2x-full.png"
close_box
press alt+Return
wait_for '[ "$(client_geometry | cut -d" " -f3-4)" = "800 518" ]' 10 || fail "back: the window is $(client_geometry)"
echo "[${SECONDS}s] xwayland: full screen over the 1920 × 1080 root and back"

close_cleanly
[ ! -s "$tmp/stderr" ] || fail "the game wrote on stderr"
echo "[${SECONDS}s] xwayland: OK"
