#!/usr/bin/env bash
# Builds the fuzzing harnesses (fuzz/) with clang, ASan and UBSan into BUILD and runs each
# one in turn for SECONDS under the lowest priority, one at a time.
#
#   run-fuzz.sh [BUILD] [SECONDS] [HARNESS...]
#
# Each harness starts from its seed corpus in fuzz/corpus/<harness> plus what earlier runs
# found (BUILD/corpus/<harness>, kept between runs, never committed). An input that
# crashes a harness is written to BUILD/artifacts/<harness>/ and fails the run; copy it into
# fuzz/corpus/<harness>/ with the fix so the replay tests keep it fixed. The figures of
# every run (executions, coverage, crashes) are appended to BUILD/fuzz-results.tsv.
# QOR_FUZZ_NO_BUILD=1 runs what is built without building first.
# QOR_FUZZ_REPORT_ONLY=1 reports what a run finds without failing (a build that fails still
# fails): `make test` gives each harness seconds, and a new finding there is news for the
# developers, not a verdict on the change under test — the replay tests hold the fixed ones.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build-fuzz}
seconds=${2:-600}
shift 2 2>/dev/null || shift $#
[[ "$build" = /* ]] || build="$here/$build"

command -v clang++ >/dev/null || { echo "run-fuzz: clang++ is not installed (make deps)" >&2; exit 1; }
harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then
  mapfile -t harnesses < <(cd "$here/fuzz" && ls fuzz_*.cpp | sed 's/\.cpp$//')
fi

if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DQOR_FUZZ=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || exit 1
fi
if [ -z "${QOR_FUZZ_NO_BUILD:-}" ]; then
  nice -n 19 cmake --build "$build" --target "${harnesses[@]}" || exit 1
fi

export QT_QPA_PLATFORM=offscreen
# Leaks are reported by the sanitizer build's test run; here they would stop a run on the
# first allocation Qt keeps until exit.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
results="$build/fuzz-results.tsv"
[ -f "$results" ] || printf 'date\tharness\tseconds\tcpu_seconds\texecutions\tcoverage\tfeatures\tcorpus\tcrashes\n' >"$results"
# CPU time (user + system) tells what a run would reach on an idle machine.
TIMEFORMAT='%U %S'

failed=0
for h in "${harnesses[@]}"; do
  corpus="$build/corpus/$h"
  artifacts="$build/artifacts/$h"
  mkdir -p "$corpus" "$artifacts"
  log="$build/fuzz-$h.log"
  { time nice -n 19 "$build/bin/$h" "$corpus" "$here/fuzz/corpus/$h" \
      -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
      -print_final_stats=1 -artifact_prefix="$artifacts/" >"$log" 2>&1; } 2>"$log.time"
  status=$?
  cpu=$(awk '{ printf "%.1f", $1 + $2 }' "$log.time")
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -n 1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | grep -o '[0-9]*')
  ft=$(grep -o 'ft: [0-9]*' "$log" | tail -n 1 | grep -o '[0-9]*')
  crashes=$(find "$artifacts" -type f | wc -l)
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$(date -u +%FT%TZ)" "$h" "$seconds" "$cpu" "${execs:-?}" \
    "${cov:-?}" "${ft:-?}" "$(ls "$corpus" | wc -l)" "$crashes" >>"$results"
  printf '%-28s %10s execs in %6s CPU s  cov %-6s ft %-6s crashes %s\n' "$h" "${execs:-?}" "$cpu" \
    "${cov:-?}" "${ft:-?}" "$crashes"
  if [ $status -ne 0 ]; then
    echo "run-fuzz: $h failed (exit $status); see $log and $artifacts" >&2
    tail -n 30 "$log" >&2
    failed=1
  fi
done
if [ $failed -ne 0 ] && [ -n "${QOR_FUZZ_REPORT_ONLY:-}" ]; then
  echo "run-fuzz: findings reported above (artifacts under $build/artifacts); not failing the run"
  exit 0
fi
exit $failed
