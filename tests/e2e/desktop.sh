# The game under a desktop's window manager (tests/with-display --wm NAME):
# the first screen in its frame at (100, 100), 800 × 518 (taller only where
# the frame would leave fewer than 480 rows), full screen with nothing of the
# desktop over it, back to the same frame with nothing of the full-screen
# picture left in the panel, and a message box whose frame is centred, whose
# caption is the game's and which Enter closes; all without a word on stderr.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
known_stage  # a stage's end on cue (bring_up_box)
tmp=$(mktemp -d)
trap 'kill -CONT $GAME_PID 2>/dev/null || true; kill $GAME_PID 2>/dev/null || true; rm -rf "$tmp"' EXIT
shots=${SHOTS:-$tmp}  # set SHOTS to keep the screenshots
wm=${WINDOW_MANAGER:?run under tests/with-display --wm NAME}

GAME_STDERR=$tmp/stderr start_game

# The frame once the window manager has put one round the window.
wait_for '[ "$(frame_extents | cut -d" " -f3)" -gt 0 ] 2>/dev/null' 10 || fail "$wm put no title bar on the window"
read -r l r t b < <(frame_extents)
windowed="100 100 $(( 640 + l + r > 800 ? 640 + l + r : 800 )) $(( 480 + t + b > 518 ? 480 + t + b : 518 ))"
wait_for "[ \"\$(frame_geometry)\" = '$windowed' ]" 10 || fail "first screen: frame at $(frame_geometry), not $windowed"
panel_drawn() {
  local x y; read -r x y _ < <(client_geometry); shoot "$tmp/panel.png"
  [ "$(count_colour "$tmp/panel.png" $((x + 650)) $((y + 200)) 100 25 white)" -gt 0 ]
}
wait_for panel_drawn 10 || fail "first screen: no score in the panel"
# A stage with both movers on it, every cell a picture of the game's.
stage_shown() {
  read_field "$tmp/field"
  grep -q '^creature ' "$tmp/field" && grep -q '^mantis ' "$tmp/field" && ! grep -q '?' <(head -n 15 "$tmp/field")
}
wait_for stage_shown 10 || { cat "$tmp/field"; fail "first screen: no stage with both movers"; }
cp "$tmp/field.png" "$shots/$wm-first.png"
# The desktop knows the window by its desktop entry's id.
class=$(xprop -id "$GAME_WID" WM_CLASS)
[ "$class" = 'WM_CLASS(STRING) = "io.github.pomuru_game.Pomuru", "io.github.pomuru_game.Pomuru"' ] || fail "$class"
echo "[${SECONDS}s] $wm: first screen in the frame $windowed (frame extents $l $r $t $b)"

# The dialog frame offers moving and closing only, as the window manager
# publishes it: no minimising, maximising or resizing. openbox and KWin keep
# minimising for every ordinary window whatever it asks (openbox draws a
# maximise button too, which does nothing).
offers_close_only() {
  local actions refused=(MINIMIZE MAXIMIZE_HORZ MAXIMIZE_VERT RESIZE) action
  case $wm in openbox | kwin_x11) refused=("${refused[@]:1}") ;; esac
  actions=$(xprop -id "$GAME_WID" _NET_WM_ALLOWED_ACTIONS)
  [[ $actions == *_NET_WM_ACTION_CLOSE* ]] || fail "$1: the frame cannot be closed ($actions)"
  for action in "${refused[@]}"; do
    [[ $actions == *_NET_WM_ACTION_$action* ]] && fail "$1: the frame offers $action ($actions)"
  done
  return 0
}
offers_close_only "first screen"

focus_game
switch_to "0 0 1920 1080" 10
[[ $(xprop -id "$GAME_WID" _NET_WM_STATE) == *_NET_WM_STATE_FULLSCREEN* ]] || fail "full screen without the full-screen state"
# Nothing of the desktop over the picture: the bottom wall, where task bars
# sit, is the same picture as the top wall; the panel's bottom is black.
sleep 0.5
kill -STOP "$GAME_PID"; shoot "$shots/$wm-full.png"; kill -CONT "$GAME_PID"
split=1536 row=72  # four fifths of 1920; one of the 15 rows of 1080
convert "$shots/$wm-full.png" -crop "${split}x$row+0+0" +repage "$tmp/top.png"
convert "$shots/$wm-full.png" -crop "${split}x$row+0+$((1080 - row))" +repage "$tmp/bottom.png"
differ=$(compare -metric AE "$tmp/top.png" "$tmp/bottom.png" null: 2>&1) || true
[ "$differ" = 0 ] || fail "full screen: $differ pixels of the bottom wall are not the game's"
blackless=$(( 1920 - split - 10 ))
[ "$(count_colour "$shots/$wm-full.png" $((split + 10)) $((1080 - row)) $blackless $row black)" = $((blackless * row)) ] ||
  fail "full screen: something over the panel's bottom"
echo "[${SECONDS}s] $wm: full screen covers the monitor, nothing of the desktop on it"

switch_to "$windowed" 10
[[ $(xprop -id "$GAME_WID" _NET_WM_STATE) == *_NET_WM_STATE_FULLSCREEN* ]] && fail "back in the window, still in the full-screen state"
sleep 0.7  # a tick: what the game draws now, not only the first picture
kill -STOP "$GAME_PID"
read -r cx cy cw ch < <(client_geometry)
shoot "$shots/$wm-back.png"
kill -CONT "$GAME_PID"
# Outside the playfield only the panel's white texts on black: not one
# coloured pixel, and nothing at all under the playfield.
coloured=$(convert "$shots/$wm-back.png" -crop "$((cw - 640))x$ch+$((cx + 640))+$cy" +repage -colorspace HSL \
  -channel G -separate +channel -threshold 2% -format '%[fx:int(mean*w*h+0.5)]' info:)
[ "$coloured" = 0 ] || fail "back in the window: $coloured coloured pixels in the panel"
if [ "$ch" -gt 480 ]; then
  below=$(( 640 * (ch - 480) ))
  [ "$(count_colour "$shots/$wm-back.png" "$cx" $((cy + 480)) 640 $((ch - 480)) black)" = $below ] ||
    fail "back in the window: something left under the playfield"
fi
offers_close_only "back in the window"
echo "[${SECONDS}s] $wm: back in the frame $windowed, panel clean"

focus_game  # a window manager may keep the focus elsewhere after the way back
bring_up_box
read -r bx by bw bh < <(frame_geometry "$BOX")
dx=$(( bx + bw / 2 - 960 )) dy=$(( by + bh / 2 - 540 ))
shoot "$shots/$wm-box.png"
[ "${dx#-}" -le 2 ] && [ "${dy#-}" -le 2 ] || fail "the box's frame is $dx, $dy off the centre ($bx $by $bw $bh)"
# The caption the box asks for; KWin shows any second window of one caption
# (dialogs too) with a number after it: say what the window manager shows.
caption=$(xprop -id "$BOX" _NET_WM_NAME | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p')
[ "$caption" = Pomuru ] || fail "the box's caption reads '$caption'"
shown=$(xprop -id "$BOX" _NET_WM_VISIBLE_NAME | sed -n 's/^_NET_WM_VISIBLE_NAME(UTF8_STRING) = "\(.*\)"$/\1/p')
[ -z "$shown" ] || echo "[${SECONDS}s] $wm: the box's caption is shown as '$shown'"
# Enter closes it as soon as it has the keyboard.
wait_for '[ "$(xdotool getwindowfocus 2>/dev/null)" = "$BOX" ]' 5 || fail "the box never got the keyboard"
xdotool key Return
wait_for '[ -z "$(box_window)" ]' 5 || fail "Enter did not close the box"
echo "[${SECONDS}s] $wm: box centred ($dx, $dy off), caption '$caption', closed by Enter"

close_cleanly
[ ! -s "$tmp/stderr" ] || fail "the game wrote on stderr"
echo "[${SECONDS}s] $wm: OK"
