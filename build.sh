#!/usr/bin/env bash
# The project's two entry points.
#   ./build.sh sample   the library and the command-line tool alone, in
#                       Release, into build/ (a C++ compiler and CMake are
#                       all it needs), then the tool regexp-grep on
#                       samples/sample.txt
#   ./build.sh test     the whole set-up and every check: first
#                       scripts/install-deps.sh (quick when everything is
#                       there), then each check in its own folder under
#                       build/test/: the sample build with the test packages
#                       hidden, the native suite with warnings as errors, a
#                       host under valgrind's memcheck, the same suite under
#                       AddressSanitizer and UndefinedBehavior-
#                       Sanitizer, the threads tests under ThreadSanitizer,
#                       the Windows build (the DLL, its host programs, the
#                       C++ layer's tests, regexp-grep.exe and the tool's
#                       tests, the pages' programs and recipes) under Wine, once with the self-contained DLL and
#                       Debian's default compilers (win32 threads), once with
#                       the shared-libgcc DLL and the posix ones, and a
#                       fuzz smoke run. It goes on after a failed step, ends
#                       with the native suite's ctest summary and exits
#                       nonzero when any step failed.
# BUILD_DIR overrides build/; JOBS the parallelism (default: all cores).
set -uo pipefail

root=$(cd "$(dirname "$0")" && pwd)
cd "$root"
build=${BUILD_DIR:-build}
jobs=${JOBS:-$(nproc)}

say() { printf '\n== %s\n' "$*"; }

configure_and_build() { # folder, cmake arguments...
  local dir=$1
  shift
  mkdir -p "$dir"
  cmake -S . -B "$dir" "$@" >"$dir/configure.log" 2>&1 \
    || { cat "$dir/configure.log"; return 1; }
  cmake --build "$dir" -j "$jobs"
}

run_ctest() { # folder
  ctest --test-dir "$1" --output-on-failure -j "$jobs"
}

# The library and the tool, without the tests, benchmarks and examples, whose
# packages a fresh machine lacks.
sample_build() { # folder, cmake arguments...
  local dir=$1
  shift
  configure_and_build "$dir" -DCMAKE_BUILD_TYPE=Release -DREGEXP_BUILD_TESTS=OFF \
    -DREGEXP_BUILD_EXAMPLES=OFF -DREGEXP_BUILD_BENCH=OFF "$@"
}

sample() {
  sample_build "$build" || exit 1
  exec samples/sample-command.sh "$build/tools/regexp-grep/regexp-grep"
}

# The sample build as on a machine with a compiler and CMake only: a package
# of the tests or benchmarks that it looked for fails the configure step
# (CMake refuses a REQUIRED package that is disabled). The tool must then
# print samples/sample-output.txt.
sample_without_test_packages() { # folder
  local dir=$1 hidden=() package
  for package in GTest PkgConfig benchmark Boost; do
    hidden+=("-DCMAKE_DISABLE_FIND_PACKAGE_$package=ON")
  done
  sample_build "$dir" "${hidden[@]}" || return 1
  samples/sample-command.sh "$dir/tools/regexp-grep/regexp-grep" | diff -u samples/sample-output.txt -
}

# The valgrind host (tests/valgrind) of a native build under memcheck, with
# no suppressions at all, not even valgrind's defaults: any error fails.
valgrind_host() { # folder
  valgrind --tool=memcheck --default-suppressions=no --leak-check=full --error-exitcode=1 \
    "$1/tests/valgrind/valgrind_host"
}

failures=()
report=()
step() { # name, command...: runs the command as one step and records how it went
  local name=$1 start=$SECONDS status=passed
  shift
  say "$name"
  "$@" || { status=FAILED; failures+=("$name"); }
  report+=("$(printf '%-6s %5ds  %s' "$status" $((SECONDS - start)) "$name")")
}

failed() { # name: whether that step failed
  local f
  for f in "${failures[@]}"; do [ "$f" = "$1" ] && return 0; done
  return 1
}

test_all() {
  local dir=$build/test
  local werror=(-DREGEXP_WERROR=ON)
  local sanitize="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
  # The two Windows builds share one Wine prefix, made once (their tests run
  # one after the other).
  local windows=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-i686.cmake"
                 -DCMAKE_BUILD_TYPE=Release -DREGEXP_WINE_PREFIX="$(realpath -m "$dir/wineprefix")" "${werror[@]}")

  step "install dependencies" scripts/install-deps.sh

  step "sample build, test packages hidden" sample_without_test_packages "$dir/sample"

  step "native build" configure_and_build "$dir/native" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "${werror[@]}"
  failed "native build" || step "valgrind host" valgrind_host "$dir/native"

  # Without -Werror: the sanitizers' instrumentation makes GCC warn falsely.
  step "sanitizer build" configure_and_build "$dir/sanitize" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_C_FLAGS=$sanitize" "-DCMAKE_CXX_FLAGS=$sanitize" \
    "-DCMAKE_EXE_LINKER_FLAGS=$sanitize" "-DCMAKE_SHARED_LINKER_FLAGS=$sanitize"
  failed "sanitizer build" || ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
    UBSAN_OPTIONS=print_stacktrace=1 step "sanitizer tests" run_ctest "$dir/sanitize"

  # The tests labelled threads, under ThreadSanitizer. GCC's, whose runtime
  # a shared library can link (clang's links into programs only).
  local tsan="-fsanitize=thread -fno-omit-frame-pointer"
  step "thread sanitizer build" configure_and_build "$dir/tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_C_FLAGS=$tsan" "-DCMAKE_CXX_FLAGS=$tsan" \
    "-DCMAKE_EXE_LINKER_FLAGS=$tsan" "-DCMAKE_SHARED_LINKER_FLAGS=$tsan"
  failed "thread sanitizer build" || TSAN_OPTIONS=halt_on_error=1:exitcode=66 \
    step "thread sanitizer tests" ctest --test-dir "$dir/tsan" -L threads --output-on-failure -j "$jobs"

  # Without Wine the DLL is still built and its tables checked; the programs
  # that would run under Wine are registered as disabled tests.
  local windows_skipped=""
  if ! command -v i686-w64-mingw32-g++ >/dev/null; then
    windows_skipped="Windows part: the cross compiler i686-w64-mingw32-g++ is not installed"
  elif ! command -v wine >/dev/null; then
    windows_skipped="Windows programs under Wine: Wine is not installed"
  fi
  if command -v i686-w64-mingw32-g++ >/dev/null; then
    step "Windows build" configure_and_build "$dir/windows" "${windows[@]}"
    failed "Windows build" || step "Windows tests under Wine" run_ctest "$dir/windows"
    step "Windows build, shared libgcc" configure_and_build "$dir/windows-shared-libgcc" \
      "${windows[@]}" -DREGEXP_WINDOWS_SHARED_LIBGCC=ON -DREGEXP_MINGW_THREADS=posix
    failed "Windows build, shared libgcc" \
      || step "Windows tests under Wine, shared libgcc" run_ctest "$dir/windows-shared-libgcc"
  fi

  if [ -x scripts/fuzz.sh ]; then
    step "fuzz smoke run" scripts/fuzz.sh 60
  fi

  say "summary (the native tests follow)"
  printf '%s\n' "${report[@]}"
  if [ -n "$windows_skipped" ]; then
    echo "SKIPPED        $windows_skipped (scripts/install-deps.sh installs it)"
  fi
  failed "native build" || step "native tests" run_ctest "$dir/native"
  if [ ${#failures[@]} -ne 0 ]; then
    printf 'build.sh test: FAILED step: %s\n' "${failures[@]}"
    return 1
  fi
}

case ${1:-} in
  sample) sample ;;
  test) test_all ;;
  *)
    echo "usage: $0 sample|test" >&2
    exit 2
    ;;
esac
