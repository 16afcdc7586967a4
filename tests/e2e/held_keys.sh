# Keys as a player presses them, in the real program, on the known stage
# (the creature falls to rest at (1, 11); once the mantis has come to
# (1, 13) below it, the mantis is stuck there while the creature keeps to
# columns 1 and 2, hanging on a thread or not): the keypad's arrows with NumLock off and its
# digits (no action) with NumLock on; then Up held down, repeated by the X
# server as a keyboard does, spinning a thread and climbing it (each cell
# climbed holds the game still for its tone, while the repeats queue up),
# and let go: the creature stops at once. A watcher reads every frame.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
known_stage
tmp=$(mktemp -d)
trap 'kill ${watcher:-} 2>/dev/null || true; kill $GAME_PID 2>/dev/null || true; rm -rf "$tmp"' EXIT

numlock() { xset q | sed -n 's/.*Num Lock: *\(on\|off\).*/\1/p'; }
xset r on
xset r rate 500 25  # a keyboard's usual delay and rate
[ "$(numlock)" = off ] || xdotool key Num_Lock

export SDL_AUDIODRIVER=dummy  # tones silent but as long as ever
"$READSCREEN" --watch Pomuru 60 > "$tmp/frames" &
watcher=$!
GAME_STDERR=$tmp/stderr start_game
focus_game

# The last frame the watcher printed (each is written whole), into $tmp/f.
latest() {
  awk '/^frame / {n++; f[n] = ""; next} /^(found|samples) / {next} n {f[n] = f[n] $0 "\n"} END {printf "%s", f[n]}' \
    "$tmp/frames" > "$tmp/f"
}
# The creature's "X Y PICTURE" in the latest frame.
creature_now() { latest; creature "$tmp/f"; }
# True once the latest frame shows the creature at X Y with PICTURE (any if
# not given).
at() {
  local x y pic
  read -r x y pic < <(creature_now) || return 1
  [ "$x $y" = "$1 $2" ] && { [ -z "${3:-}" ] || [ "$pic" = "$3" ]; }
}
# KEY, then the creature must come to X Y (PICTURE).
step() {
  xdotool key "$1"
  wait_for "at $2 $3 ${4:-}" 5 || fail "after $1 the creature is at $(creature_now), not $2 $3 ${4:-}"
}

wait_for 'at 1 11 && [ "$(sed -n "s/^mantis //p" "$tmp/f")" = "1 13 KAMAKIRI1" ]' 30 ||
  fail "the creature and the mantis did not come to (1, 11) and (1, 13): $(paste -sd/ "$tmp/f")"
# NumLock off: keypad 6 and 4 walk; 4 turns the creature left.
step KP_Right 2 11 POMURU2
step KP_Left 1 11 POMURU1
# NumLock on: keypad 6 and 8 are digits. Keys act in order, so once the
# Right and Left typed after them have acted, they would have acted too: the
# creature must have shown only those two steps, and no thread.
xdotool key Num_Lock
[ "$(numlock)" = on ] || fail "NumLock did not come on"
mark=$(wc -l < "$tmp/frames")
xdotool key KP_6 KP_8
xdotool key Num_Lock
[ "$(numlock)" = off ] || fail "NumLock did not go off"
step Right 2 11 POMURU2
step Left 1 11 POMURU1
shown=$(tail -n +"$((mark + 1))" "$tmp/frames" | sed -n 's/^creature //p' | uniq | paste -sd/)
[ "$shown" = "2 11 POMURU2/1 11 POMURU1" ] || [ "$shown" = "1 11 POMURU1/2 11 POMURU2/1 11 POMURU1" ] ||
  fail "keypad digits with NumLock on acted: the creature showed $shown"
grep -q '|' <(head -n 15 "$tmp/f") && fail "keypad 8 with NumLock on spun a thread"
echo "keypad OK"

# Held for the repeat delay and about eight repeats, then let go: the climb
# stops at most one cell after the release (the step under way when it is
# let go may still be drawn after it). Left, typed after the release, only
# turns the creature (the wall is there, the thread holds it): once it has,
# every repeat before it has acted.
xdotool keydown Up sleep 0.82 keyup Up
read -r _ released _ < <(creature_now)
xdotool key Left
wait_for 'creature_now | grep -q "POMURU1$"' 10 || fail "Left after the climb did not turn the creature: $(creature_now)"
read -r x rest pic < <(creature_now)
echo "Up held: from row 11, row $released at release, $rest at rest"
[ "$x" = 1 ] || fail "the climb left column 1: $x $rest $pic"
[ "$released" -lt 10 ] || fail "Up held climbed no more than one cell: row $released at release"
[ $((released - rest)) -le 2 ] || fail "Up let go at row $released, the creature climbed on to $rest"
[ -z "$(box_window)" ] || fail "a box came up on the known stage"
echo "held keys OK"
