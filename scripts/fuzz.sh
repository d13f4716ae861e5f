#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz (clang-14, AddressSanitizer and
# UndefinedBehaviorSanitizer, coverage for libFuzzer) into build-fuzz/ and
# runs each for SECONDS seconds, starting from its committed corpus. Exits
# nonzero when any target finds a fault; the input that caused it is left in
# build-fuzz/artifacts/<target>/. New interesting inputs gather in
# build-fuzz/corpus/<target>/ and are not committed by this script.
# Usage: scripts/fuzz.sh SECONDS [WORKERS]   (WORKERS > 1 uses -fork)
set -euo pipefail

seconds=${1:?usage: scripts/fuzz.sh SECONDS [WORKERS]}
workers=${2:-1}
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
cmake --build "$build" --target "${targets[@]}" -j "$(nproc)" >/dev/null

export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
failed=0
for target in "${targets[@]}"; do
  mkdir -p "$build/corpus/$target" "$build/artifacts/$target"
  options=(-max_total_time="$seconds" -timeout=30 -rss_limit_mb=2560 -max_len=4096
           -artifact_prefix="$build/artifacts/$target/" -print_final_stats=1)
  if [ "$workers" -gt 1 ]; then
    options+=(-fork="$workers")
  fi
  echo "fuzz: $target for ${seconds}s"
  if ! "$build/tests/fuzz/$target" "${options[@]}" "$build/corpus/$target" \
       "$root/tests/fuzz/corpus/$target" >"$build/$target.log" 2>&1; then
    echo "fuzz: $target FAILED; see $build/$target.log and $build/artifacts/$target/"
    tail -n 40 "$build/$target.log"
    failed=1
  else
    grep -E '^(stat::number_of_executed_units|Done)' "$build/$target.log" | sed "s/^/fuzz: $target: /" || true
  fi
done
exit $failed
