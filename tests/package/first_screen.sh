# The binary from the package, unpacked into a scratch folder, run through
# the end-to-end first-screen script: usage: first_screen.sh PACKAGE.deb
set -euo pipefail
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
dpkg-deb -x "$1" "$tree"
POMURU=$tree/usr/games/pomuru bash "$E2E/first_screen.sh"
