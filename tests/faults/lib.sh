# Helpers for the fault tests, on top of the end-to-end ones (tests/e2e).
. "$(dirname "${BASH_SOURCE[0]}")/../e2e/lib.sh"
tmp=$(mktemp -d)
trap 'kill -CONT ${GAME_PID:-} 2>/dev/null || true; kill -KILL ${GAME_PID:-} 2>/dev/null || true; rm -rf "$tmp"' EXIT

# wait_for CONDITION SECONDS: true once the shell condition holds.
wait_for() {
  local end=$(( $(date +%s%N) + $2 * 1000000000 ))
  while [ "$(date +%s%N)" -lt "$end" ]; do eval "$1" && return 0; sleep 0.05; done
  eval "$1"
}

# The message box's window, if one is open.
box_window() { xdotool search --onlyvisible --name '^Pomuru$' 2>/dev/null | grep -vx "$GAME_WID" | head -n 1 || true; }

# Close a box the mantis brought up, so that keys go to the game again.
close_box() {
  local box; box=$(box_window)
  [ -n "$box" ] || return 0
  xdotool windowfocus --sync "$box" 2>/dev/null || true
  xdotool key Return
  wait_for '[ -z "$(box_window)" ]' 5 || fail "the box did not close"
  xdotool windowfocus --sync "$GAME_WID" 2>/dev/null || true
}

# Sets STATUS to the game's exit status once it ends, within $1 seconds
# (default 5), or to "none" if it is still running then.
await_exit() {
  STATUS=none
  wait_for "! kill -0 $GAME_PID 2>/dev/null" "${1:-5}" || return 0
  STATUS=0; wait "$GAME_PID" || STATUS=$?
}

# Close the window as the frame's close button does; the game must end with 0.
close_cleanly() {
  kill -0 "$GAME_PID" 2>/dev/null || fail "the game died"
  "$WMCLOSE" "$GAME_WID"
  await_exit
  [ "$STATUS" = 0 ] || fail "closing the window: exit status $STATUS"
}

# The program's own words on stderr ($1) are one line starting "pomuru:" that
# mentions $2. (alsa-lib prints its own lines when there is no sound card.)
one_clear_line() {
  local own; own=$(cat "$1")
  [ "$(printf '%s\n' "$own" | grep -c .)" = 1 ] || fail "stderr is not one line: $own"
  [[ $own == pomuru:* && $own == *"$2"* ]] || fail "unclear message: $own"
}

# Walk the creature back and forth, dropping through holes, until the mantis
# catches it (or the stage is cleared): sets BOX to the message box's window.
bring_up_box() {
  ( while :; do xdotool key --delay 40 $(printf 'Right %.0s' $(seq 18)) $(printf 'Left %.0s' $(seq 18)); done ) &
  local sweep=$!
  wait_for '[ -n "$(box_window)" ]' 90 || { kill "$sweep"; fail "no message box within 90 s of play"; }
  kill "$sweep"; wait "$sweep" 2>/dev/null || true
  BOX=$(box_window)
}
