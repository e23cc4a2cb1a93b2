#!/usr/bin/env bash
# Runs the benchmarks of bench/ (figures and how to read them: docs/performance.md) and ends
# with every ratio on a line of its own ("P1 1.27"). A benchmark program either prints its own
# ratios as lines "<name> <value>" at the end of its output, or names a pair of cases below
# whose CPU times make the ratio; to add a program, add one line at the end.
# Extra arguments after the build folder go to every benchmark program.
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
        return 1
    fi
    "$build/bin/$program" --benchmark_counters_tabular=true \
        --benchmark_out="$logs/$program.json" --benchmark_out_format=json "$@" |
        tee "$logs/$program.log"
}

# ratio NAME PROGRAM OURS PLAIN: the CPU time of case OURS over that of PLAIN (wall time on a
# shared machine measures the neighbours' load).
ratio() {
    /usr/bin/python3 - "$logs/$2.json" "$1" "$3" "$4" >>"$logs/$2.log" <<'PY'
import json, sys
path, name, ours, plain = sys.argv[1:5]
times = {}
for b in json.load(open(path))["benchmarks"]:
    if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
        continue
    times[b["name"].split("/")[0].split("_median")[0]] = b["cpu_time"]
print("%s %.2f" % (name, times[ours] / times[plain]))
PY
}

run_bench provider_bench "$@" || true
run_bench grid_bench "$@" && ratio G1 grid_bench BM_G1_OurGrid BM_G1_PlainTableView
run_bench export_bench "$@" && ratio E1 export_bench BM_ExportThroughLibrary BM_DirectLibxlsxwriter
# M1: opening the entry-settings window against a bare window with the same controls.
run_bench module_open_bench "$@" &&
    ratio M1 module_open_bench BM_StartPlugToWindowWithRows BM_BareWidgetWithSameControls

echo
echo "Ratios (medians of this run):"
cat "$logs"/*.log 2>/dev/null | grep -E '^[A-Z][A-Za-z0-9]* -?[0-9.]+$' || true
