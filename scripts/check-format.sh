#!/usr/bin/env bash
# Checks that every tracked C++ file is formatted by the repository's .clang-format.
# Exits non-zero and names the files that are not; `make format` fixes them.
set -uo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang-format >/dev/null 2>&1; then
  echo "format check: clang-format is not installed" >&2
  exit 1
fi
bad=$(git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror 2>&1 |
      grep -E '^[^ ]+:[0-9]+:[0-9]+: error' | cut -d: -f1 | sort -u)
if [ -n "$bad" ]; then
  echo "format check: not formatted (run make format):" >&2
  echo "$bad" >&2
  exit 1
fi
echo "format check: every file is formatted"
