#!/usr/bin/env bash
# Builds tools/partial-put-ghost.c and runs it on a fresh display under each
# window manager named (as tests/with-display starts it), with the options
# after --. Prints each window manager's tally.
#   tools/partial-put-ghost.sh mutter kwin_x11 xfwm4 -- --trials 30 --path walk
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
wms=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do wms+=("$1"); shift; done
[ "${1:-}" = -- ] && shift
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cc -O2 -Wall -o "$tmp/partial-put-ghost" "$root/tools/partial-put-ghost.c" -lX11 -lXext
for wm in "${wms[@]:-mutter}"; do
  printf '%s %s: ' "$wm" "$*"
  "$root/tests/with-display" --wm "$wm" "$tmp/partial-put-ghost" "$@" | tail -n 1
done
