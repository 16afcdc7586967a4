# Started with no display at all: one line saying so, status 1, at once.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
start=$(date +%s%N)
status=0
env -u DISPLAY -u WAYLAND_DISPLAY timeout -s KILL 10 "$POMURU" 2>"$tmp/stderr" || status=$?
ms=$(( ($(date +%s%N) - start) / 1000000 ))
one_clear_line "$tmp/stderr" display
[ "$status" = 1 ] || fail "status $status, not 1"
[ "$ms" -lt 2000 ] || fail "took $ms ms"
echo "no display: status 1 after $ms ms: $(cat "$tmp/stderr")"
