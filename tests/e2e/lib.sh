# Helpers for end-to-end runs of the real program on a virtual display.
# Source it; needs DISPLAY (see tests/with-display) and POMURU (the program).

# Keys are tapped (xdotool key): on a loaded machine the release of a tap
# can reach the X server past its repeat delay, and the server repeats the
# key as if it were held (Alt+Enter repeated switches straight back). On
# the tests' own display (XVFB_PID: tests/with-display) taps do not repeat;
# a test that holds a key turns repeating on.
[ -z "${XVFB_PID:-}" ] || xset r off

# Start the game in the background; sets GAME_PID and GAME_WID (its window).
start_game() {
  "$POMURU" "$@" 2>"${GAME_STDERR:-/dev/null}" &
  GAME_PID=$!
  GAME_WID=
  for _ in $(seq 200); do
    GAME_WID=$(xdotool search --onlyvisible --name '^Pomuru$' 2>/dev/null | head -n 1) || true
    [ -n "$GAME_WID" ] && break
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game exited before showing its window"
    sleep 0.05
  done
  [ -n "$GAME_WID" ] || { echo "no game window appeared" >&2; return 1; }
  # Without a window manager the keyboard follows the pointer: keep it over
  # the game, as a player's would be.
  xdotool mousemove 500 300
}

# Give the game the keyboard before typing; a key typed the moment it has
# the keyboard acts.
focus_game() {
  xdotool windowfocus --sync "$GAME_WID" 2>/dev/null || true
}

# The window's client area on the screen: prints "x y width height".
client_geometry() {
  xwininfo -id "${1:-$GAME_WID}" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /^  Width/ {w=$NF} /^  Height/ {h=$NF} END {print x, y, w, h}'
}

# The window manager's frame round a window: prints "left right top bottom",
# or nothing where there is none (no window manager).
frame_extents() {
  xprop -id "${1:-$GAME_WID}" _NET_FRAME_EXTENTS 2>/dev/null |
    sed -n 's/.*= *\([0-9]*\), *\([0-9]*\), *\([0-9]*\), *\([0-9]*\)/\1 \2 \3 \4/p'
}

# The outer frame (decorations included): prints "x y width height".
frame_geometry() {
  local x y w h l r t b
  read -r x y w h < <(client_geometry "${1:-$GAME_WID}")
  read -r l r t b < <(frame_extents "${1:-$GAME_WID}") || true
  echo $((x - ${l:-0})) $((y - ${t:-0})) $((w + ${l:-0} + ${r:-0})) $((h + ${t:-0} + ${b:-0}))
}

# Screenshot of the whole screen into $1 (PNG).
shoot() { import -window root "$1"; }

# How many pixels of a region are of one colour: count FILE X Y W H COLOUR.
# (Told apart by the difference from a plain picture of that colour: the
# pixels with none are white; a plain swap of colours counts black wrong.)
count_colour() {
  convert "$1" -crop "$4x$5+$2+$3" +repage -alpha off \( +clone -fill "$6" -colorize 100 \) \
    -compose difference -composite -colorspace gray -threshold 0 -negate -format '%[fx:int(mean*w*h+0.5)]' info:
}

fail() {
  echo "FAIL: $*" >&2
  [ -n "${GAME_STDERR:-}" ] && [ -s "$GAME_STDERR" ] && sed "s/^/  game: /" "$GAME_STDERR" >&2
  exit 1
}

# Read the playfield of the windowed layout from the screen into $1 (see
# readscreen), with the game frozen while the screenshot is taken.
read_field() {
  local shot=$1.png cx cy cw ch
  kill -STOP "$GAME_PID"
  read -r cx cy cw ch < <(client_geometry)
  shoot "$shot"
  kill -CONT "$GAME_PID"
  convert "$shot" -crop "640x480+$cx+$cy" +repage ppm:- | "$READSCREEN" > "$1"
}

# The creature's "X Y PICTURE" in a field read by read_field.
creature() { sed -n 's/^creature //p' "$1"; }

# Press keys in the game's window (xdotool key names), one event each.
press() { xdotool key --delay 60 "$@"; sleep 0.4; }  # time to act, tones included

# wait_for CONDITION SECONDS: true once the shell condition holds.
wait_for() {
  local end=$(( $(date +%s%N) + $2 * 1000000000 ))
  while [ "$(date +%s%N)" -lt "$end" ]; do eval "$1" && return 0; sleep 0.05; done
  eval "$1"
}

# Alt+Enter, then wait up to $2 seconds for the outer frame "$1" (as
# frame_geometry prints it). A capture just before the key brings up a box
# that takes it: then the box is closed and the key pressed again.
switch_to() {
  for _ in 1 2 3; do
    close_box
    press alt+Return
    wait_for "[ \"\$(frame_geometry)\" = '$1' ]" "$2" && return 0
    [ -n "$(box_window)" ] || break
  done
  fail "after Alt+Enter the window is at $(frame_geometry), not $1 ($(xprop -id "$GAME_WID" _NET_WM_STATE 2>&1), keyboard on $(xdotool getwindowfocus 2>&1), game $GAME_WID)"
}

# The message box's window, if one is open.
box_window() { xdotool search --onlyvisible --name '^Pomuru$' 2>/dev/null | grep -vx "$GAME_WID" | head -n 1 || true; }

# Close a box the mantis brought up, so that keys go to the game again.
close_box() {
  local box; box=$(box_window)
  [ -n "$box" ] || return 0
  xdotool windowfocus --sync "$box" 2>/dev/null || true
  xdotool key Return
  wait_for '[ -z "$(box_window)" ]' 5 || fail "the box did not close"
  focus_game
}

# Sets STATUS to the game's exit status once it ends, within $1 seconds
# (default 5), or to "none" if it is still running then.
await_exit() {
  STATUS=none
  wait_for "! kill -0 $GAME_PID 2>/dev/null" "${1:-5}" || return 0
  STATUS=0; wait "$GAME_PID" || STATUS=$?
}

# terminate_cleanly WHAT [SECONDS]: SIGTERM (WHAT says when) ends the game
# within SECONDS (default 10) with status 0, without a word on GAME_STDERR.
terminate_cleanly() {
  kill -TERM "$GAME_PID"
  await_exit "${2:-10}"
  [ "$STATUS" = 0 ] || fail "SIGTERM $1: exit status $STATUS"
  [ ! -s "${GAME_STDERR:-/dev/null}" ] || fail "SIGTERM $1: the game wrote on stderr"
  echo "SIGTERM $1: status 0"
}

# Close the window as the frame's close button does; the game must end with 0.
close_cleanly() {
  kill -0 "$GAME_PID" 2>/dev/null || fail "the game died"
  "$WMCLOSE" "$GAME_WID"
  await_exit
  [ "$STATUS" = 0 ] || fail "closing the window: exit status $STATUS"
}

# Play the known stage (POMURU_KNOWN_STAGE: the program with every stage
# from one seed) in the games started from now on: left alone the creature
# is never caught there, and bring_up_box ends the stage on cue.
known_stage() { POMURU=$POMURU_KNOWN_STAGE; }

# known_stage_first_field FIELD MS: FIELD (read_field's text of the first
# frame shown, MS after the launch) must be the known stage's field after no
# more whole ticks than MS holds, from the start cells on: the clock starts
# with the window, so a loaded desktop may show it a tick or more late.
known_stage_first_field() {
  local field=$1 elapsed=$2 ticks=$(($2 / 600)) dir tick  # the game's first interval
  dir=$(mktemp -d)
  "$KNOWN_STAGE_FIELD" "$ticks" | awk -v dir="$dir" '/^tick / {out = dir "/tick." $2; next} {print > out}'
  grep -qx 'creature 1 1 POMURU2' "$dir/tick.0" || fail "the creature does not start at (1, 1) facing right"
  grep -qx 'mantis 18 13 KAMAKIRI1' "$dir/tick.0" || fail "the mantis does not start at (18, 13) facing left"
  for tick in $(seq 0 "$ticks"); do
    if cmp -s "$field" "$dir/tick.$tick"; then
      rm -rf "$dir"
      echo "first frame $elapsed ms after the launch: the field after $tick ticks"
      return
    fi
  done
  rm -rf "$dir"
  fail "the first frame, $elapsed ms after the launch, is not the field after 0 to $ticks ticks"
}

# On the known stage, type the Rights that walk the creature into the
# mantis's reach: whenever they are typed, and however far apart they reach
# the game, the box is up within nine ticks (tests/e2e/known_stage_test.cpp);
# sets BOX to its window. A shell condition that tells the box is up may be
# given instead of looking for its X window.
bring_up_box() {
  [ "$POMURU" = "$POMURU_KNOWN_STAGE" ] || fail "bring_up_box needs the known stage (known_stage before start_game)"
  local up='[ -n "$(box_window)" ]'
  xdotool key --delay 40 $(printf 'Right %.0s' $(seq "$KNOWN_STAGE_RIGHTS"))
  wait_for "${1:-$up}" 20 || {
    # What the player would see: who has the keyboard, and the field.
    local field; field=$(mktemp)
    read_field "$field" 2>/dev/null && sed 's/^/  field: /' "$field" >&2
    rm -f "$field" "$field.png"
    fail "no message box within 20 s of the Rights (keyboard on $(xdotool getwindowfocus 2>/dev/null), game $GAME_WID)"
  }
  BOX=$(box_window)
}

# How many pixels of a region differ from the S × S block they lie in (0: the
# region is whole blocks of one colour each): uneven_blocks FILE X Y W H S.
uneven_blocks() {
  convert "$1" -crop "$4x$5+$2+$3" +repage "$1.region.png"
  convert "$1.region.png" -sample "$((100 / $6))%" -sample "$((100 * $6))%" "$1.blocks.png"
  compare -metric AE "$1.region.png" "$1.blocks.png" null: 2>&1 || true
  rm -f "$1.region.png" "$1.blocks.png"
}

# Where the playfield is in a screenshot: the box round its walls' pure red,
# as "width height x y"; within the part WxH+X+Y only, if given (a frame's
# icon may be red too).
playfield_box() {
  convert "$1" -crop "${2:-100%x100%+0+0}" +repage -fill black +opaque '#FF0000' -fill white -opaque '#FF0000' -format '%@' info: 2>/dev/null | sed 's/[x+]/ /g'
}
