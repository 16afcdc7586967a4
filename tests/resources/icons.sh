# The desktop icons against the window's icon (MAINICON.ico), enlarged here
# by ImageMagick's pixel replication: each size the largest whole multiple of
# 32 that fits, centred on black. usage: icons.sh <resources build folder>
set -euo pipefail
gen=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
convert "$gen/MAINICON.ico" -alpha off "$tmp/window.png"
failed=0
for size in 32 48 64 128 256; do
  scale=$((size / 32))
  convert "$tmp/window.png" -scale "$((scale * 100))%" -background black -gravity center -extent "${size}x${size}" \
    "$tmp/expected.png"
  icon=$gen/icon-$size.png
  got=$(identify -format '%wx%h' "$icon")
  # AE: how many pixels differ at all.
  differ=$(compare -metric AE "$tmp/expected.png" "$icon" null: 2>&1) || true
  echo "$size: $got, $differ pixels differ"
  [ "$got" = "${size}x${size}" ] && [ "$differ" = 0 ] || failed=1
done
exit "$failed"
