#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz (clang-14, AddressSanitizer and
# UndefinedBehaviorSanitizer, coverage for libFuzzer) into build-fuzz/ and
# runs each for SECONDS seconds, starting from its committed corpus. Prints
# one line per target: executions, findings (crashes, leaks, timeouts, OOMs),
# seconds and workers. Exits nonzero when any target finds a fault; the input
# that caused it is left in build-fuzz/artifacts/<target>/. New interesting
# inputs gather in build-fuzz/corpus/<target>/ and are not committed here.
# Usage: scripts/fuzz.sh SECONDS [WORKERS]   (WORKERS > 1 uses -fork)
# FUZZ_JOBS caps the cores used: the build's parallelism (default: all
# cores) and the workers of a run (default: WORKERS).
# With -fork, libFuzzer counts a job's executions when it merges the job and
# reports the count only on a line for a job that added inputs or failed; the
# figure is that last report's, and the line says at which second it was made.
set -euo pipefail

usage="usage: [FUZZ_JOBS=N] scripts/fuzz.sh SECONDS [WORKERS]"
seconds=${1:?$usage}
workers=${2:-1}
jobs=${FUZZ_JOBS:-$(nproc)}
for number in "$seconds" "$workers" "$jobs"; do
  [[ $number =~ ^[1-9][0-9]*$ ]] || { echo "$usage" >&2; exit 2; }
done
if [ "$workers" -gt "$jobs" ]; then
  workers=$jobs
fi
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-fuzz

sanitizers="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  "-DCMAKE_C_FLAGS_DEBUG=-g -O1 -fno-omit-frame-pointer $sanitizers" \
  "-DCMAKE_CXX_FLAGS_DEBUG=-g -O1 -fno-omit-frame-pointer $sanitizers" \
  -DREGEXP_FUZZ=ON -DREGEXP_BUILD_TESTS=ON -DREGEXP_BUILD_TOOLS=OFF -DREGEXP_BUILD_EXAMPLES=OFF >/dev/null

targets=()
for source in "$root"/tests/fuzz/fuzz_*.cpp; do
  targets+=("$(basename "$source" .cpp)")
done
cmake --build "$build" --target "${targets[@]}" -j "$jobs" >/dev/null

# Prints the executions a run's log reports. One worker: the final
# statistics. -fork: the parent's last report line, '#RUNS: cov: ... time:
# Ts ...', followed by T.
executions() {
  if [ "$workers" -gt 1 ]; then
    awk '/^#[0-9]+: cov: / {
           runs = substr($1, 2, length($1) - 2)
           for (i = 2; i < NF; i++) if ($i == "time:") at = $(i + 1) + 0
         }
         END { print runs + 0, at + 0 }' "$1"
  else
    awk '/^stat::number_of_executed_units:/ { runs = $2 } END { print runs + 0 }' "$1"
  fi
}

# Prints how many faulting inputs a run left in ARTIFACTS newer than STAMP.
# The folder, not the log, is read: a -fork run that a crash stops exits
# before its parent's report line counts the crash.
findings() {
  find "$1" -newer "$2" \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) |
    wc -l
}

export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
failed=0
for target in "${targets[@]}"; do
  mkdir -p "$build/corpus/$target" "$build/artifacts/$target"
  log=$build/$target.log
  options=(-max_total_time="$seconds" -timeout=30 -rss_limit_mb=2560 -max_len=4096
           -artifact_prefix="$build/artifacts/$target/" -print_final_stats=1)
  if [ "$workers" -gt 1 ]; then
    options+=(-fork="$workers")
  fi
  stamp=$build/$target.start
  touch "$stamp"
  start=$SECONDS
  status=0
  "$build/tests/fuzz/$target" "${options[@]}" "$build/corpus/$target" \
    "$root/tests/fuzz/corpus/$target" >"$log" 2>&1 || status=$?
  found=$(findings "$build/artifacts/$target" "$stamp")
  read -r runs at < <(executions "$log")
  if [ "$workers" -gt 1 ]; then
    runs="$runs executions (counted to $at s)"
    crew="$workers workers"
  else
    runs="$runs executions"
    crew="1 worker"
  fi
  echo "fuzz: $target: $runs, $found findings in $((SECONDS - start)) s, $crew"
  # Timeouts and OOMs do not stop a -fork run, nor always set its status.
  if [ "$status" -ne 0 ] || [ "$found" -ne 0 ]; then
    echo "fuzz: $target FAILED (status $status); see $log and $build/artifacts/$target/"
    tail -n 40 "$log"
    failed=1
  fi
done
exit $failed
