#!/usr/bin/env bash
# Alt+Enter to the first full-screen frame at scale 2 (Xft.dpi 192) under
# openbox, on a 1920 × 1080 and a 3840 × 2160 screen: GAMES fresh games on
# each, every one switching to full screen and back SWITCHES times. The
# first switch of a game comes apart from the later ones, as only it makes
# the full-screen buffers for the first time. Each figure next to its goal.
#   bench/measure-switch.sh BUILD_DIR [GAMES] [SWITCHES]
# Exits 1 if a switch never reached the screen (after saying why).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: $0 BUILD_DIR [GAMES] [SWITCHES]}" && pwd)
games=${2:-5} switches=${3:-3}
median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
verdict() { awk -v v="$1" -v g="$2" 'BEGIN {print (v <= g) ? "met" : "MISSED"}'; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for screen in 1920x1080 3840x2160; do
  : >"$tmp/first" && : >"$tmp/later"
  for _ in $(seq "$games"); do
    if ! "$root/tests/with-display" --screen "$screen" --dpi 192 --wm openbox \
      "$root/bench/fullscreen-switch.sh" "$build" "$switches" >"$tmp/game" 2>"$tmp/err"; then
      echo "   $screen: a switch never reached the screen: $(head -c 300 "$tmp/err")"
      exit 1
    fi
    head -n 1 "$tmp/game" >>"$tmp/first"
    tail -n +2 "$tmp/game" >>"$tmp/later"
  done
  first=$(median <"$tmp/first")
  echo "   $screen, s = 2: first switch of each game (ms): $(tr '\n' ' ' <"$tmp/first")"
  printf '      median %.1f ms  (goal <= 100 ms)  %s\n' "$first" "$(verdict "$first" 100)"
  if [ -s "$tmp/later" ]; then
    later=$(median <"$tmp/later")
    printf '      later switches: median %.1f ms over %d  (goal <= 100 ms)  %s\n' "$later" "$(wc -l <"$tmp/later")" "$(verdict "$later" 100)"
  fi
done
