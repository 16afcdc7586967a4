# Sound servers as a desktop runs them, each in a runtime folder, home and
# D-Bus session of its own, playing into a null sink whose monitor can be
# recorded. Source it; it sets a trap that stops whatever it started.
#   start_server pulseaudio|pipewire   start it; exports what clients need
#   kill_server                        kill it as a crash would
#   stop_server                        end it
#   record FILE / stop_recording       the sink's monitor, 48 kHz mono s16le
# Needs $tmp (a scratch folder).

SINK=pomuru_tones
SERVER=
SERVER_PGID=
RECORDER=

trap 'stop_recording; stop_server; rm -rf "$tmp"' EXIT

# The server's own processes, as a desktop session starts them, with the
# session's D-Bus (without one PulseAudio would launch a bus of its own,
# which nothing would stop). All in one process group. We run as root (so
# does CI): PulseAudio only warns about that, in its log.
_server_session() {
  local bus=$XDG_RUNTIME_DIR/bus
  dbus-daemon --session --nofork --nopidfile --address="unix:path=$bus" &
  for _ in $(seq 200); do [ -S "$bus" ] && break; sleep 0.05; done
  export DBUS_SESSION_BUS_ADDRESS=unix:path=$bus
  case $1 in
    pulseaudio) pulseaudio --daemonize=no --exit-idle-time=-1 & ;;
    pipewire)
      # WirePlumber and pipewire-pulse need PipeWire's socket first.
      pipewire &
      for _ in $(seq 200); do [ -S "$XDG_RUNTIME_DIR/pipewire-0" ] && break; sleep 0.05; done
      wireplumber &
      pipewire-pulse & ;;
  esac
  wait
}

start_server() {
  SERVER=$1
  mkdir -p "$tmp/$SERVER/run" "$tmp/$SERVER/home"
  chmod 700 "$tmp/$SERVER/run"
  export XDG_RUNTIME_DIR=$tmp/$SERVER/run HOME=$tmp/$SERVER/home
  export XDG_CONFIG_HOME=$HOME/.config XDG_STATE_HOME=$HOME/.local/state
  unset PULSE_SERVER PULSE_COOKIE DBUS_SESSION_BUS_ADDRESS
  setsid bash -c "$(declare -f _server_session); _server_session $SERVER" >>"$tmp/$SERVER/log" 2>&1 &
  SERVER_PGID=$!
  # Ready once it answers on the pulse protocol, has made our sink and plays
  # on it by default (PipeWire answers before it can make a sink, and makes
  # one a moment after it said it would).
  local loaded=no
  for _ in $(seq 300); do
    [ $loaded = yes ] || { pactl load-module module-null-sink sink_name=$SINK >/dev/null 2>&1 && loaded=yes; }
    [ $loaded = yes ] && pactl set-default-sink $SINK 2>/dev/null && return 0
    sleep 0.05
  done
  cat "$tmp/$SERVER/log" >&2
  echo "FAIL: $SERVER did not start" >&2
  exit 1
}

kill_server() {
  [ -n "$SERVER_PGID" ] || return 0
  kill -KILL -- "-$SERVER_PGID" 2>/dev/null || true
  wait "$SERVER_PGID" 2>/dev/null || true
  SERVER_PGID=
  # What a crash leaves behind, PulseAudio's pid file too: a restart right
  # after the kill can find it and refuse to start ("Daemon already running").
  rm -f "$XDG_RUNTIME_DIR/pipewire-0" "$XDG_RUNTIME_DIR/pipewire-0.lock" "$XDG_RUNTIME_DIR/bus" \
    "$XDG_RUNTIME_DIR/pulse/pid"
}

stop_server() {
  [ -n "$SERVER_PGID" ] || return 0
  kill -TERM -- "-$SERVER_PGID" 2>/dev/null || true
  for _ in $(seq 60); do kill -0 -- "-$SERVER_PGID" 2>/dev/null || break; sleep 0.05; done
  kill_server
}

# The process ids of the server's processes (for their CPU time).
server_pids() { pgrep -g "$SERVER_PGID" | grep -vx "$SERVER_PGID" || true; }

# The recorder asks for no shorter period than the game's stream: PipeWire
# runs the whole sink at the shortest any stream asks for, and a shorter one
# would set the period the game's tones are tested at.
record() {
  parec -d $SINK.monitor --raw --format=s16le --rate=48000 --channels=1 --latency-msec=40 >"$1" &
  RECORDER=$!
  # Recording once the file grows.
  for _ in $(seq 100); do [ -s "$1" ] && return 0; sleep 0.05; done
}

stop_recording() {
  [ -n "$RECORDER" ] || return 0
  kill -INT "$RECORDER" 2>/dev/null || true
  wait "$RECORDER" 2>/dev/null || true
  RECORDER=
}
