# Keys in the real program: walking turns and moves the creature, Up spins a
# thread and climbs it with its tone (recorded by SDL's disk audio driver),
# Alt+Enter switches to full screen and back.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
tmp=$(mktemp -d)
trap 'kill -CONT $GAME_PID 2>/dev/null || true; kill $GAME_PID 2>/dev/null || true; rm -rf "$tmp"' EXIT

export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$tmp/audio.raw
GAME_STDERR=$tmp/stderr start_game
focus_game

# Full screen: borderless, covering the monitor, field in the left four fifths.
# Checked first, while the mantis is far off: it starts 17 columns from the
# creature and steps one column a tick, so no capture (and no box to take the
# keys) can come within the first 10 s.
switch_to "0 0 1920 1080" 4
kill -STOP "$GAME_PID"; shoot "$tmp/full.png"; kill -CONT "$GAME_PID"
[ "$(count_colour "$tmp/full.png" 0 0 1536 46 red)" -gt 20000 ] || fail "no bricks along the top of the stretched field"
[ "$(count_colour "$tmp/full.png" 1536 0 10 1080 black)" -eq 10800 ] || fail "the panel's margin is not black"
[ "$(count_colour "$tmp/full.png" 1546 300 374 40 white)" -gt 50 ] || fail "no score in the full-screen panel"

switch_to "100 100 800 518" 4

# The mantis may catch the creature at any moment (a real game on a random
# stage), and the box it brings up takes the keys. Then the box is closed and
# the check under way starts again on the fresh stage.
captures=0
captured() {
  captures=$((captures + 1))
  [ "$captures" -le 10 ] || fail "caught by the mantis $captures times"
  echo "caught by the mantis: the check starts again on a new stage"
  close_box
}

# Read the field until the creature is held (a Block below or a thread
# above), so no tick can move it; sets x, y, pic and the field's rows in $1.
# Returns 1 after a capture.
settle() {
  for _ in $(seq 30); do
    if [ -n "$(box_window)" ]; then captured; return 1; fi
    read_field "$1"
    if ! read -r x y pic < <(creature "$1"); then
      # Hidden under the mantis, which draws last: the box follows at once.
      wait_for '[ -n "$(box_window)" ]' 3 || fail "the creature is not on the screen"
      captured; return 1
    fi
    [ "$(cell "$1" "$x" $((y + 1)))" = "#" ] || [ "$(cell "$1" "$x" $((y - 1)))" = "|" ] && return 0
    sleep 0.15
  done
  fail "the creature never came to rest"
}
cell() { local row; row=$(sed -n "$(($3 + 1))p" "$1"); echo "${row:$2:1}"; }  # FILE X Y

# Left and Right step unless a Block is beside, turn either way, and keys
# queued behind a tone (eating, say) are all acted on.
walk() {
  settle "$tmp/f" || return 1
  case $1 in Left) to=$((x - 1)) want=POMURU1 ;; Right) to=$((x + 1)) want=POMURU2 ;; esac
  [ "$(cell "$tmp/f" "$to" "$y")" = "#" ] && to=$x
  press "$1"
  settle "$tmp/f" || return 1
  [ "$x $pic" = "$to $want" ] || fail "$1: creature at $x $y $pic, not in column $to showing $want"
}
for key in Left Right Right Left Right; do
  until walk "$key"; do :; done
done

# Up under a hole in the floor above: a thread up through it, and the
# creature hangs from it; the next Up climbs one cell with its tone and is
# still held by the thread above. (Under a whole floor the thread is one
# cell long, and after the climb the creature drops back at the next tick.)
open_above() { [ "$(cell "$tmp/f" "$x" $((y - 1)))$(cell "$tmp/f" "$x" $((y - 2)))" = ".." ]; }
# The way to the nearest column of the creature's floor with a hole above and
# no Block on the way: Left or Right, or nothing if the floor has none.
toward_hole() {
  awk -v x="$x" -v y="$y" 'NR <= 15 { r[NR - 1] = $0 }
    function at(c, row) { return substr(r[row], c + 1, 1) }
    END {
      best = ""; near = 99
      for (d = -1; d <= 1; d += 2)
        for (c = x + d; c > 0 && c < 19 && at(c, y) != "#"; c += d)
          if (at(c, y - 1) at(c, y - 2) == "..") {
            if ((c - x) * d < near) { near = (c - x) * d; best = d < 0 ? "Left" : "Right" }
            break
          }
      print best
    }' "$tmp/f"
}
climb() {
  local way=Right from
  settle "$tmp/f" || return 1
  for _ in $(seq 40); do
    open_above && break
    # Head for a hole above; on a floor with none, sweep it and drop through
    # its holes, turning at a wall.
    from="$x $y"
    press "$(toward_hole | grep . || echo "$way")"
    settle "$tmp/f" || return 1
    if [ "$x $y" = "$from" ]; then [ "$way" = Right ] && way=Left || way=Right; fi
  done
  open_above || fail "no hole above the creature's floor"
  hang=$y
  press Up
  settle "$tmp/f" || return 1
  [ "$y $pic $(cell "$tmp/f" "$x" $((y - 1)))" = "$hang POMURU3 |" ] || { cat "$tmp/f"; fail "after Up: $x $y $pic"; }

  press Up
  settle "$tmp/f" || return 1
  [ "$y $pic" = "$((hang - 1)) POMURU3" ] || fail "Up did not climb: $x $y $pic, hanging at row $hang"

  # The climb's tone: 50 Hz for 80 ms. The audio device is opened for the
  # tones of one key or tick, so the recording holds that key's tones alone,
  # unless the capture's own tones have just replaced them.
  python3 - "$tmp/audio.raw" <<'PY' && return 0
import struct, sys
data = open(sys.argv[1], "rb").read()
s = struct.unpack("<%dh" % (len(data) // 2), data)
rate = 48000
loud = [i for i, v in enumerate(s) if abs(v) > 1000]
if not loud: sys.exit(1)
first, last = loud[0], loud[-1]
length_ms = (last - first + 1) * 1000 / rate
flips = [i for i in range(first + 1, last + 1) if (s[i] > 0) != (s[i - 1] > 0)]
if len(flips) < 2: sys.exit(1)
freq = (len(flips) - 1) / 2 / ((flips[-1] - flips[0]) / rate)  # half periods between sign changes
print("tone: %.1f ms at %.1f Hz" % (length_ms, freq))
sys.exit(0 if abs(length_ms - 80) < 5 and abs(freq - 50) < 3 else 1)
PY
  wait_for '[ -n "$(box_window)" ]' 3 || fail "no 50 Hz tone of 80 ms recorded"
  captured; return 1
}
until climb; do :; done

echo "keys OK"
