#!/bin/bash
# Command 1 of the README: installs what is missing, builds, starts the persistent demo
# cluster on 127.0.0.1:1521 (created and loaded only when absent; it keeps every commit it
# confirms), prepares the demo working folder and starts velbrano there.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${VELBRANO_BUILD_DIR:-$ROOT/build}
CLUSTER=$ROOT/.demo-cluster
DEMO=$ROOT/demo
PORT=1521

"$ROOT/scripts/install-deps.sh"
"$ROOT/scripts/build.sh"

if [ ! -d "$CLUSTER/data" ]; then
    "$ROOT/scripts/pg-cluster.sh" init "$CLUSTER"
    "$ROOT/scripts/pg-cluster.sh" start "$CLUSTER" "$PORT"
    "$ROOT/scripts/pg-cluster.sh" load "$PORT" velbrano demo
elif ! runuser -u postgres -- pg_isready -q -h 127.0.0.1 -p "$PORT" 2>/dev/null; then
    "$ROOT/scripts/pg-cluster.sh" start "$CLUSTER" "$PORT"
elif ! "$ROOT/scripts/pg-cluster.sh" durable "$PORT"; then
    # Started by an earlier version without syncing: restarted so that it keeps every commit.
    "$ROOT/scripts/pg-cluster.sh" stop "$CLUSTER"
    "$ROOT/scripts/pg-cluster.sh" start "$CLUSTER" "$PORT"
fi

mkdir -p "$DEMO"
cp -f "$BUILD/dbVelbrano.mdb" "$DEMO/dbVelbrano.mdb"
if [ ! -f "$DEMO/velbrano.ini" ]; then
    printf '127.0.0.1:1521\r\n127.0.0.1:1521\r\nCORVAL000000\r\n' >"$DEMO/velbrano.ini"
fi
year=$(date +%Y)
if [ ! -f "$DEMO/db$year.mdb" ] && [ -f "$BUILD/demo-year.mdb" ]; then
    cp "$BUILD/demo-year.mdb" "$DEMO/db$year.mdb"
fi

cd "$DEMO"
export LANG=it_IT.UTF-8
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: starting velbrano on a virtual X display (xvfb-run)."
    exec xvfb-run -a -s "-screen 0 1280x900x24" "$BUILD/velbrano" "$@"
fi
exec "$BUILD/velbrano" "$@"
