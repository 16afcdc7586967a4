# The tones on PulseAudio and on PipeWire (with pipewire-pulse and
# WirePlumber), each started as a desktop runs it, on a null sink whose
# monitor is recorded:
#  1. the fanfare and the capture tones through the game's tone player, one
#     Beep per tone: each tone's frequency, duration and fades, no gaps;
#  2. the real game, climbing: every tone complete, nothing on stderr;
#  3. the server killed under the running game: it plays on silently, and
#     once the server is back so are the tones.
set -euo pipefail
. "$(dirname "$0")/../e2e/lib.sh"
tmp=$(mktemp -d)
. "$(dirname "$0")/servers.sh"
tones="python3 $(dirname "$0")/tones.py"
trap 'kill -CONT ${GAME_PID:-} 2>/dev/null || true; kill -KILL ${GAME_PID:-} 2>/dev/null || true
      stop_recording; stop_server; rm -rf "$tmp"' EXIT

# Walk the floors pressing Up at every step: under a hole that spins a
# thread and climbs it, a tone a cell. A box the mantis brings up is closed.
# Until the recording $1 holds $2 climb tones, for at most $3 seconds.
climb_until() {
  local end=$((SECONDS + $3)) way=Right
  while [ $SECONDS -lt $end ]; do
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game died"
    close_box
    for _ in 1 2 3 4; do xdotool key --delay 120 Up Up Up $way; done
    [ $((RANDOM % 3)) = 0 ] && { [ $way = Right ] && way=Left || way=Right; }
    sleep 0.3
    [ "$($tones "$1" --game 2>/dev/null | sed -n 's/^climbs //p')" -ge "$2" ] 2>/dev/null && return 0
  done
  fail "fewer than $2 climb tones recorded in $3 s"
}

# Record while climbing until $1 climb tones sound; every tone recorded must
# be complete. Up to 3 tries, like the sequences below.
record_climbs() {
  for try in 1 2 3; do
    record "$tmp/game.raw"
    climb_until "$tmp/game.raw" "$1" 90
    sleep 0.3
    stop_recording
    $tones "$tmp/game.raw" --game && return 0
  done
  fail "$server: $2, 3 times"
}

for server in pulseaudio pipewire; do
  start_server $server

  # A server starved of the CPU on a loaded machine can drop a few ms of
  # its own accord: a fault of the player shows in every one of 3 tries.
  for try in 1 2 3; do
    record "$tmp/sequences.raw"
    "$BEEPS" 800:125 600:125 800:125 1000:125 pause:600 50:125 80:125 30:125 pause:600 50:80 pause:300 50:80 \
      >/dev/null 2>"$tmp/beeps.err"
    sleep 0.3
    stop_recording
    [ -s "$tmp/beeps.err" ] && fail "$server: the tone player said: $(cat "$tmp/beeps.err")"
    $tones "$tmp/sequences.raw" 800:125,600:125,800:125,1000:125 50:125,80:125,30:125 50:80 50:80 && break
    [ "$try" = 3 ] && fail "$server: the sequences, 3 times"
  done

  GAME_STDERR=$tmp/stderr start_game
  focus_game
  record_climbs 3 "the game's tones"

  # Lost: the keys still work (a tone takes its time, silently).
  kill_server
  read_field "$tmp/before"
  for _ in 1 2 3; do close_box; xdotool key --delay 150 Up Up Right Right Up Up Left; done
  sleep 0.5
  read_field "$tmp/after"
  cmp -s "$tmp/before" "$tmp/after" && fail "$server: nothing moved while the server was gone"
  # Back: a second later the climbs sound again.
  start_server $server
  sleep 1
  record_climbs 1 "the tones after the server came back"

  close_cleanly
  [ -s "$tmp/stderr" ] && fail "$server: the game said: $(cat "$tmp/stderr")"
  stop_server
  echo "$server: sequences gapless, the game's tones complete, back after a restart"
done
