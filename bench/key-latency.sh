#!/usr/bin/env bash
# Key to screen in the unchanged program on a display of its own (run under
# tests/with-display): prints "median_ms p99_ms presses median_present_ms",
# and on stderr the trace of the median press and the slowest 1 %.
#   bench/key-latency.sh BUILD_DIR [PRESSES]
set -euo pipefail
build=$1 presses=${2:-200}
out=$(mktemp) keys=$(mktemp) waits=$(mktemp)
SDL_AUDIODRIVER=dummy PRESENTS_OUT=$out KEYS_OUT=$keys WAITS_OUT=$waits LD_PRELOAD="$build/bench/libpresent_probe.so" "$build/app/pomuru" 2>/dev/null &
game=$!
trap 'kill $game 2>/dev/null || true; rm -f "$out" "$keys" "$waits"' EXIT
wid=
for _ in $(seq 200); do
  wid=$(xdotool search --onlyvisible --name '^Pomuru$' 2>/dev/null | head -n 1) || true
  [ -n "$wid" ] && break
  sleep 0.05
done
[ -n "$wid" ] || { echo "no game window" >&2; exit 1; }
xdotool mousemove 500 300 windowfocus --sync "$wid"
KEYS_OUT=$keys WAITS_OUT=$waits GAME_PID=$game "$build/bench/key_latency" "$out" "$presses"
