#!/bin/bash
# Throwaway cluster for one test run (a ctest fixture).
#   test-server.sh start STATEFILE   initdb in a temporary folder, a free port, loopback only,
#                                    without syncing (a throwaway cluster may lose commits);
#                                    template databases tpl_empty and tpl_demo; writes
#                                    VELBRANO_TEST_PGDIR/PORT into STATEFILE
#   test-server.sh stop STATEFILE    stops the cluster and removes its folder
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
cmd=$1 state=$2
case "$cmd" in
start)
    [ -f "$state" ] && "$0" stop "$state"
    dir=$(mktemp -d /tmp/velbrano-pgtest.XXXXXX)
    chmod 755 "$dir"
    "$HERE/pg-cluster.sh" init "$dir"
    started=""
    for _ in $(seq 1 20); do
        port=$((20000 + RANDOM % 20000))
        if "$HERE/pg-cluster.sh" start "$dir" "$port" fast 2>/dev/null; then
            started=yes
            break
        fi
    done
    [ -n "$started" ] || { cat "$dir/server.log" >&2; exit 1; }
    "$HERE/pg-cluster.sh" load "$port" tpl_empty
    "$HERE/pg-cluster.sh" load "$port" tpl_demo demo
    printf 'DIR=%s\nPORT=%s\n' "$dir" "$port" >"$state"
    echo "test cluster on 127.0.0.1:$port in $dir"
    ;;
stop)
    [ -f "$state" ] || exit 0
    dir=$(sed -n 's/^DIR=//p' "$state")
    "$HERE/pg-cluster.sh" stop "$dir"
    rm -rf "$dir" "$state"
    ;;
esac
