# Full screen on a desktop of two monitors of unequal widths (under
# tests/with-display --screen 3200x1080, with or without a window manager):
# two RandR 1.5 monitors on the one output of Xvfb (`xrandr --setmonitor`,
# one display to SDL), or, on Xorg's dummy driver (--xorg), two real outputs
# of unequal heights; or (--xorg --screen 1280x1024,1920x1080) two Xinerama
# heads, one display to SDL. In both arrangements, primary left and primary
# right (Xinerama: its first head left), the window at (100, 100) is on the
# left monitor: full screen covers that monitor and no more, the playfield
# stretched over round(0.8 · W) columns and the full height with the panel's
# texts right of it, and Alt+Enter brings the window back; a message box is
# centred on that monitor.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
known_stage  # a stage's end on cue (bring_up_box)
tmp=$(mktemp -d)
trap 'kill -CONT $GAME_PID 2>/dev/null || true; kill $GAME_PID 2>/dev/null || true; rm -rf "$tmp"' EXIT
shots=${SHOTS:-$tmp}  # set SHOTS to keep the screenshots
desk=${WINDOW_MANAGER:-nowm}

# Lays the monitors out; sets MONITOR to the left one's "x y width height".
kind=setmonitor
if ! xrandr --listmonitors >/dev/null 2>&1; then kind=xinerama
elif xrandr | grep -q '^DUMMY1 '; then kind=outputs; fi
arrange() {
  if [ $kind = xinerama ]; then
    [ "$(xdpyinfo -ext XINERAMA | grep -c 'head #')" = 2 ] || fail "not two Xinerama heads"
    MONITOR=$(xdpyinfo -ext XINERAMA | sed -n 's/^ *head #0: \([0-9]*\)x\([0-9]*\) @ \([0-9]*\),\([0-9]*\)$/\3 \4 \1 \2/p')
    return
  elif [ $kind = outputs ]; then
    # Real outputs: the dummy driver has modes only for the first one.
    xrandr --newmode left_1280x1024 109.00 1280 1368 1496 1712 1024 1027 1034 1063 -hsync +vsync 2>/dev/null || true
    xrandr --addmode DUMMY1 left_1280x1024 2>/dev/null || true
    case $1 in
      primary-left) xrandr --output DUMMY0 --mode 1920x1080 --pos 0x0 --primary \
                      --output DUMMY1 --mode left_1280x1024 --pos 1920x0
                    MONITOR="0 0 1920 1080" ;;
      primary-right) xrandr --output DUMMY1 --mode left_1280x1024 --pos 0x0 \
                       --output DUMMY0 --mode 1920x1080 --pos 1280x0 --primary
                     MONITOR="0 0 1280 1024" ;;
    esac
  else
    xrandr --delmonitor A >/dev/null 2>&1 || true
    xrandr --delmonitor B >/dev/null 2>&1 || true
    case $1 in
      primary-left) xrandr --setmonitor '*A' 1920/508x1080/286+0+0 screen >/dev/null
                    xrandr --setmonitor B 1280/339x1080/286+1920+0 none >/dev/null
                    MONITOR="0 0 1920 1080" ;;
      primary-right) xrandr --setmonitor A 1280/339x1080/286+0+0 none >/dev/null
                     xrandr --setmonitor '*B' 1920/508x1080/286+1280+0 screen >/dev/null
                     MONITOR="0 0 1280 1080" ;;
    esac
  fi
  [ "$(xrandr --listmonitors | head -n 1)" = "Monitors: 2" ] || fail "$1: $(xrandr --listmonitors)"
}

# The four walls of the full-screen playfield in $1 (the monitor's picture)
# are the windowed playfield's ($2, 640 × 480) stretched by nearest neighbour
# over split × H (a pixel's source is the one under its centre; ImageMagick's
# -sample takes the one just left of an exact half, so it is told a hair more
# than half): a layout for another width or height puts them elsewhere. The
# walls' insides are left out (the movers walk there).
walls_stretched() {
  local inside
  inside="rectangle $(( 32 * $3 / 640 - 1 )),$(( 32 * $4 / 480 - 1 )) $(( $3 - 32 * $3 / 640 )),$(( $4 - 32 * $4 / 480 ))"
  convert "$2" -define sample:offset=50.001 -sample "$3x$4!" -fill black -draw "$inside" "$tmp/expected.miff"
  convert "$1" -crop "$3x$4+0+0" +repage -fill black -draw "$inside" "$tmp/got.miff"
  differ=$(compare -metric AE "$tmp/expected.miff" "$tmp/got.miff" null: 2>&1) || true
  [ "$differ" = 0 ] || { echo "$differ pixels of the walls differ"; return 1; }
}

arrangements="primary-left primary-right"
[ $kind = xinerama ] && arrangements=first-head-left
for arrangement in $arrangements; do
  arrange $arrangement
  read -r mx my mw mh <<<"$MONITOR"
  GAME_STDERR=$tmp/stderr start_game
  # The window in its place at (100, 100), its frame around it.
  windowed=
  for _ in $(seq 200); do
    read -r l r t b < <(frame_extents) || l=
    if [ -n "$WINDOW_MANAGER" ] && [ -z "$l" ]; then sleep 0.05; continue; fi
    want="100 100 $(( 640 + ${l:-0} + ${r:-0} > 800 ? 640 + ${l:-0} + ${r:-0} : 800 ))"
    want="$want $(( 480 + ${t:-0} + ${b:-0} > 518 ? 480 + ${t:-0} + ${b:-0} : 518 ))"
    [ "$(frame_geometry)" = "$want" ] && { windowed=$want; break; }
    sleep 0.05
  done
  [ -n "$windowed" ] || fail "$arrangement: the window is at $(frame_geometry), not at (100, 100)"
  sleep 0.3
  kill -STOP "$GAME_PID"
  read -r cx cy _ < <(client_geometry)
  shoot "$tmp/window.png"
  kill -CONT "$GAME_PID"
  convert "$tmp/window.png" -crop "640x480+$cx+$cy" +repage "$tmp/field.png"

  focus_game
  switch_to "$MONITOR" 10
  sleep 0.5  # the window manager's answer and the redraw at its size
  kill -STOP "$GAME_PID"
  [ "$(frame_geometry)" = "$MONITOR" ] || fail "$arrangement: full screen at $(frame_geometry), not $MONITOR"
  shot=$shots/monitors-$kind-$desk-$arrangement.png
  shoot "$shot"
  kill -CONT "$GAME_PID"
  convert "$shot" -crop "${mw}x$mh+$mx+$my" +repage "$tmp/monitor.miff"
  split=$(( (8 * mw + 5) / 10 ))  # four fifths, a whole number for these widths
  walls_stretched "$tmp/monitor.miff" "$tmp/field.png" $split $mh ||
    fail "$arrangement: the playfield is not stretched over $split × $mh"
  # The panel: only white on black, and the title, credit and score in it.
  coloured=$(convert "$tmp/monitor.miff" -crop "$((mw - split))x$mh+$split+0" +repage -colorspace HSL \
    -channel G -separate +channel -threshold 2% -format '%[fx:int(mean*w*h+0.5)]' info:)
  [ "$coloured" = 0 ] || fail "$arrangement: $coloured coloured pixels in the panel"
  for band in "title 150 45" "credit 250 40" "score 300 35"; do
    read -r what top height <<<"$band"
    [ "$(count_colour "$tmp/monitor.miff" $((split + 10)) "$top" $((mw - split - 10)) "$height" white)" -gt 20 ] ||
      fail "$arrangement: no $what in the panel"
  done
  echo "[${SECONDS}s] $desk, $arrangement: full screen over $MONITOR, playfield $split × $mh, panel texts shown"

  switch_to "$windowed" 10
  # A box is centred on the window's monitor, not on the other one nor
  # across both: once, where SDL's one display spans both.
  if [ $kind = setmonitor ] && [ $arrangement = primary-right ] && [ -n "$WINDOW_MANAGER" ]; then
    focus_game
    bring_up_box
    read -r bx by bw bh < <(frame_geometry "$BOX")
    dx=$(( bx + bw / 2 - mx - mw / 2 )) dy=$(( by + bh / 2 - my - mh / 2 ))
    [ "${dx#-}" -le 2 ] && [ "${dy#-}" -le 2 ] || fail "the box's frame is $dx, $dy off the monitor's centre"
    wait_for '[ "$(xdotool getwindowfocus 2>/dev/null)" = "$BOX" ]' 5 || fail "the box never got the keyboard"
    xdotool key Return
    wait_for '[ -z "$(box_window)" ]' 5 || fail "Enter did not close the box"
    echo "[${SECONDS}s] $desk, $arrangement: the box centred on the monitor ($dx, $dy off)"
  fi
  close_cleanly
  # SDL itself says so on a server without RandR (Xinerama's).
  if grep -v '^Xlib:  extension "RANDR" missing on display' "$tmp/stderr" >"$tmp/said"; [ -s "$tmp/said" ]; then
    fail "the game wrote on stderr"
  fi
done
echo "[${SECONDS}s] $desk: OK"
