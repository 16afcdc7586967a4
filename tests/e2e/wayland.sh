# The game on a Wayland desktop (under tests/with-display --wm NAME for
# weston, mutter_wayland, kwin_wayland or sway, whose output shows on the X
# display the screenshots are taken of): natively on SDL's Wayland driver,
# and under sway through Xwayland too. Each time the first screen in a window
# of 800 × 518 that the desktop cannot make larger (800 × 480 inside the
# frame where SDL draws one itself), full screen over the whole
# output and back with a clean panel, a message box over the game and
# centred on it that Enter closes, and a clean end on SIGTERM, without a word
# on stderr. A Wayland client cannot place its windows, so the game is
# found on the screen by its playfield, the only pure red there, and the box
# by its button band.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
known_stage  # a stage's end on cue (bring_up_box)
tmp=$(mktemp -d)
trap 'kill $GAME_PID 2>/dev/null || true; rm -rf "$tmp"' EXIT
shots=${SHOTS:-$tmp}
wm=${WINDOW_MANAGER:?run under tests/with-display --wm NAME}
[ -n "${WAYLAND_DISPLAY:-}" ] || fail "run under tests/with-display --wm with a Wayland compositor"
app_id=io.github.pomuru_game.Pomuru  # the desktop entry's

GAME_WID=  # the compositor's windows are no X windows: the screen is read instead
away() { xdotool mousemove 1910 1070; }  # the pointer off the windows and the walls
# Shots as PPM, which is quick to write: PNG took 20 s a shot of mutter's
# gradient background. Those kept are PNG quickly compressed.
now() { import -window root -depth 8 "$tmp/now.ppm"; }
keep() { convert "$tmp/now.ppm" -quality 10 "$shots/$1.png"; }
# The bounding box of one colour on the last shot: prints "width height x y".
colour_box() {
  convert "$tmp/now.ppm" -fill black +opaque "$1" -format '%@\n' info: 2>/dev/null | sed 's/[x+]/ /g'
}
# The game's client area from its playfield: prints "x y" (windowed).
game_at() { colour_box '#FF0000' | awk '$1 == 640 && $2 == 480 {print $3, $4}'; }
windowed() { now; [ -n "$(game_at)" ]; }
# Full screen: the playfield is four fifths of the output's width at its
# left, the bottom wall the same picture as the top one (nothing of the
# desktop over either), past the corner where a pointer may show.
full() {
  now
  [ "$(colour_box '#FF0000')" = "1536 1080 0 0" ] || return 1
  convert "$tmp/now.ppm" -crop 1496x72+40+0 +repage "$tmp/top.png"
  convert "$tmp/now.ppm" -crop 1496x72+40+1008 +repage "$tmp/bottom.png"
  [ "$(compare -metric AE "$tmp/top.png" "$tmp/bottom.png" null: 2>&1)" = 0 ]
}
# How far a colour runs from the edge of a region of the last shot (crop
# geometry; -flop or -flip to run from its right or bottom edge): the first
# column or row of another colour.
run_of() {
  convert "$tmp/now.ppm" -crop "$1" +repage ${3:-} \( +clone -fill "$2" -colorize 100 \) -compose difference -composite \
    -threshold 0 -format '%@\n' info: 2>/dev/null | sed 's/[x+]/ /g' | awk -v flip="${3:-}" '{print flip == "-flip" ? $4 : $3}'
}
# The box's client area, found from its OK button's blue outline (88 × 26,
# 11 rows into the 48 of the grey band at the bottom): the band either side
# of the button, and the white paper above it. Prints "x y width height", or
# nothing.
box_at() {
  local w h x y band left right up
  read -r w h x y < <(colour_box '#0078D7') || return 0
  [ "$w $h" = "88 26" ] || return 0
  band=$((y - 11))
  left=$(run_of "${x}x3+0+$((band + 2))" '#F0F0F0' -flop)
  right=$(run_of "$((1920 - x - 88))x3+$((x + 88))+$((band + 2))" '#F0F0F0')
  up=$(run_of "3x$band+$((x - left + 2))+0" white -flip)
  echo "$((x - left)) $((band - up)) $((left + 88 + right)) $((up + 48))"
}
# sway's record of our window ("native" or "xwayland"): prints its shell,
# app_id or class, whether floating, and its client's size.
sway_window() {
  swaymsg -t get_tree | jq -r --arg shell "$1" '[recurse(.nodes[]?, .floating_nodes[]?)
    | select(.shell? == $shell and .name == "Pomuru")] | .[0]
    | "\(.shell) \(.app_id // .window_properties.class) \(.type) \(.window_rect.width)x\(.window_rect.height)"'
}
# sway's record of every window of ours: one line each, as sway_window.
sway_windows() {
  swaymsg -t get_tree | jq -r '[recurse(.nodes[]?, .floating_nodes[]?) | select(.name? == "Pomuru")] | .[] | .type'
}

# The client's height: 518 rows, the 38 under the playfield standing for a
# window manager's frame; 480 where SDL draws the frame itself (libdecor,
# natively on a compositor that draws none: weston, mutter).
client_height() {
  if [ "$1" = native ] && { [ "$wm" = weston ] || [ "$wm" = mutter_wayland ]; } &&
     ldconfig -p | grep 'libdecor-0\.so\.0 ' >/dev/null; then
    echo 480
  else
    echo 518
  fi
}

run() {  # run PATH: native or xwayland
  local path=$1 name=$wm x y cx cy ch
  [ "$path" = xwayland ] && name=$wm-xwayland
  ch=$(client_height "$path")
  away
  if [ "$path" = native ]; then
    (unset DISPLAY; SDL_VIDEODRIVER=wayland exec "$POMURU") 2>"$tmp/stderr" &
  else
    # SDL's own pick with both displays there.
    (DISPLAY=$SWAY_XWAYLAND_DISPLAY exec "$POMURU") 2>"$tmp/stderr" &
  fi
  GAME_PID=$!
  GAME_STDERR=$tmp/stderr
  wait_for windowed 20 || fail "$name: no playfield of 640 × 480 on the screen"
  sleep 0.5
  wait_for windowed 5 || fail "$name: the window went"
  read -r x y < <(game_at)
  keep "$name-first"
  convert "$tmp/now.ppm" -crop "640x480+$x+$y" +repage ppm:- | "$READSCREEN" > "$tmp/field"
  grep -q '^creature ' "$tmp/field" && grep -q '^mantis ' "$tmp/field" || { cat "$tmp/field"; fail "$name: first screen: no movers"; }
  if [ "$wm" = sway ]; then
    # Floating at its own size, known by the desktop entry's id.
    local want="$path $app_id floating_con 800x518" seen
    [ "$path" = native ] && want="xdg_shell $app_id floating_con 800x518"
    seen=$(sway_window "${want%% *}")
    [ "$seen" = "$want" ] || fail "$name: sway holds the window as '$seen', not '$want'"
  fi
  if [ "$path" = xwayland ]; then
    local wid class
    wid=$(DISPLAY=$SWAY_XWAYLAND_DISPLAY xdotool search --onlyvisible --name '^Pomuru$' | head -n 1)
    class=$(DISPLAY=$SWAY_XWAYLAND_DISPLAY xprop -id "$wid" WM_CLASS)
    [ "$class" = "WM_CLASS(STRING) = \"$app_id\", \"$app_id\"" ] || fail "$name: $class"
  fi
  echo "[${SECONDS}s] $name: first screen, the client at $x, $y"

  # On GNOME's and KDE's, a double click on the title bar maximises a window
  # that may grow, moving it to the corner: this one stays where it is.
  if [ "$wm" = mutter_wayland ] || [ "$wm" = kwin_wayland ]; then
    xdotool mousemove $((x + 100)) $((y - 8)) click --repeat 2 --delay 80 1
    sleep 0.5
    away
    sleep 0.5
    windowed && [ "$(game_at)" = "$x $y" ] || fail "$name: a double click on the title bar moved the window to $(game_at)"
  fi

  xdotool key alt+Return
  wait_for full 10 || fail "$name: full screen does not cover the output"
  keep "$name-full"
  echo "[${SECONDS}s] $name: full screen covers the output"

  xdotool key alt+Return
  wait_for windowed 10 || fail "$name: back: no window with the playfield"
  sleep 0.7  # a tick: what the game draws now, not only the first picture
  wait_for windowed 5 || fail "$name: back: the window went"
  read -r x y < <(game_at)
  keep "$name-back"
  local coloured
  coloured=$(convert "$tmp/now.ppm" -crop "160x$ch+$((x + 640))+$y" +repage -colorspace HSL \
    -channel G -separate +channel -threshold 2% -format '%[fx:int(mean*w*h+0.5)]' info:)
  [ "$coloured" = 0 ] || fail "$name: back in the window: $coloured coloured pixels in the panel"
  if [ "$ch" = 518 ]; then
    [ "$(count_colour "$tmp/now.ppm" "$x" $((y + 480)) 640 38 black)" = $((640 * 38)) ] ||
      fail "$name: back in the window: something left under the playfield"
  else
    # The frame's own edge or the desktop under the playfield, no black band of the game's.
    [ "$(count_colour "$tmp/now.ppm" "$x" $((y + 480)) 640 38 black)" -lt $((640 * 19)) ] ||
      fail "$name: back in the window: a black band under the playfield, as if the client were 518 rows"
  fi
  if [ "$wm" = sway ]; then
    seen=$(sway_window "${want%% *}")
    [ "$seen" = "$want" ] || fail "$name: back: sway holds the window as '$seen', not '$want'"
  fi
  echo "[${SECONDS}s] $name: back in a window at $x, $y, panel clean"

  bring_up_box 'now; [ -n "$(box_at)" ]'
  local bx by bw bh dx dy
  read -r bx by bw bh < <(box_at)
  read -r x y < <(game_at) || fail "$name: the game went behind the box"
  keep "$name-box"
  dx=$(( bx + bw / 2 - (x + 400) )) dy=$(( by + bh / 2 - (y + ch / 2) ))
  if [ "$wm" = weston ]; then
    # weston 10 places a dialog as any new window: it shows whole, above the
    # game where they overlap.
    [ "$bw" -ge 240 ] && [ "$bh" -ge 100 ] || fail "$name: the box shows as $bw × $bh"
  elif [ "$wm" = mutter_wayland ]; then
    # mutter centres a modal dialog across its parent with twice as much
    # room below it as above.
    dy=$(( by - (y + (ch - bh) / 3) ))
    [ "${dx#-}" -le 2 ] && [ "${dy#-}" -le 2 ] ||
      fail "$name: the box ($bw × $bh at $bx, $by) is $dx, $dy off its place over the game ($x, $y)"
  elif [ "$wm" = sway ]; then
    # sway centres each floating window, title bar included, on the output:
    # the box floats over the game, its client inside the game's.
    [ "$bx" -ge "$x" ] && [ "$by" -ge "$y" ] && [ $((bx + bw)) -le $((x + 800)) ] && [ $((by + bh)) -le $((y + 518)) ] ||
      fail "$name: the box ($bw × $bh at $bx, $by) is not over the game's client ($x, $y)"
  else
    [ "${dx#-}" -le 2 ] && [ "${dy#-}" -le 2 ] ||
      fail "$name: the box ($bw × $bh at $bx, $by) is $dx, $dy off the game's centre ($x, $y)"
  fi
  if [ "$wm" = sway ]; then
    [ "$(sway_windows | sort | uniq -c | awk '{print $1, $2}')" = "2 floating_con" ] ||
      fail "$name: sway holds the windows as $(sway_windows | paste -s -d ' ')"
  fi
  xdotool key Return
  wait_for 'now; [ -z "$(box_at)" ]' 5 || fail "$name: Enter did not close the box"
  echo "[${SECONDS}s] $name: a box of $bw × $bh at $bx, $by ($dx, $dy off its place); Enter closed it"

  terminate_cleanly "($name)"
  echo "[${SECONDS}s] $name: OK"
}

run native
[ "$wm" != sway ] || run xwayland
