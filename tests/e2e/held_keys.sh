# Keys as a player presses them, in the real program: the keypad's arrows
# with NumLock off and its digits (no action) with NumLock on, typed the
# moment the window has the keyboard; then Right held down, repeated by the
# X server as a keyboard does, across a floor with fruit (each eaten fruit
# holds the game still for its tone) and let go: the creature stops at once.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
tmp=$(mktemp -d)
trap 'kill -CONT $GAME_PID 2>/dev/null || true; kill $GAME_PID 2>/dev/null || true; rm -rf "$tmp"' EXIT

numlock() { xset q | sed -n 's/.*Num Lock: *\(on\|off\).*/\1/p'; }
xset r on
xset r rate 500 25  # a keyboard's usual delay and rate
[ "$(numlock)" = off ] || xdotool key Num_Lock

export SDL_AUDIODRIVER=dummy  # tones silent but as long as ever
GAME_STDERR=$tmp/stderr start_game
focus_game

column() { read_field "$tmp/f"; creature "$tmp/f" | cut -d' ' -f1; }
picture() { creature "$tmp/f" | cut -d' ' -f3; }
food() { grep -o o <(head -n 15 "$tmp/f") | wc -l; }
cell() { local row; row=$(sed -n "$(($2 + 1))p" "$tmp/f"); echo "${row:$1:1}"; }  # X Y
# Read the field until the creature stands on a Block (no tick moves it
# then, and a floor row's wall or hole cannot block it sideways); sets x, y.
# A capture by the mantis brings up a box and a new stage: the box is
# closed, `caught` set, and the check under way starts again.
caught=0
rest() {
  local pic
  for _ in $(seq 60); do
    if [ -n "$(box_window)" ]; then
      echo "caught by the mantis: the check starts again on a new stage"
      caught=$((caught + 1)); [ "$caught" -le 10 ] || fail "caught by the mantis $caught times"
      close_box
      return 1
    fi
    read_field "$tmp/f"
    read -r x y pic < <(creature "$tmp/f") || true
    [ -n "${y:-}" ] && [ "$(cell "$x" $((y + 1)))" = "#" ] && return 0
    sleep 0.1
  done
  fail "the creature never came to rest"
}
# Walk with KEY and wait until the creature rests in the column it leads to.
step_to() {
  local key=$1 to before=$caught
  rest || return 1
  case $key in *Left) to=$((x - 1)) ;; *) to=$((x + 1)) ;; esac
  [ "$(cell "$to" "$y")" = "#" ] && to=$x
  xdotool key "$key"
  wait_for 'rest && [ "$x" = "$to" ] || [ "$caught" != "$before" ]' 5 || fail "$key did not walk to column $to: $(creature "$tmp/f")"
  [ "$caught" = "$before" ]
}

keypad() {
  [ "$(numlock)" = off ] || xdotool key Num_Lock
  # NumLock off: keypad 6 and 4 walk.
  step_to KP_Right || return 1
  step_to KP_Left || return 1
  [ "$(picture)" = POMURU1 ] || fail "keypad 4 did not turn the creature left"

  # NumLock on: keypad 6 and 8 are digits. Keys act in order, so once the
  # Right typed after them has acted, they would have acted too.
  rest || return 1
  local x0=$x
  xdotool key Num_Lock
  [ "$(numlock)" = on ] || fail "NumLock did not come on"
  xdotool key KP_6 KP_8
  xdotool key Num_Lock
  [ "$(numlock)" = off ] || fail "NumLock did not go off"
  step_to Right || return 1
  [ "$x" = $((x0 + 1)) ] || [ "$(cell $((x0 + 1)) "$y")" = "#" ] ||
    fail "keypad digits with NumLock on walked: column $x, not $((x0 + 1))"
  [ "$(picture)" = POMURU2 ] || fail "after keypad digits and Right the creature shows $(picture)"
}
until keypad; do :; done
echo "keypad OK"

# Held down: the run stops at most one step after the key is let go (the
# step under way when it is let go may still be drawn after it).
# Toward the nearest fruit on the creature's floor (Right if none).
toward_fruit() {
  awk -v x="$x" -v y="$y" 'NR == y + 1 {
      for (d = 1; d < 19; d++) {
        if (substr($0, x + d + 1, 1) == "o") { print "Right"; exit }
        if (x - d > 0 && substr($0, x - d + 1, 1) == "o") { print "Left"; exit }
      }
      print "Right"; exit
    }' "$tmp/f"
}
# Held for the repeat delay and about eight repeats, then let go.
held_run() {
  local key from before at_release after stable=0 now
  rest || return 1
  key=$(toward_fruit); from=$x; before=$(food)
  xdotool keydown "$key" sleep 0.82 keyup "$key"
  at_release=$(column)
  # At rest once the column has not changed for a second (ticks move rows only).
  after=$at_release
  for _ in $(seq 40); do
    sleep 0.25
    [ -n "$(box_window)" ] && { rest; return 1; }
    now=$(column)
    if [ "$now" = "$after" ]; then stable=$((stable + 1)); else stable=0; after=$now; fi
    [ "$stable" -ge 4 ] && break
  done
  [ -n "$after" ] && [ -n "$at_release" ] || { echo "the creature is hidden: run again"; return 1; }
  local run=$(( after > at_release ? after - at_release : at_release - after ))
  local eaten=$(( before - $(food) ))
  [ "$eaten" -ge 0 ] || { echo "a new stage came meanwhile: run again"; return 1; }
  echo "$key held: from column $from, $at_release at release, $after at rest ($eaten fruit eaten)"
  [ "$run" -le 2 ] || fail "$key let go at column $at_release, the creature ran on to $after"
  [ "$eaten" -ge 1 ]
}
for run in $(seq 12); do
  held_run && { echo "held keys OK"; exit 0; }
done
fail "no fruit on the way in $run held runs"
