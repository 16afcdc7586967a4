# The real program under valgrind's memcheck for a scripted session: keys,
# a few ticks, Alt+Enter twice, then the window closed as a player does. Any
# invalid access, or a definite or indirect leak, fails (system libraries'
# own are in valgrind.supp, each with its reason).
set -euo pipefail
. "$(dirname "$0")/../faults/lib.sh"
game=$POMURU
POMURU=valgrind
start_game --error-exitcode=99 --leak-check=full --show-leak-kinds=definite,indirect \
  --errors-for-leak-kinds=definite,indirect --suppressions="$(dirname "$0")/valgrind.supp" \
  --log-file="$tmp/memcheck.log" "$game" || { cat "$tmp/memcheck.log" >&2; exit 1; }
focus_game
sleep 3  # a few ticks
press Left Right Right Up Up Down space
sleep 2
press alt+Return
sleep 2
press alt+Return
sleep 2
close_box
kill -0 "$GAME_PID" 2>/dev/null || { cat "$tmp/memcheck.log" >&2; fail "the game died under memcheck"; }
"$WMCLOSE" "$GAME_WID"
await_exit 60
grep -E 'ERROR SUMMARY|definitely lost|indirectly lost|possibly lost' "$tmp/memcheck.log" | sed 's/^==[0-9]*== *//'
if [ "$STATUS" != 0 ]; then cat "$tmp/memcheck.log" >&2; fail "memcheck: status $STATUS"; fi
echo "memcheck OK"
