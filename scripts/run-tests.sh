#!/usr/bin/env bash
# Runs every test offscreen through ctest; the PostgreSQL tests get a throwaway cluster.
set -uo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")/.." && pwd)
export QT_QPA_PLATFORM=offscreen

cleanup() { [ -n "${QOR_PG_STOP:-}" ] && eval "$QOR_PG_STOP"; }
trap cleanup EXIT
if [ -x "$here/scripts/pg-throwaway.sh" ]; then
  # Prints the exports that name the cluster (QOR_PG_*) and how to stop it.
  if out=$("$here/scripts/pg-throwaway.sh" start); then
    eval "$out"
  else
    echo "PostgreSQL cluster could not start; its tests will be skipped." >&2
  fi
fi
# The tree's own rules first: includes point down the layers, every file is formatted.
checks=0
"$here/scripts/check-layers.sh" || checks=1
"$here/scripts/check-format.sh" || checks=1
# The soak's short version unless told otherwise (make soak runs the full count).
export QOR_SOAK_OPERATIONS=${QOR_SOAK_OPERATIONS:-15}
pattern=()
[ -n "${QOR_TEST_PATTERN:-}" ] && pattern=(-R "$QOR_TEST_PATTERN")
timeout=300
[ "$QOR_SOAK_OPERATIONS" -gt 100 ] && timeout=7200
(cd "$build" && ctest --output-on-failure --timeout "$timeout" "${pattern[@]}")
tests=$?
[ $tests -ne 0 ] && exit $tests
exit $checks
