# The game window closed while a message box is open: a clean exit, status 0.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
known_stage  # a stage's end on cue (bring_up_box)
GAME_STDERR=$tmp/stderr start_game
focus_game
bring_up_box
"$WMCLOSE" "$GAME_WID"
await_exit 5
[ "$STATUS" = 0 ] || fail "closed with the box open: status $STATUS"
echo "window closed with the box open: status 0"
