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
sleep 1.5  # the first ticks: the creature drops from (1, 1) onto a floor

# Keys queue while a tone plays (eating one, say): wait for the result.
await_creature() {  # FILE PATTERN: until "X Y PICTURE" matches, 3 s at most
  for _ in $(seq 15); do
    read_field "$1"; read -r x y pic < <(creature "$1") || true
    [[ "$x $y $pic" =~ $2 ]] && return 0
    sleep 0.2
  done
  cat "$1"; return 1
}

press Left
await_creature "$tmp/f1" '^1 [0-9]+ POMURU1$' || fail "after Left against the wall: $x $y $pic"

press Right Right Right
await_creature "$tmp/f2" '^4 [0-9]+ POMURU2$' || fail "after three Rights: $x $y $pic"

press Up
await_creature "$tmp/f3" '^4 [0-9]+ POMURU3$' || fail "after Up: $x $y $pic"
above=$(sed -n "${y}p" "$tmp/f3"); above=${above:$x:1}
[ "$above" = "|" ] || { cat "$tmp/f3"; fail "after Up no thread above but '$above'"; }
hang=$y

before=$(stat -c %s "$tmp/audio.raw")
press Up
await_creature "$tmp/f4" "^4 $((hang - 1)) POMURU3\$" || fail "Up did not climb: row $y, hanging at $hang"
sleep 0.3  # the disk driver writes in real time

# The climb's tone: 50 Hz for 80 ms, somewhere after the mark.
python3 - "$tmp/audio.raw" "$before" <<'PY' || fail "no 50 Hz tone of 80 ms recorded"
import struct, sys
data = open(sys.argv[1], "rb").read()[int(sys.argv[2]) // 2 * 2:]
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

# Full screen: borderless, covering the monitor, field in the left four fifths.
press alt+Return
sleep 0.5
read -r fx fy fw fh < <(frame_geometry)
[ "$fx $fy $fw $fh" = "0 0 1920 1080" ] || fail "full screen at $fx $fy $fw $fh"
kill -STOP "$GAME_PID"; shoot "$tmp/full.png"; kill -CONT "$GAME_PID"
[ "$(count_colour "$tmp/full.png" 0 0 1536 46 red)" -gt 20000 ] || fail "no bricks along the top of the stretched field"
[ "$(count_colour "$tmp/full.png" 1536 0 10 1080 black)" -eq 10800 ] || fail "the panel's margin is not black"
[ "$(count_colour "$tmp/full.png" 1546 300 374 40 white)" -gt 50 ] || fail "no score in the full-screen panel"

press alt+Return
sleep 0.5
read -r fx fy fw fh < <(frame_geometry)
[ "$fx $fy $fw $fh" = "100 100 800 518" ] || fail "back from full screen at $fx $fy $fw $fh"
echo "keys OK"
