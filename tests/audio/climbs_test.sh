# Climb tones on PulseAudio and on PipeWire (with pipewire-pulse and
# WirePlumber), each started as a desktop runs it, on a null sink whose
# monitor is recorded: 52 climbs through the game's tone player, one Beep
# each, after pauses from none to past the stream's cork, as a player's keys
# come. Every climb must be whole (its duration within 2 ms, each half
# period within 0.2 ms, both fades), in one recording: no retry.
set -euo pipefail
tmp=$(mktemp -d)
. "$(dirname "$0")/servers.sh"
tones="python3 $(dirname "$0")/tones.py"

pauses="0 5 10 15 20 25 30 35 40 45 50 60 300"
climbs=()
for _ in 1 2 3 4; do for pause in $pauses; do climbs+=(50:80 "pause:$pause"); done; done
count=$((${#climbs[@]} / 2))

fail() { echo "FAIL: $*" >&2; exit 1; }

# --threads: the same climbs with the server killed and restarted under
# them, for ThreadSanitizer, whose reports go to stderr; the recording is not
# judged (the sanitizer's own cost is no fault of the tones).
if [ "${1:-}" = --threads ]; then
  for server in pulseaudio pipewire; do
    start_server $server
    "$BEEPS" "${climbs[@]}" >/dev/null 2>"$tmp/beeps.err" &
    beeps=$!
    sleep 2
    kill_server
    sleep 1
    start_server $server
    wait $beeps || fail "$server: the tone player failed: $(cat "$tmp/beeps.err")"
    [ -s "$tmp/beeps.err" ] && fail "$server: the tone player said: $(cat "$tmp/beeps.err")"
    stop_server
    echo "$server: $count climbs, the server lost and back, nothing said"
  done
  exit 0
fi

for server in pulseaudio pipewire; do
  start_server $server
  record "$tmp/climbs.raw"
  "$BEEPS" "${climbs[@]}" >/dev/null 2>"$tmp/beeps.err"
  sleep 0.3
  stop_recording
  [ -s "$tmp/beeps.err" ] && fail "$server: the tone player said: $(cat "$tmp/beeps.err")"
  if ! $tones "$tmp/climbs.raw" --climbs $count >"$tmp/climbs.txt"; then
    cat "$tmp/climbs.txt" >&2
    fail "$server: not every climb whole"
  fi
  stop_server
  echo "$server: $count climbs, every one whole"
done
