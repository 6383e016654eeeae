#!/usr/bin/env bash
# A throw-away PostgreSQL cluster for the tests: data and socket in a folder of the build,
# run as an unprivileged user (initdb and pg_ctl refuse root), listening on the socket only.
#   pg-cluster.sh start FOLDER   prints the connection string of its database "cbtest"
#   pg-cluster.sh stop FOLDER    stops it (no error when it is not running)
set -euo pipefail
action=${1:?start or stop}
folder=$(mkdir -p "${2:?folder}" && cd "$2" && pwd)
bin=${CB_PG_BIN:-$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n1)}
[ -x "$bin/pg_ctl" ] || { echo "pg-cluster: no PostgreSQL server programs (postgresql in scripts/packages.txt)" >&2; exit 1; }
data="$folder/data"
socket="$folder/socket"

# Runs a server program as the cluster's owner: ourselves when we are not root, else the
# packages' postgres user (created by Debian's postgresql-common).
as_owner() {
  if [ "$(id -u)" -ne 0 ]; then "$@"; else runuser -u postgres -- "$@"; fi
}

case "$action" in
  start)
    if [ "$(id -u)" -eq 0 ]; then
      id postgres >/dev/null 2>&1 || useradd --system --no-create-home postgres
      # The owner must reach the folder: open the path down to it for traversal.
      p="$folder"
      while [ "$p" != "/" ]; do chmod o+x "$p" 2>/dev/null || true; p=$(dirname "$p"); done
      chown postgres "$folder"
    fi
    rm -rf "$data" "$socket"
    as_owner mkdir -p "$data" "$socket"
    as_owner "$bin/initdb" -D "$data" -U cbtest --auth=trust -E UTF8 --locale=C.UTF-8 >"$folder/initdb.log" 2>&1 ||
      { cat "$folder/initdb.log" >&2; exit 1; }
    # Tests open many connections at once (ctest -j, eight counter processes); fsync is off
    # because the cluster is thrown away after the run.
    as_owner "$bin/pg_ctl" -D "$data" -l "$folder/server.log" -w -s \
      -o "-c listen_addresses='' -c unix_socket_directories='$socket' -c max_connections=200 -c fsync=off -c synchronous_commit=off -c full_page_writes=off" start ||
      { cat "$folder/server.log" >&2; exit 1; }
    as_owner "$bin/createdb" -h "$socket" -U cbtest cbtest
    echo "postgresql:///cbtest?host=$socket&user=cbtest"
    ;;
  stop)
    if [ -f "$data/postmaster.pid" ]; then
      as_owner "$bin/pg_ctl" -D "$data" -m fast -w -s stop || true
    fi
    ;;
  *) echo "pg-cluster: start or stop" >&2; exit 2 ;;
esac
