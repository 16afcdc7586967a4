# Helpers for the fault tests, on top of the end-to-end ones (tests/e2e).
. "$(dirname "${BASH_SOURCE[0]}")/../e2e/lib.sh"
tmp=$(mktemp -d)
trap 'kill -CONT ${GAME_PID:-} 2>/dev/null || true; kill -KILL ${GAME_PID:-} 2>/dev/null || true; rm -rf "$tmp"' EXIT

# The program's own words on stderr ($1) are one line starting "pomuru:" that
# mentions $2.
one_clear_line() {
  local own; own=$(cat "$1")
  [ "$(printf '%s\n' "$own" | grep -c .)" = 1 ] || fail "stderr is not one line: $own"
  [[ $own == pomuru:* && $own == *"$2"* ]] || fail "unclear message: $own"
}
