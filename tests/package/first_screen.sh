# The binary from the package, unpacked into a scratch folder, run through
# the end-to-end first-screen script: first_screen.sh FOLDER VERSION, where
# FOLDER holds what scripts/package built.
set -euo pipefail
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
dpkg-deb -x "$1/pomuru_$2_$(dpkg --print-architecture).deb" "$tree"
POMURU=$tree/usr/games/pomuru bash "$E2E/first_screen.sh"
