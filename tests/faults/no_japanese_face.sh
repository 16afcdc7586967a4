# Only DejaVu fonts installed (a fontconfig setup of its own): the game
# cannot show its Japanese texts, says so in one line and ends with status 1.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
cat > "$tmp/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig><dir>/usr/share/fonts/truetype/dejavu</dir><cachedir>$tmp/cache</cachedir></fontconfig>
CONF
status=0
FONTCONFIG_FILE=$tmp/fonts.conf timeout -s KILL 20 "$POMURU" 2>"$tmp/stderr" || status=$?
one_clear_line "$tmp/stderr" font
[ "$status" = 1 ] || fail "status $status, not 1"
echo "no Japanese face: status 1: $(cat "$tmp/stderr")"
