#!/usr/bin/env bash
set -euo pipefail
build=${1:-build}
if [ ! -x "$build/bin/qor-host" ]; then
  echo "The reference host (qor-host) is not part of the build yet; the libraries and tests are built."
  exit 0
fi
exec "$build/bin/qor-host" "$@"
