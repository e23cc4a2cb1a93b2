#!/usr/bin/env bash
# Runs the benchmarks of bench/ (figures and how to read them: docs/performance.md) and ends
# with every ratio on a line of its own ("P1 1.27"). Each benchmark program prints its own
# ratios as lines "<name> <value>" at the end of its output; to add a program, add one
# run_bench line below.
set -euo pipefail
build=${1:-build}
[[ $# -gt 0 ]] && shift
export QT_QPA_PLATFORM=offscreen
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

run_bench() {
    local program=$1
    shift
    if [[ ! -x "$build/bin/$program" ]]; then
        echo "$program is not built: skipped" >&2
        return
    fi
    "$build/bin/$program" --benchmark_counters_tabular=true "$@" | tee "$logs/$program.log"
}

run_bench provider_bench "$@"

echo
echo "Ratios (medians of this run):"
cat "$logs"/*.log 2>/dev/null | grep -E '^[A-Z][A-Za-z0-9]* -?[0-9.]+$' || true
