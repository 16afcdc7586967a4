# The tones on PulseAudio and on PipeWire (with pipewire-pulse and
# WirePlumber), each started as a desktop runs it, on a null sink whose
# monitor is recorded:
#  1. the fanfare and the capture tones through the game's tone player, one
#     Beep per tone: each tone's frequency, duration and fades, no gaps;
#  2. the real game on the known stage, climbing: every tone complete,
#     nothing on stderr;
#  3. the server killed under the running game: it plays on silently, and
#     once the server is back so are the tones.
set -euo pipefail
. "$(dirname "$0")/../e2e/lib.sh"
known_stage
tmp=$(mktemp -d)
. "$(dirname "$0")/servers.sh"
tones="python3 $(dirname "$0")/tones.py"
trap 'kill -CONT ${GAME_PID:-} 2>/dev/null || true; kill -KILL ${GAME_PID:-} 2>/dev/null || true
      stop_recording; stop_server; rm -rf "$tmp"' EXIT

# On the known stage the creature keeps to column 1, open from row 1 to its
# floor at row 11, once the mantis is stuck below that floor at (1, 13):
# Up spins a thread and climbs it, a tone a cell. Until the recording $1 holds $2 climb tones, for
# at most $3 seconds.
climb_until() {
  local end=$((SECONDS + $3))
  while [ $SECONDS -lt $end ]; do
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game died"
    xdotool key --delay 120 Up Up Up Up
    sleep 0.3
    [ "$($tones "$1" --game 2>/dev/null | sed -n 's/^climbs //p')" -ge "$2" ] 2>/dev/null && return 0
  done
  read_field "$tmp/f" 2>/dev/null || true
  fail "$server: fewer than $2 climb tones recorded in $3 s (the field: $(paste -sd/ "$tmp/f"))"
}

# Record while climbing until $1 climb tones sound; every tone recorded must
# be complete.
record_climbs() {
  record "$tmp/game.raw"
  climb_until "$tmp/game.raw" "$1" 30
  sleep 0.3
  stop_recording
  $tones "$tmp/game.raw" --game || fail "$server: $2"
}

for server in pulseaudio pipewire; do
  start_server $server

  record "$tmp/sequences.raw"
  "$BEEPS" 800:125 600:125 800:125 1000:125 pause:600 50:125 80:125 30:125 pause:600 50:80 pause:300 50:80 \
    >/dev/null 2>"$tmp/beeps.err"
  sleep 0.3
  stop_recording
  [ -s "$tmp/beeps.err" ] && fail "$server: the tone player said: $(cat "$tmp/beeps.err")"
  $tones "$tmp/sequences.raw" 800:125,600:125,800:125,1000:125 50:125,80:125,30:125 50:80 50:80 ||
    fail "$server: the sequences"

  GAME_STDERR=$tmp/stderr start_game
  focus_game
  wait_for 'read_field "$tmp/f" && [ "$(grep -E "^(creature|mantis) " "$tmp/f" | cut -d" " -f1-3 | paste -sd" ")" = "creature 1 11 mantis 1 13" ]' 30 ||
    fail "$server: the creature and the mantis did not come to (1, 11) and (1, 13): $(paste -sd/ "$tmp/f")"
  record_climbs 3 "the game's tones"

  # Lost: the keys still work (a tone takes its time, silently): the
  # creature climbs on, which no tick does.
  kill_server
  read_field "$tmp/before"
  row=$(creature "$tmp/before" | cut -d' ' -f2)
  [ "${row:-1}" -gt 1 ] || fail "$server: the creature is at $(creature "$tmp/before"), with no thread left to climb"
  xdotool key --delay 150 Up Up Up Up
  wait_for 'read_field "$tmp/after" && [ "$(creature "$tmp/after" | cut -d" " -f2)" -lt "$row" ]' 10 ||
    fail "$server: the creature did not climb while the server was gone: $(paste -sd/ "$tmp/after")"
  # Back: a second later the climbs sound again.
  start_server $server
  sleep 1
  record_climbs 1 "the tones after the server came back"

  close_cleanly
  [ -s "$tmp/stderr" ] && fail "$server: the game said: $(cat "$tmp/stderr")"
  stop_server
  echo "$server: sequences gapless, the game's tones complete, back after a restart"
done
