#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the tests.
#
#   pg-throwaway.sh start        creates and starts a cluster in a fresh temporary folder and
#                                prints shell export lines: QOR_PG_HOST, QOR_PG_PORT,
#                                QOR_PG_DATABASE, QOR_PG_USER, QOR_PG_PASSWORD and
#                                QOR_PG_STOP (the command that stops it and removes the folder)
#   pg-throwaway.sh stop FOLDER  stops the cluster of FOLDER and removes the folder
#   pg-throwaway.sh crash FOLDER stops the server at once (immediate mode: no checkpoint, open
#                                transactions die as in a power cut); the folder stays
#   pg-throwaway.sh resume FOLDER starts the server of FOLDER again on the same port
#
# Installs nothing and touches nothing outside its folder: the data, the socket, the log
# and the password file all live there. The server listens on 127.0.0.1 only, on a free
# port, with password (SCRAM) authentication and a random password.
set -euo pipefail

marker=.qor-pg-throwaway
self=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")

die() { echo "pg-throwaway: $*" >&2; exit 1; }

bindir() {
  local dir
  if command -v pg_config >/dev/null 2>&1 && [ -x "$(pg_config --bindir)/initdb" ]; then
    pg_config --bindir
    return
  fi
  dir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1 || true)
  [ -n "$dir" ] && [ -x "$dir/initdb" ] || die "no PostgreSQL server programs (initdb) found"
  echo "$dir"
}

# initdb refuses to run as root: the cluster then belongs to the postgres system user.
as_owner() {
  if [ "$(id -u)" = 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

free_port() {
  if command -v python3 >/dev/null 2>&1; then
    python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
    return
  fi
  local port
  for _ in $(seq 1 200); do
    port=$((20000 + RANDOM % 40000))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      echo "$port"
      return
    fi
  done
  die "no free port found"
}

start() {
  local bin dir port password user=qor database=qortest
  bin=$(bindir)
  dir=$(mktemp -d "${TMPDIR:-/tmp}/qor-pg.XXXXXX")
  touch "$dir/$marker"
  password=$(head -c 48 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 24)
  (umask 077 && printf '%s\n' "$password" >"$dir/pwfile")
  if [ "$(id -u)" = 0 ]; then
    id postgres >/dev/null 2>&1 || { rm -rf "$dir"; die "running as root needs the postgres system user"; }
    chown -R postgres "$dir"
  fi
  {
    as_owner "$bin/initdb" -D "$dir/data" -U "$user" --auth=scram-sha-256 \
      --pwfile="$dir/pwfile" -E UTF8 --locale=C >"$dir/initdb.log" 2>&1 &&
    port=$(free_port) &&
    as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
      -o "-c listen_addresses=127.0.0.1 -p $port -k $dir" start >/dev/null &&
    PGPASSWORD=$password as_owner "$bin/createdb" -h 127.0.0.1 -p "$port" -U "$user" "$database"
  } || {
    cat "$dir"/*.log >&2 2>/dev/null || true
    stop "$dir" || true
    die "the cluster could not be started"
  }
  rm -f "$dir/pwfile"
  echo "$port" >"$dir/port"
  printf 'export QOR_PG_HOST=127.0.0.1\n'
  printf 'export QOR_PG_PORT=%q\n' "$port"
  printf 'export QOR_PG_DATABASE=%q\n' "$database"
  printf 'export QOR_PG_USER=%q\n' "$user"
  printf 'export QOR_PG_PASSWORD=%q\n' "$password"
  printf 'export QOR_PG_STOP=%q\n' "$(printf '%q stop %q' "$self" "$dir")"
}

stop() {
  local dir=${1:-}
  [ -n "$dir" ] && [ -d "$dir" ] || die "stop needs the cluster folder"
  [ -f "$dir/$marker" ] || die "$dir is not a throwaway cluster folder"
  if [ -f "$dir/data/postmaster.pid" ]; then
    as_owner "$(bindir)/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
}

checked_folder() {
  local dir=${1:-}
  [ -n "$dir" ] && [ -f "$dir/$marker" ] && [ -f "$dir/port" ] ||
    die "$dir is not a throwaway cluster folder"
}

crash() {
  checked_folder "${1:-}"
  as_owner "$(bindir)/pg_ctl" -D "$1/data" -m immediate -w stop >/dev/null
}

resume() {
  checked_folder "${1:-}"
  as_owner "$(bindir)/pg_ctl" -D "$1/data" -l "$1/server.log" -w -t 60 \
    -o "-c listen_addresses=127.0.0.1 -p $(cat "$1/port") -k $1" start >/dev/null
}

case "${1:-}" in
  start) start ;;
  stop) stop "${2:-}" ;;
  crash) crash "${2:-}" ;;
  resume) resume "${2:-}" ;;
  *) echo "usage: $0 start | stop FOLDER | crash FOLDER | resume FOLDER" >&2; exit 2 ;;
esac
