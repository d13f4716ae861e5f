#!/bin/sh
# Builds the benchmarks in Release mode, runs every engine on every workload
# with repetitions, and writes docs/benchmarks.md and its two charts. The
# tests are configured too (never built): their internal static library lets
# regexp_bench_engines tell which of this library's engines answers each
# workload, which the page shows.
#   bench/run.sh                 full run
#   bench/run.sh --baseline      also keep this run as docs/benchmarks-baseline.json,
#                                which later reports show beside their own figures
# Environment: BUILD_DIR (default build-bench), REPETITIONS (default 5),
# FILTER (a --benchmark_filter regular expression, default all).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-bench}
repetitions=${REPETITIONS:-5}
filter=${FILTER:-.}

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DREGEXP_BUILD_BENCH=ON \
      -DREGEXP_BUILD_TESTS=ON -DREGEXP_BUILD_TOOLS=OFF -DREGEXP_BUILD_EXAMPLES=OFF >/dev/null
cmake --build "$build" --target regexp_bench regexp_bench_engines -j "$(nproc)" >/dev/null

json=$build/benchmarks.json
"$build/bench/regexp_bench_engines" >"$build/engines.tsv"
"$build/bench/regexp_bench" --benchmark_filter="$filter" --benchmark_repetitions="$repetitions" \
    --benchmark_report_aggregates_only=true --benchmark_min_time=0.2 \
    --benchmark_out="$json" --benchmark_out_format=json

mkdir -p "$root/docs"
if [ "${1:-}" = "--baseline" ]; then
    cp "$json" "$root/docs/benchmarks-baseline.json"
fi
baseline=
if [ -f "$root/docs/benchmarks-baseline.json" ] && [ "${1:-}" != "--baseline" ]; then
    baseline="--baseline $root/docs/benchmarks-baseline.json"
fi
# shellcheck disable=SC2086 # $baseline is empty or two words
python3 "$root/bench/report.py" "$json" $baseline --repetitions "$repetitions" --engines "$build/engines.tsv" \
    --markdown "$root/docs/benchmarks.md" --chart-data "$build/ratios.dat" --compile-data "$build/compile.dat"
gnuplot -e "data='$build/ratios.dat'; output='$root/docs/benchmarks.svg'" "$root/bench/ratios.gp"
gnuplot -e "data='$build/compile.dat'; output='$root/docs/benchmarks-compile.svg'" "$root/bench/compile.gp"
echo "wrote $root/docs/benchmarks.md, benchmarks.svg and benchmarks-compile.svg"
