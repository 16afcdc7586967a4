# Alt+Enter N times in a row (the first argument): every switch back gives
# the window at (100, 100) with an outer size of 800 × 518, every switch to
# full screen covers the monitor, and the game is still running at the end
# and closes cleanly. A box the mantis brings up meanwhile is closed first.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
count=$1
GAME_STDERR=$tmp/stderr start_game
focus_game

for i in $(seq "$count"); do
  if [ $((i % 2)) = 1 ]; then switch_to "0 0 1920 1080" 4; else switch_to "100 100 800 518" 4; fi
done
echo "$count toggles, each in place"
close_cleanly
echo "toggles OK"
