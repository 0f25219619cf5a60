#!/bin/bash
# A private PostgreSQL cluster standing in for the authority's Oracle servers.
#   pg-cluster.sh init  DIR          create the cluster (run as the postgres user)
#   pg-cluster.sh start DIR PORT [fast]
#                                    start it on 127.0.0.1:PORT, waiting until it answers. It keeps
#                                    every commit it confirms (fsync, full-page writes and
#                                    synchronous commit on); "fast" turns them off, for throwaway
#                                    test clusters only: a crash may then lose confirmed commits
#   pg-cluster.sh durable PORT       true when the cluster on PORT keeps every commit
#   pg-cluster.sh stop  DIR
#   pg-cluster.sh load  PORT DBNAME [demo]
#                                    create DBNAME with the roles, the compatibility schema,
#                                    the accounting, personnel and registry schemas (and the
#                                    demo data when asked)
# The server refuses to run as root, so every server command runs as postgres.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
PGBIN=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1)
AS_PG=(runuser -u postgres --)
[ "$(id -u)" = 0 ] || AS_PG=()

cmd=$1; shift
case "$cmd" in
init)
    dir=$1
    mkdir -p "$dir"
    [ "$(id -u)" = 0 ] && chown postgres:postgres "$dir"
    "${AS_PG[@]}" "$PGBIN/initdb" -D "$dir/data" -U postgres --auth-local=trust \
        --auth-host=scram-sha-256 -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log"
    # The superuser is reachable without password from loopback only (for set-up and
    # tests); the schema users log in with their passwords, so refused logins are real.
    {
        echo "local all all trust"
        echo "host all postgres 127.0.0.1/32 trust"
        echo "host all all 127.0.0.1/32 scram-sha-256"
    } >"$dir/data/pg_hba.conf"
    ;;
start)
    dir=$1 port=$2 speed=${3:-}
    opts="-p $port -c listen_addresses=127.0.0.1 -k $dir"
    if [ "$speed" = fast ]; then
        opts="$opts -c fsync=off -c full_page_writes=off -c synchronous_commit=off"
    else
        opts="$opts -c fsync=on -c full_page_writes=on -c synchronous_commit=on"
    fi
    "${AS_PG[@]}" "$PGBIN/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
        -o "$opts" start >/dev/null
    ;;
durable)
    port=$1
    settings=$(psql -X -A -t -h 127.0.0.1 -p "$port" -U postgres -d postgres -c \
        "SELECT string_agg(setting, ',' ORDER BY name) FROM pg_settings WHERE name IN ('fsync', 'full_page_writes', 'synchronous_commit')")
    [ "$settings" = "on,on,on" ]
    ;;
stop)
    dir=$1
    "${AS_PG[@]}" "$PGBIN/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null || true
    ;;
load)
    port=$1 db=$2 demo=${3:-}
    PSQL=(psql -X -q -v ON_ERROR_STOP=1 -h 127.0.0.1 -p "$port" -U postgres)
    "${PSQL[@]}" -d postgres -c "CREATE DATABASE $db" >/dev/null
    for f in "$ROOT"/schema/*.sql; do
        "${PSQL[@]}" -d "$db" -f "$f" >/dev/null
    done
    if [ -n "$demo" ]; then
        for f in "$ROOT"/schema/demo/*.sql; do
            if [ -e "$f" ]; then "${PSQL[@]}" -d "$db" -f "$f" >/dev/null; fi
        done
    fi
    ;;
*)
    echo "usage: $0 init|start|stop|durable|load ..." >&2
    exit 2
    ;;
esac
