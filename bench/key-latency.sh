#!/usr/bin/env bash
# Key to screen in the unchanged program on a display of its own (run under
# tests/with-display): prints "median_ms p99_ms presses median_present_ms",
# and on stderr the trace of the median press and the slowest 1 %.
#   bench/key-latency.sh BUILD_DIR [PRESSES]
set -euo pipefail
. "$(dirname "$0")/probed-game.sh"
build=$1 presses=${2:-200}
out=$(mktemp) keys=$(mktemp) waits=$(mktemp)
trap 'kill ${game:-} 2>/dev/null || true; rm -f "$out" "$keys" "$waits"' EXIT
start_probed_game "$build" PRESENTS_OUT="$out" KEYS_OUT="$keys" WAITS_OUT="$waits"
KEYS_OUT=$keys WAITS_OUT=$waits GAME_PID=$game "$build/bench/key_latency" "$out" "$presses"
