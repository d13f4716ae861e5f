#!/bin/sh
# Builds the benchmarks in Release mode, runs every engine on every workload
# with repetitions, and writes docs/benchmarks.md and its two charts. The
# tests are configured too (never built): their internal static library lets
# regexp_bench_engines tell which of this library's engines answers each
# workload, which the page shows. One pattern shared by eight threads is
# timed beside a pattern per thread (regexp_bench_threads). The command-line
# tool is built too and timed with and without -i beside pcre2grep and grep (bench/tool_timings.sh, which
# needs hyperfine; without it the page leaves that section out). Last, the
# rebar-like comparison (bench/rebar/regexp_rebar, its section written by
# bench/rebar_report.py) counts every match over two corpora of the machine.
#   bench/run.sh                 full run
#   bench/run.sh --baseline      also keep this run as docs/benchmarks-baseline.json,
#                                which later reports show beside their own figures
#   bench/run.sh --rebar [ROWS]  quick look, docs untouched: the rebar-like rows
#                                whose names "<row>/<engine>/<scale>x" match the
#                                regular expression ROWS (default all), one warm-up
#                                run and one sample each, the section printed to
#                                standard output; e.g. 'python/suffix/(regexp|re2)/'
# Environment: BUILD_DIR (default build-bench), REPETITIONS (default 5),
# FILTER (a --benchmark_filter regular expression, default all), TOOL_RUNS
# (runs of each tool timing, default 10), TIME_LIMIT (seconds before a
# rebar-like measurement is a time-out, default 60), JOBS (build parallelism,
# default all cores).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-bench}
repetitions=${REPETITIONS:-5}
filter=${FILTER:-.}
tool_runs=${TOOL_RUNS:-10}
time_limit=${TIME_LIMIT:-60}
jobs=${JOBS:-$(nproc)}
rebar=$build/bench/rebar/regexp_rebar

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DREGEXP_BUILD_BENCH=ON \
      -DREGEXP_BUILD_TESTS=ON -DREGEXP_BUILD_TOOLS=ON -DREGEXP_BUILD_EXAMPLES=OFF >/dev/null
if [ "${1:-}" = "--rebar" ]; then
    cmake --build "$build" --target regexp_rebar -j "$jobs" >/dev/null
    "$rebar" --quick --time-limit="$time_limit" --filter="${2:-.}" --out="$build/rebar-quick.json"
    python3 "$root/bench/rebar_report.py" "$build/rebar-quick.json"
    exit 0
fi
cmake --build "$build" --target regexp_bench regexp_bench_engines regexp_bench_threads regexp-grep regexp_rebar \
    -j "$jobs" >/dev/null

json=$build/benchmarks.json
"$build/bench/regexp_bench_engines" >"$build/engines.tsv"
"$build/bench/regexp_bench" --benchmark_filter="$filter" --benchmark_repetitions="$repetitions" \
    --benchmark_report_aggregates_only=true --benchmark_min_time=0.2 \
    --benchmark_out="$json" --benchmark_out_format=json
"$build/bench/regexp_bench_threads" >"$build/threads.tsv"
tools=
if command -v hyperfine >/dev/null; then
    RUNS=$tool_runs "$root/bench/tool_timings.sh" "$build/tools/regexp-grep/regexp-grep" "$build/tool" \
        >"$build/tools.tsv"
    tools="--tools $build/tools.tsv --tool-runs $tool_runs"
fi
"$rebar" --time-limit="$time_limit" --out="$build/rebar.json"

mkdir -p "$root/docs"
if [ "${1:-}" = "--baseline" ]; then
    cp "$json" "$root/docs/benchmarks-baseline.json"
fi
baseline=
if [ -f "$root/docs/benchmarks-baseline.json" ] && [ "${1:-}" != "--baseline" ]; then
    baseline="--baseline $root/docs/benchmarks-baseline.json"
fi
# shellcheck disable=SC2086 # $baseline and $tools are empty or a few words
python3 "$root/bench/report.py" "$json" $baseline $tools --threads "$build/threads.tsv" --rebar "$build/rebar.json" \
    --repetitions "$repetitions" --engines "$build/engines.tsv" \
    --markdown "$root/docs/benchmarks.md" --chart-data "$build/ratios.dat" --compile-data "$build/compile.dat"
gnuplot -e "data='$build/ratios.dat'; output='$root/docs/benchmarks.svg'" "$root/bench/ratios.gp"
gnuplot -e "data='$build/compile.dat'; output='$root/docs/benchmarks-compile.svg'" "$root/bench/compile.gp"
echo "wrote $root/docs/benchmarks.md, benchmarks.svg and benchmarks-compile.svg"
