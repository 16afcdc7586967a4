#!/usr/bin/env bash
# No audio device under Wine (its sound drivers off): each Beep is silent and
# still takes its tone's time, and the game plays on, keys and ticks alike.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
export WINEDLLOVERRIDES="mscoree=;mshtml=;winepulse.drv=d;winealsa.drv=d;wineoss.drv=d"
game_test
took=$(wine "$BEEPS_EXE" pause:1000 50:125 80:125 30:80 2>/dev/null | tr -d '\r' | paste -sd' ')
echo "silent Beeps took (ms): $took"
read -r -a times <<<"$took"
wanted=(125 125 80)
for i in 0 1 2; do
  t=${times[$i]%.*}
  [ "$t" -ge $((wanted[i] - 2)) ] && [ "$t" -le $((wanted[i] + 30)) ] || fail "a silent Beep of ${wanted[i]} ms took ${times[$i]:-nothing}"
done
GAME_STDERR=$tmp/stderr start_game_slowly
focus_game
read_field "$tmp/before"
for _ in 1 2 3; do close_box; xdotool key --delay 150 Up Up Right Right Up Up Left; done
sleep 0.5
read_field "$tmp/after"
cmp -s "$tmp/before" "$tmp/after" && fail "nothing moved without audio"
grep -q '^creature ' "$tmp/after" || grep -q '^mantis ' "$tmp/after" || fail "no movers on the screen"
echo "without audio the tones are silent, keep their time, and the game plays on"
close_cleanly
