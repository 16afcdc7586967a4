#!/usr/bin/env bash
# The tones on each sound server, next to their goals: the climb's stall
# (from the Up the game receives to the frame that shows the creature one
# cell higher) over 10 climbs, and the idle CPU of game and server in the
# 10 s after the last climb. On PulseAudio and PipeWire (each started as a
# desktop runs it, on a null sink of its own) and on SDL's disk driver.
#   bench/measure-tones.sh BUILD_DIR [OTHER_POMURU]
# BUILD_DIR needs POMURU_BENCH=ON (bench/libtone_probe.so). OTHER_POMURU, a
# second build of the game (an earlier design, say), is measured the same
# way next to it, and so is SDL's own PipeWire driver. With BENCH_QUICK set,
# a smoke run of the game's own figures: one climb within 60 s and 2 s of
# idle on each server, without the comparison with SDL's PipeWire driver.
# Exits 1 if a run gave no figures (after saying why).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
self="$root/bench/measure-tones.sh"

# ---- one run, on a display of its own ----
# _run POMURU PROBE_LOG: 10 climbs, then 10 s idle. Prints
# "stalls_ms... | game_cpu_ms server_cpu_ms span_s box".
if [ "${1:-}" = _run ]; then
  export POMURU=$2 READSCREEN=/bin/false WMCLOSE=/bin/false
  log=$3
  . "$root/tests/e2e/lib.sh"
  wrapper=$(mktemp)
  printf '#!/bin/sh\nLD_PRELOAD=%s TONE_PROBE_OUT=%s exec %s\n' "$PROBE" "$log" "$POMURU" >"$wrapper"
  chmod +x "$wrapper"
  POMURU=$wrapper
  trap 'kill $GAME_PID 2>/dev/null || true; rm -f "$wrapper"' EXIT
  start_game
  focus_game
  # A climb: an Up whose 80 ms tone (7680 bytes) is handed over right after
  # it, and no other tone before the next frame (food at the top, say).
  stalls() {
    awk '$1 == "K" { k = $2; tone = 0; next }
         $1 == "T" && k && $3 == 7680 && $2 - k < 100000 && !tone { tone = 1; next }
         $1 == "T" && tone && $3 >= 7680 { tone = 0; k = 0; next }
         $1 == "P" && tone { printf "%.1f\n", ($2 - k) / 1000; tone = 0; k = 0 }' "$log"
  }
  climbs=${BENCH_QUICK:+1} climbs=${climbs:-10} idle=${BENCH_QUICK:+4} idle=${idle:-20}
  limit=${BENCH_QUICK:+60} limit=${limit:-180}
  way=Right end=$((SECONDS + limit))
  while [ "$(stalls | wc -l)" -lt "$climbs" ] && [ $SECONDS -lt $end ]; do
    close_box
    for _ in 1 2 3 4; do xdotool key --delay 150 Up Up Up $way; done
    [ $((RANDOM % 3)) = 0 ] && { [ $way = Right ] && way=Left || way=Right; }
  done
  # Idle: CPU time of every thread, from the scheduler (ns). printf, not
  # print: mawk prints a sum past 2^31 as 3.33099e+09, which is no number to
  # the shell.
  cpu_ns() { local p; for p in "$@"; do cat /proc/"$p"/task/*/schedstat 2>/dev/null; done | awk '{s += $1} END {printf "%.0f\n", s}'; }
  servers=$( [ -n "${SERVER_PGID:-}" ] && pgrep -g "$SERVER_PGID" | tr '\n' ' ' || true)
  # A catch ends the idle: its tones are no idle work, so the figure stops
  # at the last look before the first of them was handed over.
  tones() { grep -c '^T ' "$log" || true; }
  sleep 0.5
  g0=$(cpu_ns "$GAME_PID") s0=$(cpu_ns $servers) t0=$EPOCHREALTIME box=no tones0=$(tones)
  g1=$g0 s1=$s0 t1=$t0
  for _ in $(seq "$idle"); do
    sleep 0.5
    { [ "$(tones)" != "$tones0" ] || [ -n "$(box_window)" ]; } && { box=yes; break; }
    g1=$(cpu_ns "$GAME_PID") s1=$(cpu_ns $servers) t1=$EPOCHREALTIME
  done
  echo "$(stalls | head -n 10 | tr '\n' ' ')| $(( (g1 - g0) / 1000000 )) $(( (s1 - s0) / 1000000 ))" \
    "$(awk -v a="$t0" -v b="$t1" 'BEGIN {printf "%.1f", b - a}') $box"
  exit 0
fi

# ---- the report ----
build=${1:?usage: $0 BUILD_DIR [OTHER_POMURU]}
build=$(cd "$build" && pwd)
other=${2:-}
export PROBE=$build/bench/libtone_probe.so
tmp=$(mktemp -d)
. "$root/tests/audio/servers.sh"
verdict() { awk -v v="$1" -v g="$2" 'BEGIN {print (v <= g) ? "met" : "MISSED"}'; }

# measure LABEL SERVER|none POMURU [ENV...]
measure() {
  local label=$1 server=$2 pomuru=$3
  shift 3
  [ "$server" = none ] || start_server "$server"
  env "$@" SERVER_PGID="$SERVER_PGID" "$root/tests/with-display" bash "$self" _run "$pomuru" "$tmp/probe.log" \
    >"$tmp/run" 2>"$tmp/err" || true
  [ "$server" = none ] || stop_server
  local stalls rest
  stalls=$(cut -d'|' -f1 <"$tmp/run") rest=$(cut -d'|' -f2 <"$tmp/run")
  gms= sms= span= box=
  read -r gms sms span box <<<"$rest" || true
  echo "== $label  $("$root/bench/machine.sh")"
  if [ -z "${stalls// }" ] || [ -z "$span" ]; then
    local why=
    [ -z "${stalls// }" ] && why="no climb recorded in the time given; "
    [ -z "$span" ] && why+="the run ended before its idle figure; "
    echo "   no figures: ${why}stderr: $(head -c 300 "$tmp/err")"
    missing=$((missing + 1))
    return 0
  fi
  local n med lo hi
  n=$(wc -w <<<"$stalls")
  med=$(tr ' ' '\n' <<<"$stalls" | grep . | sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}')
  lo=$(tr ' ' '\n' <<<"$stalls" | grep . | sort -n | head -n 1) hi=$(tr ' ' '\n' <<<"$stalls" | grep . | sort -n | tail -n 1)
  echo "   climb stall over $n climbs (ms): $stalls"
  echo "   median $med (goal <= 105) $(verdict "$med" 105), range $lo-$hi (goal none above 140) $(verdict "$hi" 140)"
  local gp sp tp
  gp=$(awk -v m="$gms" -v s="$span" 'BEGIN {printf "%.2f", m / 10 / s}')
  sp=$(awk -v m="$sms" -v s="$span" 'BEGIN {printf "%.2f", m / 10 / s}')
  tp=$(awk -v a="$gp" -v b="$sp" 'BEGIN {printf "%.2f", a + b}')
  echo "   idle after the last climb, ${span} s: game $gp % of a core (goal <= 0.3) $(verdict "$gp" 0.3)," \
    "server $sp %, together $tp % (goal <= 1) $(verdict "$tp" 1)"
  [ "$box" = yes ] && echo "   (the mantis caught the creature: idle measured up to its tones)"
  [ -s "$tmp/err" ] && echo "   stderr: $(head -c 300 "$tmp/err")"
  return 0
}

missing=0
echo "load average before: $(cat /proc/loadavg)"
measure "SDL's disk driver (no server)" none "$build/app/pomuru" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$tmp/disk.raw"
measure "PulseAudio $(pulseaudio --version | awk '{print $2}'), the game's stream" pulseaudio "$build/app/pomuru"
measure "PipeWire $(pipewire --version | awk '/libpipewire/ {print $NF; exit}') + pipewire-pulse + WirePlumber, the game's stream" \
  pipewire "$build/app/pomuru"
[ -n "${BENCH_QUICK:-}" ] ||
  measure "PipeWire, SDL's own PipeWire driver (a device per key's tones)" pipewire "$build/app/pomuru" SDL_AUDIODRIVER=pipewire
if [ -n "$other" ]; then
  measure "PulseAudio, $other" pulseaudio "$other"
  measure "PipeWire, $other" pipewire "$other"
fi
echo "load average after: $(cat /proc/loadavg)"
[ "$missing" = 0 ] || { echo "measure-tones: $missing runs gave no figures" >&2; exit 1; }
