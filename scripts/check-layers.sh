#!/usr/bin/env bash
# Checks that every source file includes only headers of its own layer or of the layers
# below it (docs/architecture.md). Prints each include that points the wrong way and exits
# non-zero when there is one.
set -uo pipefail
cd "$(dirname "$0")/.."

# folder: the include prefixes (folders) its files may name, besides its own.
declare -A allowed=(
  [src/platform/core]=""
  [src/platform/settings]="platform/core"
  [src/platform/xml]="platform/core"
  [src/platform/data]="platform/core"
  [src/platform/recordset]="platform/core platform/data platform/xml"
  [src/platform/server]="platform/core platform/data"
  [src/platform/widgets]="platform/core platform/data"
  [src/util]="platform/core platform/settings platform/xml"
  [src/host]="util platform/core platform/settings platform/xml"
  [src/data]="host util platform/core platform/settings platform/xml platform/data platform/recordset platform/server"
  [src/controls]="data host util platform"
  [src/forms]="controls data host util platform"
  [src/modules]="forms controls data host util platform modules"
  [sqlcore]="platform/core platform/data"
  [hostapp/core]="sqlcore platform"
  [hostapp/app]="hostapp/core sqlcore platform"
  [dataproxy]="sqlcore platform"
)

own_prefix() { # the include prefix a folder's own headers carry
  case $1 in
    src/*) echo "${1#src/}" ;;
    *) echo "$1" ;;
  esac
}

status=0
for folder in "${!allowed[@]}"; do
  [ -d "$folder" ] || continue
  own=$(own_prefix "$folder")
  while IFS= read -r line; do
    file=${line%%:*}
    header=$(sed -E 's/.*#include "([^"]+)".*/\1/' <<<"${line#*:}")
    [[ $header == */* ]] || continue # same-folder or generated headers
    ok=0
    for prefix in "$own" ${allowed[$folder]}; do
      if [[ $header == "$prefix"/* ]]; then ok=1; break; fi
    done
    if [ $ok -eq 0 ]; then
      echo "layer check: $file includes \"$header\", which is not below $folder" >&2
      status=1
    fi
  done < <(grep -rHE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"' "$folder" \
             --include='*.h' --include='*.cpp' | sed -E 's/^([^:]+):[0-9]*:?/\1:/')
done
[ $status -eq 0 ] && echo "layer check: every include points downward"
exit $status
