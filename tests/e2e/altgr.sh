# AltGr is Alt: on layouts where the right Alt key is AltGr (ISO_Level3_Shift
# on a modifier of its own, as on German and French keyboards), AltGr+Enter
# switches to full screen and back, one switch a press; with a message box up
# it is Alt+Enter there too, and leaves the box open, which Enter then closes.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
known_stage  # a stage's end on cue (bring_up_box)
tmp=$(mktemp -d)
trap 'kill $GAME_PID 2>/dev/null || true; setxkbmap us; rm -rf "$tmp"' EXIT
altgr_enter() { xdotool keydown 108 key Return keyup 108; sleep 0.4; }  # 108: the right Alt key

for layout in de fr; do
  setxkbmap "$layout"
  [[ $(xmodmap -pm | grep '^mod5') == *ISO_Level3_Shift* ]] || fail "$layout: no AltGr on Mod5"
  [[ $(xmodmap -pke | grep '^keycode 108 ') == *ISO_Level3_Shift* ]] || fail "$layout: the right Alt key is not AltGr"
  GAME_STDERR=$tmp/stderr start_game
  focus_game
  # Early, before the mantis can come near.
  altgr_enter
  wait_for '[ "$(frame_geometry)" = "0 0 1920 1080" ]' 4 || fail "$layout: after AltGr+Enter the window is at $(frame_geometry)"
  altgr_enter
  wait_for '[ "$(frame_geometry)" = "100 100 800 518" ]' 4 || fail "$layout: after AltGr+Enter again the window is at $(frame_geometry)"
  echo "[${SECONDS}s] $layout: AltGr+Enter switched to full screen and back"

  bring_up_box
  xdotool windowfocus --sync "$BOX" 2>/dev/null || true
  altgr_enter
  sleep 0.6
  [ "$(box_window)" = "$BOX" ] || fail "$layout: AltGr+Enter closed the box"
  [ "$(frame_geometry)" = "100 100 800 518" ] || fail "$layout: AltGr+Enter in the box moved the game to $(frame_geometry)"
  xdotool key Return
  wait_for '[ -z "$(box_window)" ]' 5 || fail "$layout: Enter did not close the box"
  echo "[${SECONDS}s] $layout: AltGr+Enter left the box open, Enter closed it"
  close_cleanly
  [ ! -s "$tmp/stderr" ] || fail "$layout: the game wrote on stderr"
done
echo "[${SECONDS}s] OK"
