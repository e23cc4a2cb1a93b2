#!/usr/bin/env bash
# Runs the reference host on PostgreSQL: starts a throwaway local cluster (see
# scripts/pg-throwaway.sh), loads the schema, messages, coded queries and demo data into it,
# runs qor-host on it, and removes the cluster when the host exits.
#
#   scripts/pg-local.sh [BUILD] [qor-host options...]
#
# The password never appears on a command line: the host and its programs get it from
# PGPASSWORD, which the PostgreSQL client library reads when the connection string holds
# none.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
[ $# -gt 0 ] && shift
host="$build/bin/qor-host"
[ -x "$host" ] || { echo "pg-local: $host is not built" >&2; exit 1; }

eval "$("$here/pg-throwaway.sh" start)"
trap 'eval "$QOR_PG_STOP"' EXIT
export PGPASSWORD=$QOR_PG_PASSWORD
connect="Provider=PostgreSQL;Host=$QOR_PG_HOST;Port=$QOR_PG_PORT;Database=$QOR_PG_DATABASE;User ID=$QOR_PG_USER"
"$host" --init-database --connect "$connect"
args=(--plugins "$build/bin" --connect "$connect")
[ -f "$build/bin/librvtpx42.so" ] && args+=(--open rvtpx42)
"$host" "${args[@]}" "$@"
