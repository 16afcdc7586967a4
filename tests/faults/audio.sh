# No sound card (this machine's default) and an audio driver that does not
# exist: the game plays on silently. The creature spins and climbs a thread
# (the climb's tone) and walks; the game is still running and closes cleanly.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
for driver in default doesnotexist; do
  if [ "$driver" = default ]; then unset SDL_AUDIODRIVER; else export SDL_AUDIODRIVER=$driver; fi
  GAME_STDERR=$tmp/stderr start_game
  focus_game
  sleep 1.5
  read_field "$tmp/before"
  press Up Up Up Right Right Left
  sleep 0.7
  read_field "$tmp/after"
  cmp -s "$tmp/before" "$tmp/after" && fail "$driver: nothing moved"
  close_cleanly
  [ -s "$tmp/stderr" ] && fail "$driver: the game said: $(cat "$tmp/stderr")"
  echo "audio driver $driver: played on silently, closed with 0"
done
