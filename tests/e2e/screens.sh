# The game on one kind of screen (under tests/with-display, which lays out
# the monitors and gives Xft.dpi and XSETTINGS; GDK_SCALE from the
# environment). WINDOWED is the scale the window must open at: the outer
# frame at (100, 100) × WINDOWED, wholly on one monitor, every pixel of the
# client an exact WINDOWED × WINDOWED block and the playfield 640 × 480 of
# them. FULL is full screen's: the monitor that holds the window covered,
# laid out for its size ÷ FULL and enlarged by FULL in exact blocks. Then
# back to the same frame at WINDOWED. Prints the frame, the scale and the
# share of exact blocks it measured at each step.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
tmp=$(mktemp -d)
trap 'kill -CONT $GAME_PID 2>/dev/null || true; kill $GAME_PID 2>/dev/null || true; rm -rf "$tmp"' EXIT
s=${WINDOWED:?} f=${FULL:?}
name=${SCREEN_NAME:-screen}
read -r W H < <(xdpyinfo | sed -n 's/.*dimensions: *\([0-9]*\)x\([0-9]*\) pixels.*/\1 \2/p')

# The monitors as "x y width height" lines.
monitors=$tmp/monitors
xrandr --listmonitors | sed -n 's/^ *[0-9]*: [^ ]* \([0-9]*\)\/[0-9]*x\([0-9]*\)\/[0-9]*+\([0-9]*\)+\([0-9]*\).*/\3 \4 \1 \2/p' >"$monitors"
[ -s "$monitors" ] || fail "no monitors: $(xrandr --listmonitors)"

# The monitor wholly holding the rectangle "x y width height", or nothing.
monitor_holding() {
  local x y w h mx my mw mh
  read -r x y w h <<<"$1"
  while read -r mx my mw mh; do
    [ "$x" -ge "$mx" ] && [ "$y" -ge "$my" ] && [ $((x + w)) -le $((mx + mw)) ] && [ $((y + h)) -le $((my + mh)) ] &&
      { echo "$mx $my $mw $mh"; return; }
  done <"$monitors"
}
# The share, in per cent to a tenth, of the region's pixels that lie in an
# exact S × S block of one colour: exact_share FILE X Y W H S. (MIFF, not
# PNG: a 4K screen's PNG takes seconds to write.) At S = 1 every pixel is
# a block of its own: there is nothing to measure, and it says "-".
exact_share() {
  [ "$6" -gt 1 ] || { echo -; return; }
  convert "$1" -crop "$4x$5+$2+$3" +repage "$tmp/region.miff"
  convert "$tmp/region.miff" -sample "$((100 / $6))%" -sample "$((100 * $6))%" "$tmp/blocks.miff"
  local uneven; uneven=$(compare -metric AE "$tmp/region.miff" "$tmp/blocks.miff" null: 2>&1) || true
  awk -v u="$uneven" -v n="$(($4 * $5))" 'BEGIN { printf "%.1f", 100 * (n - u) / n }'
}
# A frozen screenshot of the game into $tmp/$1.miff, kept as a PNG in $SHOTS.
frozen_shot() {
  kill -STOP "$GAME_PID"; import -window root "$tmp/$1.miff"; kill -CONT "$GAME_PID"
  [ -z "${SHOTS:-}" ] || convert "$tmp/$1.miff" -quality 10 "$SHOTS/screens-$name-$1.png"
}

GAME_STDERR=$tmp/stderr start_game
# The windowed frame: its client at least 640 × 480 game pixels inside the
# window manager's frame.
windowed=
for _ in $(seq 200); do
  read -r l r t b < <(frame_extents) || l=
  if [ -n "$WINDOW_MANAGER" ] && [ -z "$l" ]; then sleep 0.05; continue; fi
  l=${l:-0} r=${r:-0} t=${t:-0} b=${b:-0}
  ow=$((800 * s)) oh=$((518 * s))
  [ $((640 * s + l + r)) -gt $ow ] && ow=$((640 * s + l + r))
  [ $((480 * s + t + b)) -gt $oh ] && oh=$((480 * s + t + b))
  [ "$(frame_geometry)" = "$((100 * s)) $((100 * s)) $ow $oh" ] && { windowed="$((100 * s)) $((100 * s)) $ow $oh"; break; }
  sleep 0.05
done
[ -n "$windowed" ] || fail "$name: the frame is at $(frame_geometry), not at scale $s (extents ${l:-none} $r $t $b)"
[ -n "$(monitor_holding "$windowed")" ] || fail "$name: the frame $windowed lies on no one monitor"

# Windowed: the playfield whole at scale s in the client, in exact blocks.
windowed_shown() {
  local tag=$1
  sleep 0.5  # a tick drawn, not only the first picture
  frozen_shot "$tag"
  read -r cx cy cw ch < <(client_geometry)
  local box; box=$(playfield_box "$tmp/$tag.miff" "${cw}x$ch+$cx+$cy")
  [ "$box" = "$((640 * s)) $((480 * s)) 0 0" ] || fail "$name, $tag: the playfield is at $box in the client, not $((640 * s)) $((480 * s)) 0 0"
  local share; share=$(exact_share "$tmp/$tag.miff" "$cx" "$cy" $((cw / s * s)) $((ch / s * s)) "$s")
  [ "$share" = 100.0 ] || [ "$s" = 1 ] || fail "$name, $tag: only $share % of the client in exact $s × $s blocks"
  echo "[${SECONDS}s] $name, $tag: frame $windowed, client ${cw}x$ch, s = $s, $share % of it in exact $s × $s blocks"
}
windowed_shown windowed

# Full screen over the monitor that holds the window, laid out for its size
# in game pixels.
read -r mx my mw mh < <(monitor_holding "$windowed")
focus_game
switch_to "$mx $my $mw $mh" 10
split=$(( (mw / f * 4 + 2) / 5 * f ))  # four fifths of the game's width, rounded
# The first full-screen picture can take a while on a loaded machine.
full_shown() {
  frozen_shot full
  convert "$tmp/full.miff" -crop "${mw}x$mh+$mx+$my" +repage "$tmp/monitor.miff"
  box=$(playfield_box "$tmp/monitor.miff")
  [ "$box" = "$split $((mh / f * f)) 0 0" ]
}
wait_for full_shown 10 || fail "$name, full screen: the playfield is at $box, not $split $((mh / f * f)) 0 0"
share=$(exact_share "$tmp/monitor.miff" 0 0 $((mw / f * f)) $((mh / f * f)) "$f")
[ "$share" = 100.0 ] || [ "$f" = 1 ] || fail "$name, full screen: only $share % of the monitor in exact $f × $f blocks"
[ "$(count_colour "$tmp/monitor.miff" $((split + 10)) $((150 * f)) $((mw - split - 10)) $((40 * f)) white)" -gt 20 ] ||
  fail "$name, full screen: no title in the panel"
# A window manager that takes a full-screen window's monitors from the
# window was told the monitor that holds it: its number in the server's list.
# Where monitors are real outputs: GTK's window managers (xfwm4) count only
# monitors with an output of their own, and drop a number past those.
if xprop -root _NET_SUPPORTED | grep -q _NET_WM_FULLSCREEN_MONITORS && xrandr | grep -q '^DUMMY1 '; then
  n=$(grep -n -x "$mx $my $mw $mh" "$monitors" | cut -d: -f1)
  n=$((n - 1))
  got=$(xprop -id "$GAME_WID" _NET_WM_FULLSCREEN_MONITORS)
  [ "$got" = "_NET_WM_FULLSCREEN_MONITORS(CARDINAL) = $n, $n, $n, $n" ] ||
    fail "$name, full screen: the window manager holds $got, not monitor $n"
fi
echo "[${SECONDS}s] $name, full screen: frame $mx $my $mw $mh, s = $f, playfield $split × $((mh / f * f)), $share % in exact $f × $f blocks"

switch_to "$windowed" 10
windowed_shown back
close_cleanly
[ ! -s "$tmp/stderr" ] || fail "the game wrote on stderr"
echo "[${SECONDS}s] $name: OK"
