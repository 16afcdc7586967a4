# The package as Debian's tools and a desktop see it:
#   checks.sh FOLDER VERSION
# FOLDER holds what scripts/package built; VERSION is the project's.
set -euo pipefail
dir=$1 version=$2
id=io.github.pomuru_game.Pomuru
changes=$dir/pomuru_${version}_$(dpkg --print-architecture).changes
deb=${changes%.changes}.deb
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

# One version everywhere: the project, the package and the newest release
# the software centre shows.
[ -f "$deb" ] || { echo "FAIL: no $deb (the changelog's version is not the project's $version?)" >&2; exit 1; }
top=$(dirname "$0")/../..
metainfo=$top/resources/$id.metainfo.xml
newest=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$metainfo" | head -n 1)
[ "$newest" = "$version" ] || fail "the metainfo's newest release is $newest, the project is $version"
# The screenshot's size as the metainfo gives it is docs/screenshot.png's.
declared=$(sed -n 's/.*<image type="source" width="\([0-9]*\)" height="\([0-9]*\)".*/\1x\2/p' "$metainfo")
[ "$declared" = "$(identify -format '%wx%h' "$top/docs/screenshot.png")" ] ||
  fail "the metainfo gives the screenshot as $declared, docs/screenshot.png is not"

echo "== lintian"
lintian --fail-on error,warning --info --pedantic "$changes" || fail "lintian"

echo "== contents"
dpkg-deb -c "$deb" | tee "$tree/contents"
wanted=(./usr/games/pomuru ./usr/share/applications/$id.desktop ./usr/share/metainfo/$id.metainfo.xml
        ./usr/share/man/man6/pomuru.6.gz ./usr/share/doc/pomuru/copyright)
for size in 32 48 64 128 256; do wanted+=(./usr/share/icons/hicolor/${size}x${size}/apps/$id.png); done
for path in "${wanted[@]}"; do
  grep -q " $path\$" "$tree/contents" || fail "the package has no $path"
done
grep -q '^-rwxr-xr-x root/root .* ./usr/games/pomuru$' "$tree/contents" || fail "the program is not an executable of root's"

echo "== the installed files"
dpkg-deb -x "$deb" "$tree/root"
share=$tree/root/usr/share
# It exits 0 on warnings and hints: fail on any word from it.
report=$(desktop-file-validate "$share/applications/$id.desktop" 2>&1) && [ -z "$report" ] ||
  fail "desktop-file-validate: $report"
# --strict: an info, such as a missing content rating, fails too.
appstreamcli validate --strict --pedantic --no-net "$share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"
# The tree: the launchable desktop entry is where the metainfo says.
appstreamcli validate-tree --strict --pedantic --no-net "$tree/root" || fail "appstreamcli validate-tree"
# The menu's icon name finds an icon of each size, as large as its folder says.
icon=$(sed -n 's/^Icon=//p' "$share/applications/$id.desktop")
[ "$icon" = "$id" ] || fail "the desktop entry's icon is $icon, not $id"
for size in 32 48 64 128 256; do
  file=$share/icons/hicolor/${size}x${size}/apps/$icon.png
  [ -f "$file" ] && [ "$(identify -format '%m %wx%h' "$file")" = "PNG ${size}x${size}" ] ||
    fail "$file is not a ${size} × ${size} PNG"
done
# The command the menu starts is the one installed (/usr/games is on the
# PATH of every Debian session).
exec=$(sed -n 's/^Exec=//p' "$share/applications/$id.desktop")
[ -x "$tree/root/usr/games/$exec" ] || fail "the desktop entry starts $exec, which the package does not install in /usr/games"
# On GNOME's Wayland session the window's frame is libdecor's plugin's.
[[ $(dpkg-deb -f "$deb" Recommends) == *libdecor-0-plugin-1-cairo* ]] || fail "the package does not recommend libdecor's plugin"
# The manual page reads without a warning.
LC_ALL=C.UTF-8 MANROFFSEQ='' man --warnings -E UTF-8 -l -Tutf8 -Z "$share/man/man6/pomuru.6.gz" 2>&1 >/dev/null |
  tee "$tree/man.log"
[ -s "$tree/man.log" ] && fail "man reports problems in the manual page"

[ "$failed" = 0 ] && echo "package OK"
exit "$failed"
