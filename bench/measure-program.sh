#!/usr/bin/env bash
# The running program's figures, each next to its goal: first frame after
# exec, peak resident memory, idle CPU at the 600 ms and the 50 ms tick, and
# the tick period. Needs a Release build with POMURU_BENCH=ON (scripts/bench
# makes one):   bench/measure-program.sh BUILD_DIR [SECONDS]
# Every run gets a virtual display (tests/with-display) and a session bus of
# its own. With BENCH_QUICK set, 2 first frames instead of 10. Exits 1 if a figure could
# not be had (after saying why).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
self="$root/bench/measure-program.sh"

# ---- parts run on a display ----

# First frame: from just before exec to the return of the first present
# on the shown window (bench/PresentHook.h), the unchanged program with
# bench's preloaded probe. Prints one time in ms per run.
if [ "${1:-}" = _first-frame ]; then
  build=$2 runs=$3 out=$(mktemp)
  for i in $(seq 0 "$runs"); do  # run 0 only warms the caches
    rm -f "$out"
    ( POMURU_EXEC_T0=$EPOCHREALTIME FIRST_FRAME_OUT=$out LD_PRELOAD="$build/bench/libfirst_frame.so" \
        exec "$build/app/pomuru" 2>/dev/null ) || true
    [ -s "$out" ] || { echo "no frame reached the display" >&2; exit 1; }
    [ "$i" -gt 0 ] && cat "$out"
  done
  rm -f "$out"
  exit 0
fi

# The real game left alone for SECONDS under /usr/bin/time -v: its CPU time
# from /proc/PID/stat while the stage ticks (it stops ticking if the mantis
# catches the creature and the message box waits), then its peak RSS.
# Prints "cpu_ticks span_s box_seen max_rss_kb".
if [ "${1:-}" = _real-game ]; then
  build=$2 seconds=$3 timing=$(mktemp)
  /usr/bin/time -v -o "$timing" "$build/app/pomuru" 2>/dev/null &
  timer=$!
  pid=
  for _ in $(seq 100); do pid=$(pgrep -P "$timer" || true); [ -n "$pid" ] && break; sleep 0.05; done
  [ -n "$pid" ] || { echo "the game did not start" >&2; exit 1; }
  cpu() { awk '{printf "%d\n", $14 + $15}' "/proc/$pid/stat"; }
  sleep 2  # past start-up
  start=$(cpu) t0=$EPOCHREALTIME last=$start t1=$t0 box=no
  for _ in $(seq $((seconds * 2))); do
    sleep 0.5
    # A second window of the game is its message box: the ticks have stopped.
    if [ "$(xdotool search --onlyvisible --name '^Pomuru$' 2>/dev/null | wc -l)" -ge 2 ]; then box=yes; break; fi
    last=$(cpu) t1=$EPOCHREALTIME
  done
  kill -TERM "$pid"
  wait "$timer" || true
  rss=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$timing")
  rm -f "$timing"
  echo "$((last - start)) $(awk -v a="$t0" -v b="$t1" 'BEGIN {printf "%.1f", b - a}') $box $rss"
  exit 0
fi

# ---- the report ----

build=${1:?usage: $0 BUILD_DIR [SECONDS]}
build=$(cd "$build" && pwd)
seconds=${2:-30}
# A virtual display of its own, with a session bus as every desktop has:
# without one, SDL's D-Bus start has libdbus fork dbus-launch to look for one.
display() { "$root/tests/with-display" dbus-run-session -- "$@"; }
median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
value() { sed -n "s/.*\b$1=\([^ ]*\).*/\1/p" "$2"; }
verdict() { awk -v v="$1" -v g="$2" 'BEGIN {print (v <= g) ? "met" : "MISSED"}'; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

loadavg() { cut -d' ' -f1-3 /proc/loadavg; }
runs=${BENCH_QUICK:+2} runs=${runs:-10}
echo "$("$root/bench/machine.sh")"
echo "== first frame after exec ($runs runs after one warm-up, no window manager; load average $(loadavg))"
display bash "$self" _first-frame "$build" "$runs" >"$tmp/first"
ff=$(median <"$tmp/first")
echo "   runs (ms): $(tr '\n' ' ' <"$tmp/first")"
printf '   median %.1f ms  (goal <= 80 ms)  %s\n' "$ff" "$(verdict "$ff" 80)"

echo "== the real game left alone, ${seconds} s, and the loop probe (all at once, each on its own display; load average $(loadavg))"
ticks600=$(( seconds * 1000 / 600 + 1 )) ticks50=$(( seconds * 1000 / 50 + 1 ))
display bash "$self" _real-game "$build" "$seconds" >"$tmp/game" &
display "$build/bench/tick_probe" 600 "$ticks600" redraw >"$tmp/p600" &
display "$build/bench/tick_probe" 50 "$ticks50" empty >"$tmp/p50e" &
display "$build/bench/tick_probe" 50 "$ticks50" redraw >"$tmp/p50r" &
wait
echo "   (load average at the end of these runs: $(loadavg))"

gcpu= gspan= gbox= grss=
read -r gcpu gspan gbox grss <"$tmp/game" || true
# Every figure or why not.
missing=()
[ -n "$grss" ] || missing+=("the real game gave no CPU or RSS figure")
for f in p600 p50e p50r; do grep -q cpu_percent= "$tmp/$f" || missing+=("tick_probe $f gave no figure: $(head -c 200 "$tmp/$f")"); done
if [ ${#missing[@]} -gt 0 ]; then
  printf '   no figures: %s\n' "${missing[@]}"
  exit 1
fi
hz=$(getconf CLK_TCK)
gpct=$(awk -v c="$gcpu" -v h="$hz" -v s="$gspan" 'BEGIN {printf "%.2f", 100 * c / h / s}')
echo "-- idle CPU at the 600 ms tick (goal <= 0.3 % of a core)"
echo "   real game, utime+stime from /proc over ${gspan} s of ticking: $gcpu clock ticks of 1/$hz s = $gpct %  $(verdict "$gpct" 0.3)"
[ "$gbox" = yes ] && echo "   (the mantis caught the creature: measured up to the message box)"
echo "   resolution of that figure: $(awk -v h="$hz" -v s="$gspan" 'BEGIN {printf "%.2f", 100 / h / s}') % (one clock tick)"
p600=$(value cpu_percent "$tmp/p600")
echo "   tick_probe (real loop, window, timer; each tick a whole redraw and present): $p600 %  $(verdict "$p600" 0.3)"
echo "-- idle CPU at the 50 ms tick (goal <= 2 %): tick_probe, the game cannot be set to 50 ms from outside"
p50e=$(value cpu_percent "$tmp/p50e") p50r=$(value cpu_percent "$tmp/p50r")
echo "   empty tick handler (the loop and timer alone): $p50e %  $(verdict "$p50e" 2)"
echo "   each tick a whole redraw and present, as the game's tick does: $p50r %  $(verdict "$p50r" 2)"
echo "-- peak RSS of the real game, windowed (/usr/bin/time -v, the ${seconds} s run): $(awk -v k="$grss" 'BEGIN {printf "%.1f", k / 1024}') MB ($grss kB)  (goal <= 16 MB)  $(verdict "$grss" 16384)"
echo "-- tick period (tick_probe, steady clock at each OnTimer; goal: median within 1 %, no drift)"
for f in p600 p50r; do
  interval=$(value interval_ms "$tmp/$f") med=$(value period_median_ms "$tmp/$f")
  off=$(awk -v m="$med" -v i="$interval" 'BEGIN {d = 100 * (m - i) / i; printf "%.2f", d < 0 ? -d : d}')
  printf '   %3s ms, %s periods: median %s ms (off by %s %%, %s), min %s, max %s, last tick %s ms from the first tick'"'"'s phase\n' \
    "$interval" "$(( $(value ticks "$tmp/$f") - 1 ))" "$med" "$off" "$(verdict "$off" 1)" \
    "$(value period_min_ms "$tmp/$f")" "$(value period_max_ms "$tmp/$f")" "$(value drift_ms "$tmp/$f")"
done
