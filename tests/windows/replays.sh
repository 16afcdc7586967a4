#!/usr/bin/env bash
# The recorded games (tests/proof/replays) played by the Windows build of the
# replay tool under Wine: the same tallies and final states' digests as the
# files hold, which the Linux build made and checks; and every screen
# composed on the way the same, pixel for pixel, as the Linux build's
# (replay_screens). The C runtime's rounding and the random generator are
# where they would part.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"; rm -f "$POMURU" "$POMURU_KNOWN_STAGE"' EXIT
replays=$(dirname "$0")/../proof/replays
cp "$replays"/*.replay "$tmp/"
(cd "$tmp" && wine "$REPLAY_TOOL_EXE" redigest *.replay) 2>/dev/null | tr -d '\r'
for file in "$replays"/*.replay; do
  tr -d '\r' <"$tmp/$(basename "$file")" | cmp -s - "$file" ||
    fail "$(basename "$file") plays differently on Windows: $(tr -d '\r' <"$tmp/$(basename "$file")" | diff - "$file" | head -4)"
done
# Every screen as the Linux build composed it: the lines it checks.
(cd "$replays" && wine "$REPLAY_SCREENS_EXE" --expect ../replay_screens.txt *.replay 2>&1 | tr -d '\r') ||
  fail "the composed screens differ from the Linux build's"
echo "every recorded game plays to the same states and screens on Windows"
