#!/usr/bin/env bash
# Runs the benchmarks of bench/ (figures and how to read them: docs/performance.md).
# Extra arguments after the build folder go to the provider and grid benchmarks. The export benchmark
# ends with the line "E1 <ratio>": export through the library ÷ libxlsxwriter directly, in
# CPU time of the one run (wall time on a shared machine measures the neighbours' load).
set -euo pipefail
build=${1:-build}
export QT_QPA_PLATFORM=offscreen
if [ -x "$build/bin/provider_bench" ]; then
  "$build/bin/provider_bench" --benchmark_counters_tabular=true "${@:2}"
fi
# G1 grid scroll (our grid against a plain table view).
if [ -x "$build/bin/grid_bench" ]; then
  "$build/bin/grid_bench" "${@:2}"
fi
if [ -x "$build/bin/export_bench" ]; then
  out=$(mktemp)
  trap 'rm -f "$out"' EXIT
  "$build/bin/export_bench" --benchmark_counters_tabular=true --benchmark_out="$out" \
    --benchmark_out_format=json
  /usr/bin/python3 - "$out" <<'PY'
import json, sys
times = {b["name"].split("/")[0]: b["cpu_time"] for b in json.load(open(sys.argv[1]))["benchmarks"]}
print("E1 %.2f" % (times["BM_ExportThroughLibrary"] / times["BM_DirectLibxlsxwriter"]))
PY
fi
# M1 opening the entry-settings window against a bare window with the same controls.
if [ -x "$build/bin/module_open_bench" ]; then
  "$build/bin/module_open_bench"
fi
