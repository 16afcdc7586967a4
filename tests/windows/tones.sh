#!/usr/bin/env bash
# The tones under Wine, through its PulseAudio driver onto a null sink whose
# monitor is recorded: the game's tone player (beeps.exe, one Beep per
# tone) gives each tone's frequency, duration and fades, sequences without
# gaps, and each Beep returns once its tone's time is up.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
on_display "$0"
tmp=$(mktemp -d)
. "$(dirname "$0")/../audio/servers.sh"
trap 'stop_recording; stop_wine; stop_server; rm -rf "$tmp"' EXIT
tones="python3 $(dirname "$0")/../audio/tones.py"
start_server pulseaudio
start_wine
record "$tmp/sequences.raw"
# The stream opens in the background at start, slowly under Wine (as the
# game's does while it shows its first screen): the tones come after.
wine "$BEEPS_EXE" pause:3000 800:125 600:125 800:125 1000:125 pause:600 50:125 80:125 30:125 pause:600 50:80 pause:300 50:80 \
  >"$tmp/took" 2>/dev/null
sleep 0.3
stop_recording
$tones "$tmp/sequences.raw" 800:125,600:125,800:125,1000:125 50:125,80:125,30:125 50:80 50:80 ||
  fail "the tones through Wine are not the sequences played"
# Each Beep took its tone's time, give or take the 10 ms the feeder takes
# at a time: those after the first pause, once the stream runs steadily
# (the first tones of a run may still meet its start).
took=$(tr -d '\r' <"$tmp/took" | paste -sd' ')
echo "each Beep took (ms): $took"
read -r -a times <<<"$took"
wanted=(125 125 125 125 125 125 125 80 80)
for i in 4 5 6 7 8; do
  t=${times[$i]%.*}
  [ "$t" -ge $((wanted[i] - 20)) ] && [ "$t" -le $((wanted[i] + 60)) ] ||
    fail "Beep $((i + 1)) took $t ms for a tone of ${wanted[i]} ms"
done
echo "the tones through Wine's PulseAudio driver as the game plays them"
