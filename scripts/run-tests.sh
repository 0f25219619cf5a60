#!/bin/sh
# Command 2 of the README: installs what is missing, builds, and runs every test.
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${VELBRANO_BUILD_DIR:-$ROOT/build}
"$ROOT/scripts/install-deps.sh"
"$ROOT/scripts/build.sh"
cd "$BUILD"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 600 -j 2
