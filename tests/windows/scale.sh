#!/usr/bin/env bash
# Wine at 192 dpi (its LogPixels): the program, aware of each monitor's
# density, opens twice as large, every pixel of the field and the panel an
# exact 2 × 2 block.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
dpi() {
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
  wine reg add 'HKCC\Software\Fonts' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
}
undo_test() { dpi 96; }
game_test --screen 3840x2160
dpi 192
"$WINESERVER" -k; "$WINESERVER" -w; start_wine  # the density is read as Wine's services start
GAME_STDERR=$tmp/stderr start_game_slowly
focus_game
# Placed on its first paint at (200, 200) in screen pixels, 1600 × 1036.
wait_for '[ "$(frame_geometry | cut -d" " -f1-2)" != "$(echo)" ] && read -r cx cy cw ch < <(client_geometry) && [ "$cw" -ge 1280 ] && [ "$cy" -ge 200 ] && [ "$cy" -lt 300 ]' 10 ||
  fail "the window is at $(client_geometry), not placed at twice the size"
sleep 0.3
read -r cx cy cw ch < <(client_geometry)
echo "client $cx $cy $cw $ch"
kill -STOP "$GAME_PID"; shoot "$tmp/shot.png"; kill -CONT "$GAME_PID"
if [ -n "${POMURU_SHOTS:-}" ]; then cp "$tmp/shot.png" "$POMURU_SHOTS/scale-2.png"; fi
read -r pw ph px py <<<"$(playfield_box "$tmp/shot.png" "${cw}x${ch}+$cx+$cy")"
[ "$pw $ph" = "1280 960" ] || fail "the field's walls span $pw × $ph, not 1280 × 960"
[ "$((px % 2)) $((py % 2))" = "0 0" ] || echo "field at an odd offset ($px, $py) in the client"
uneven=$(uneven_blocks "$tmp/shot.png" $((cx + px)) $((cy + py)) 1280 960 2)
[ "$uneven" = 0 ] || fail "$uneven pixels of the field are not in 2 × 2 blocks"
# The panel, texts included, from the field's right edge to the canvas's.
panel=$(( (cw - 1280) / 2 * 2 ))
uneven=$(uneven_blocks "$tmp/shot.png" $((cx + px + 1280)) $((cy + py)) "$panel" 960 2)
[ "$uneven" = 0 ] || fail "$uneven pixels of the panel are not in 2 × 2 blocks"
[ "$(count_colour "$tmp/shot.png" $((cx + px + 1280)) $((cy + py)) "$panel" 480 white)" -gt 200 ] ||
  fail "no texts in the panel"
echo "at 192 dpi: field 1280 × 960 and panel in exact 2 × 2 blocks"
close_cleanly
