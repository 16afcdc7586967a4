#!/usr/bin/env bash
# The Windows program's figures under Wine, next to their goals: the size of
# the exe; exec to first frame with a warm Wine (its services running), with
# Wine's own share (exec to the end of a program that does nothing); and the
# climb's tone, Beep(50, 80), through Wine's PulseAudio driver onto a null
# sink, which is what stalls a climb.
#   bench/measure-windows.sh WINDOWS_BUILD_DIR [RUNS]
# WINDOWS_BUILD_DIR is scripts/windows's (build/windows). Exits 1 if a
# figure cannot be had.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ "${1:-}" = _run ]; then
  build=$2 runs=$3
  export POMURU_EXE=$build/app/pomuru.exe READSCREEN=/bin/false WMCLOSE=/bin/false
  . "$root/tests/windows/lib.sh"
  tmp=$(mktemp -d)
  trap 'stop_wine; rm -rf "$tmp"' EXIT
  start_wine
  now() { date +%s%N; }
  ms() { echo $(( ($2 - $1) / 1000000 )); }  # bash: nanoseconds since 1970 pass what mawk holds exactly
  median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
  : >"$tmp/wine" ; : >"$tmp/frame"
  for _ in $(seq "$runs"); do
    t0=$(now); wine cmd /c exit >/dev/null 2>&1; t1=$(now)
    ms "$t0" "$t1" >>"$tmp/wine"
    # The first frame: the window at its place with the panel's score drawn.
    t0=$(now)
    "$POMURU" 2>/dev/null &
    pid=$!
    for _ in $(seq 2000); do
      wid=$(xdotool search --onlyvisible --name '^Pomuru$' 2>/dev/null | head -n 1) || true
      if [ -n "$wid" ] && [ "$(client_geometry "$wid")" = "103 122 794 493" ]; then
        import -window root "$tmp/s.png" 2>/dev/null &&
          [ "$(count_colour "$tmp/s.png" 753 322 100 25 white)" -gt 0 ] && break
      fi
      sleep 0.01
    done
    t1=$(now)
    ms "$t0" "$t1" >>"$tmp/frame"
    kill "$pid"; wait "$pid" 2>/dev/null || true
  done
  echo "$(median <"$tmp/frame") $(median <"$tmp/wine") $runs"
  exit 0
fi
build=$(cd "${1:?usage: $0 WINDOWS_BUILD_DIR [RUNS]}" && pwd) runs=${2:-5}
machine() { "$root/bench/machine.sh"; }
verdict() { awk -v v="$1" -v g="$2" 'BEGIN {print (v <= g ? "met" : "MISSED")}'; }
size=$(stat -c %s "$build/app/pomuru.exe")
echo "   pomuru.exe $size bytes (goal <= 1048576)  $(verdict "$size" 1048576)"
export WINEPREFIX=${WINEPREFIX:-$(mktemp -d)/prefix} WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="
[ -d "$WINEPREFIX" ] || "$root/tests/with-display" bash -c 'wine wineboot -i >/dev/null 2>&1; wineserver -w'
echo "   $(machine)"
read -r frame wine n < <("$root/tests/with-display" --wm "$root/bench/measure-windows.sh" _run "$build" "$runs")
[ -n "${n:-}" ] || { echo "   no start-up figures"; exit 1; }
echo "   exec to first frame under a warm Wine: median $frame ms over $n starts, of which Wine's own start (a program that does nothing) $wine ms (goal <= 1000 ms)  $(verdict "$frame" 1000)"
# The climb's tone on a PulseAudio null sink, once the stream runs.
tmp=$(mktemp -d)
. "$root/tests/audio/servers.sh"
start_server pulseaudio
took=$("$root/tests/with-display" bash -c "wine '$build/tests/windows/beeps.exe' pause:3000 $(printf '50:80 pause:300 %.0s' $(seq 10)) 2>/dev/null" | tr -d '\r')
stop_server
[ -n "$took" ] || { echo "   no tone figures"; exit 1; }
median=$(sort -n <<<"$took" | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}')
worst=$(sort -n <<<"$took" | tail -n 1)
echo "   Beep(50, 80), the climb's tone, through Wine's PulseAudio driver: median $median ms, slowest $worst ms of 10 (goal: the climb's stall <= 105 ms)  $(verdict "$worst" 105)"
echo "   $(machine)"
