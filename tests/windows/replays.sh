#!/usr/bin/env bash
# The recorded games (tests/proof/replays) played by the Windows build of the
# replay tool under Wine: the same tallies and final states' digests as the
# files hold, which the Linux build made and checks; and every screen
# composed on the way the same, pixel for pixel, as the Linux build's
# (screen_digest). The C runtime's rounding and the random generator are
# where they would part.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"; rm -f "$POMURU"' EXIT
replays=$(dirname "$0")/../proof/replays
cp "$replays"/*.replay "$tmp/"
(cd "$tmp" && wine "$REPLAY_TOOL_EXE" redigest *.replay) 2>/dev/null | tr -d '\r'
for file in "$replays"/*.replay; do
  tr -d '\r' <"$tmp/$(basename "$file")" | cmp -s - "$file" ||
    fail "$(basename "$file") plays differently on Windows: $(tr -d '\r' <"$tmp/$(basename "$file")" | diff - "$file" | head -4)"
done
linux=$("$SCREEN_DIGEST" "$replays"/*.replay)
windows=$(cd "$replays" && wine "$SCREEN_DIGEST_EXE" *.replay 2>/dev/null | tr -d '\r')
echo "$windows"
[ "$windows" = "$linux" ] || fail "the composed screens differ: $(diff <(echo "$linux") <(echo "$windows") | head -4)"
echo "every recorded game plays to the same states and screens on Windows"
