#!/usr/bin/env bash
# The Windows program's figures under Wine, next to their goals: the size of
# the exe; exec to first frame with a warm Wine (its services running, the
# prefix made once), seen on the X server (bench/frame_watch: the panel's
# white score drawn at its place), with Wine's own share (the same for a
# program of the same shape that only paints its window, empty_window.exe);
# a tick's redraw + present against its row copies; and the climb's tone,
# Beep(50, 80), through Wine's PulseAudio driver onto a null sink, which is
# what stalls a climb.
#   bench/measure-windows.sh WINDOWS_BUILD_DIR LINUX_BUILD_DIR [RUNS]
# WINDOWS_BUILD_DIR is scripts/windows's (build/windows); LINUX_BUILD_DIR a
# build with POMURU_BENCH=ON (for frame_watch). Exits 1 if a figure cannot
# be had.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ "${1:-}" = _run ]; then
  build=$2 watch=$3 runs=$4
  export POMURU_EXE=$build/app/pomuru.exe READSCREEN=/bin/false WMCLOSE=/bin/false
  . "$root/tests/windows/lib.sh"
  tmp=$(mktemp -d)
  # Warm: the server kept (start_wine), and Wine's own processes (its
  # services and desktop) too, which it ends a moment after the last
  # program and would start again for the next: a program of its own waits
  # all along.
  start_wine
  mkfifo "$tmp/hold"
  wine cmd <"$tmp/hold" >/dev/null 2>&1 &
  exec 9>"$tmp/hold"
  trap 'exec 9>&-; stop_wine; rm -rf "$tmp"' EXIT
  wine cmd /c exit >/dev/null 2>&1
  median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
  # The score's white in the panel: the game's first frame; the empty
  # window's client is all white.
  first_frame() { "$watch" 753 322 100 25 ffffff wine "$1" 2>/dev/null && sleep 0.3; }
  # In pairs, one after the other (which first alternates), so that the
  # game's share is had from starts under the same load: the median of each
  # pair's difference.
  : >"$tmp/pairs"
  for run in $(seq "$runs"); do
    if [ $((run % 2)) = 1 ]; then
      wine=$(first_frame "$build/bench/windows/empty_window.exe") && frame=$(first_frame "$POMURU_EXE") || continue
    else
      frame=$(first_frame "$POMURU_EXE") && wine=$(first_frame "$build/bench/windows/empty_window.exe") || continue
    fi
    echo "$frame $wine" >>"$tmp/pairs"
  done
  [ -s "$tmp/pairs" ] || exit 1
  echo "$(cut -d' ' -f1 "$tmp/pairs" | median) $(cut -d' ' -f2 "$tmp/pairs" | median)" \
    "$(awk '{printf "%.1f\n", $1 - $2}' "$tmp/pairs" | median) $(wc -l <"$tmp/pairs") $(cut -d' ' -f1 "$tmp/pairs" | paste -sd' ')"
  exit 0
fi
usage="usage: $0 WINDOWS_BUILD_DIR LINUX_BUILD_DIR [RUNS]"
build=$(cd "${1:?$usage}" && pwd) watch=$(cd "${2:?$usage}" && pwd)/bench/frame_watch runs=${3:-5}
machine() { "$root/bench/machine.sh"; }
verdict() { awk -v v="$1" -v g="$2" 'BEGIN {print (v <= g ? "met" : "MISSED")}'; }
size=$(stat -c %s "$build/app/pomuru.exe")
echo "   pomuru.exe $size bytes (goal <= 1048576)  $(verdict "$size" 1048576)"
export WINEPREFIX=${WINEPREFIX:-$(mktemp -d)/prefix} WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="
[ -d "$WINEPREFIX" ] || "$root/tests/with-display" bash -c 'wine wineboot -i >/dev/null 2>&1; wineserver -w'
echo "   $(machine)"
read -r frame wine game n all < <("$root/tests/with-display" --wm "$root/bench/measure-windows.sh" _run "$build" "$watch" "$runs")
[ -n "${n:-}" ] || { echo "   no start-up figures"; exit 1; }
echo "   exec to first frame under a warm Wine: median $frame ms over $n starts ($all); Wine's own start (a window of the same shape, painted once) median $wine ms, the game's share (the median of the pairs' differences) $game ms (goal <= 1000 ms)  $(verdict "$frame" 1000)"
# A tick's redraw + present on the real window against the client area's
# row copies (bench/windows/present_bench.cpp), windowed and full screen.
repetitions=$(( runs > 1 ? 12 : 2 ))
if ! "$root/tests/with-display" --wm wine "$build/bench/windows/present_bench.exe" "$repetitions" 2>/dev/null |
    tr -d '\r' | sed 's/^/   /' | grep . ; then
  echo "   no redraw + present figures"; exit 1
fi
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
