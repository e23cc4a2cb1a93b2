#!/usr/bin/env bash
# Runs the benchmarks of bench/ (figures and how to read them: docs/performance.md).
set -euo pipefail
build=${1:-build}
export QT_QPA_PLATFORM=offscreen
"$build/bin/provider_bench" --benchmark_counters_tabular=true "${@:2}"
# G1 grid scroll (our grid against a plain table view).
if [ -x "$build/bin/grid_bench" ]; then
  "$build/bin/grid_bench" "${@:2}"
fi
