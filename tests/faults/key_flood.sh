# Floods of 10,000 key-downs (Down, a key with no action: each one still
# runs the check and a redraw): the loop drains them all and the game runs
# on. The first flood raises the high-water mark of the queues once (about
# 12 MB here); over the three floods after it, 30,000 more keys, the memory
# may wander by the size of the backlog (up to 3 MB seen) but not grow with
# the count: 6 MB would be 200 bytes kept per key.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
rss() { awk '/^VmRSS/ {print $2}' "/proc/$GAME_PID/status"; }
GAME_STDERR=$tmp/stderr start_game
focus_game
# Keys are handled in order: once an Alt+Enter sent after other keys has
# switched to full screen and back, every key before it has been handled.
round_trip() {
  switch_to "0 0 1920 1080" 60
  switch_to "100 100 800 518" 10
}
sleep 1
round_trip  # both layouts' buffers made before the first measure
sizes=$(rss)
for flood in 1 2 3 4; do
  xdotool key --delay 0 $(printf 'Down %.0s' $(seq 10000))
  round_trip
  sizes="$sizes $(rss)"
done
echo "RSS before and after each flood of 10,000: $sizes kB"
read -r _ first _ _ last <<<"$sizes"
[ $((last - first)) -lt 6144 ] || fail "memory grew by $((last - first)) kB over the later floods"
close_cleanly
echo "key flood OK"
