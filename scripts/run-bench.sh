#!/usr/bin/env bash
# Runs the benchmarks of bench/ (figures and how to read them: docs/performance.md).
set -euo pipefail
build=${1:-build}
export QT_QPA_PLATFORM=offscreen
exec "$build/bin/provider_bench" --benchmark_counters_tabular=true "${@:2}"
