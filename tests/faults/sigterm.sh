# SIGTERM during play, during a tone and with a message box open: the game
# ends cleanly with status 0, at the latest once the tone is over; an open
# box does not hold it.
set -euo pipefail
. "$(dirname "$0")/lib.sh"

# During play: at once.
GAME_STDERR=$tmp/stderr start_game
sleep 1
terminate_cleanly "during play" 3

# During a tone: Up spins a thread, the next ones climb it, each with an
# 80 ms tone; the signal follows the climbs at once.
GAME_STDERR=$tmp/stderr start_game
focus_game
sleep 1.5
press Up
xdotool key --delay 0 Up Up
terminate_cleanly "during a tone" 3

# With a box open: at once too, the box left as it is.
known_stage  # a stage's end on cue (bring_up_box)
GAME_STDERR=$tmp/stderr start_game
focus_game
bring_up_box
terminate_cleanly "with a box open" 3
