#!/usr/bin/env bash
# Does the compositing manager show what the game's window holds? After
# keys and a tick, windowed, in full screen and after the way back, the game
# is frozen (SIGSTOP) and the client area on the screen is compared, pixel
# for pixel, with the window's own picture as the X server holds it (and
# the playfield read: exactly two movers, every cell known). On a mismatch
# it looks again 3 s later, the game still frozen: a compositor that is
# merely late has caught up by then, one that lost the damage has not.
#   POMURU=build/app/pomuru READSCREEN=build/tests/e2e/readscreen \
#     tests/with-display --wm mutter tools/compositor-lag.sh
# Exits 1 at the first mismatch. mutter 43 on Xvfb misses a put that lands
# while it paints (tools/partial-put-ghost.c shows how): the game sends each
# present's areas again with the next, and once more a little later, so
# that what mutter missed is shown all the same.
set -euo pipefail
. "$(dirname "$0")/../tests/e2e/lib.sh"
tmp=$(mktemp -d)
trap 'kill -CONT $GAME_PID 2>/dev/null || true; kill $GAME_PID 2>/dev/null || true; rm -rf "$tmp"' EXIT
shots=${SHOTS:-$tmp}  # set SHOTS to keep the screenshots of a mismatch
wm=${WINDOW_MANAGER:?run under tests/with-display --wm NAME}

SDL_AUDIODRIVER=dummy start_game
wait_for '[ "$(frame_extents | cut -d" " -f3)" -gt 0 ] 2>/dev/null' 10 || fail "$wm put no title bar on the window"
read -r l r t b < <(frame_extents)
windowed="100 100 $(( 640 + l + r > 800 ? 640 + l + r : 800 )) $(( 480 + t + b > 518 ? 480 + t + b : 518 ))"
wait_for "[ \"\$(frame_geometry)\" = '$windowed' ]" 10 || fail "first screen: frame at $(frame_geometry), not $windowed"

# sample NAME COUNT: keys, a tick, then the game frozen while the screen has
# time to catch up, and the screen against the window.
sample() {
  local name=$1 cx cy cw ch differ movers unknown i=0
  while [ $i -lt "$2" ]; do
    close_box
    focus_game
    xdotool key --delay 30 Left Left Up Right Right Down
    sleep 0.3
    kill -STOP "$GAME_PID"
    sleep 0.3  # a compositor paints on its own clock
    # A box (the creature was caught) covers part of the window: not a sample.
    if [ -n "$(box_window)" ]; then kill -CONT "$GAME_PID"; continue; fi
    i=$((i + 1))
    read -r cx cy cw ch < <(client_geometry)
    import -window root -crop "${cw}x${ch}+$cx+$cy" +repage "$tmp/screen.png"
    import -window "$GAME_WID" "$tmp/window.png"
    differ=$(compare -metric AE "$tmp/screen.png" "$tmp/window.png" null: 2>&1) || true
    if [ "$differ" != 0 ]; then  # late, or lost for good?
      sleep 3
      import -window root -crop "${cw}x${ch}+$cx+$cy" +repage "$tmp/later.png"
      differ="$differ (3 s later, the game still frozen: $(compare -metric AE "$tmp/later.png" "$tmp/window.png" null: 2>&1 || true))"
    fi
    kill -CONT "$GAME_PID"
    [ "$differ" = 0 ] || { cp "$tmp/screen.png" "$tmp/window.png" "$shots/" 2>/dev/null || true
                           fail "$name $i: $differ pixels on the screen differ from the window's picture"; }
    [ "$name" = "full screen" ] && continue
    convert "$tmp/screen.png" -crop 640x480+0+0 +repage ppm:- | "$READSCREEN" >"$tmp/field"
    movers=$(grep -cE '^(creature|mantis) ' "$tmp/field" || true)
    unknown=$(head -n 15 "$tmp/field" | tr -cd '?' | wc -c)
    # The screen shows the window's picture: one mover is the creature caught.
    [ "$movers" = 1 ] && [ "$unknown" = 0 ] && { i=$((i - 1)); continue; }
    [ "$movers" = 2 ] && [ "$unknown" = 0 ] || { cat "$tmp/field"; fail "$name $i: $movers movers and $unknown unknown cells on the screen"; }
  done
  echo "[${SECONDS}s] $wm, $name: the screen shows the window's picture ($2 samples)"
}

sample windowed 4
switch_to "0 0 1920 1080" 10
sample "full screen" 2
switch_to "$windowed" 10
sample "back in the window" 4
