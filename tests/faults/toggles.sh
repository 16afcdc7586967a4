# Alt+Enter N times in a row (the first argument): every switch back gives
# the window at (100, 100) with an outer size of 800 × 518, every switch to
# full screen covers the monitor, and the game is still running at the end
# and closes cleanly. A box the mantis brings up meanwhile is closed first.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
count=$1
GAME_STDERR=$tmp/stderr start_game
xdotool windowfocus --sync "$GAME_WID" 2>/dev/null || true

for i in $(seq "$count"); do
  close_box
  press alt+Return
  if [ $((i % 2)) = 1 ]; then want="0 0 1920 1080"; else want="100 100 800 518"; fi
  wait_for "[ \"\$(frame_geometry)\" = '$want' ]" 4 || fail "toggle $i: window at $(frame_geometry), not $want"
done
echo "$count toggles, each in place"
close_cleanly
echo "toggles OK"
