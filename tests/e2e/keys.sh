# Keys in the real program: walking turns and moves the creature, Up spins a
# thread and climbs it with its tone (recorded by SDL's disk audio driver),
# Alt+Enter switches to full screen and back.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
tmp=$(mktemp -d)
trap 'kill -CONT $GAME_PID 2>/dev/null || true; kill $GAME_PID 2>/dev/null || true; rm -rf "$tmp"' EXIT

export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$tmp/audio.raw
GAME_STDERR=$tmp/stderr start_game
xdotool windowfocus --sync "$GAME_WID" 2>/dev/null || true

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

# The mantis may catch the creature before the script is through (a real
# game on a random stage): then the run says so and is tried again.
caught() { echo "caught by the mantis: trying again"; exit 3; }

# Read the field until the creature is held (a Block below or a thread
# above), so no tick can move it; sets x, y, pic and the field's rows in $1.
# A box on the screen means a capture: the keys went to it, not the game.
settle() {
  for _ in $(seq 30); do
    [ -z "$(box_window)" ] || caught
    read_field "$1"
    read -r x y pic < <(creature "$1") || caught
    [ "$(cell "$1" "$x" $((y + 1)))" = "#" ] || [ "$(cell "$1" "$x" $((y - 1)))" = "|" ] && return 0
    sleep 0.15
  done
  fail "the creature never came to rest"
}
cell() { local row; row=$(sed -n "$(($3 + 1))p" "$1"); echo "${row:$2:1}"; }  # FILE X Y

# Left and Right step unless a Block is beside, turn either way, and keys
# queued behind a tone (eating, say) are all acted on.
for key in Left Right Right Left Right; do
  settle "$tmp/f"
  case $key in Left) to=$((x - 1)) want=POMURU1 ;; Right) to=$((x + 1)) want=POMURU2 ;; esac
  [ "$(cell "$tmp/f" "$to" "$y")" = "#" ] && to=$x
  press "$key"
  settle "$tmp/f"
  [ "$x $pic" = "$to $want" ] || fail "$key: creature at $x $y $pic, not in column $to showing $want"
done

# Up under a hole in the floor above: a thread up through it, and the
# creature hangs from it; the next Up climbs one cell with its tone and is
# still held by the thread above. (Under a whole floor the thread is one
# cell long, and after the climb the creature drops back at the next tick.)
open_above() { [ "$(cell "$tmp/f" "$x" $((y - 1)))$(cell "$tmp/f" "$x" $((y - 2)))" = ".." ]; }
for key in $(printf 'Right %.0s' $(seq 18)) $(printf 'Left %.0s' $(seq 18)); do
  open_above && break
  press "$key"; settle "$tmp/f"
done
open_above || fail "no hole above the creature's floor"
hang=$y
press Up
settle "$tmp/f"
[ "$y $pic $(cell "$tmp/f" "$x" $((y - 1)))" = "$hang POMURU3 |" ] || { cat "$tmp/f"; fail "after Up: $x $y $pic"; }

press Up
settle "$tmp/f"
[ "$y $pic" = "$((hang - 1)) POMURU3" ] || fail "Up did not climb: $x $y $pic, hanging at row $hang"

# The climb's tone: 50 Hz for 80 ms. The audio device is opened for the
# tones of one key or tick, so the recording holds that key's tones alone.
python3 - "$tmp/audio.raw" <<'PY' || fail "no 50 Hz tone of 80 ms recorded"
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

echo "keys OK"
