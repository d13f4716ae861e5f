#!/usr/bin/env bash
# Installs the Debian packages that building, testing, fuzzing and
# benchmarking regexp need. Idempotent: packages already present are left
# alone. Runs as root (or through sudo) and never asks a question; concurrent
# runs queue on /tmp/apt.lock instead of fighting over dpkg's lock.
set -euo pipefail

PACKAGES=(
  # build
  cmake make ninja-build g++ pkg-config
  # native tests, benchmarks and comparison engines
  libgtest-dev libgmock-dev libbenchmark-dev
  libpcre2-dev libre2-dev libboost-regex-dev
  # the rebar-like comparison's further peers: Hyperscan, Oniguruma, and
  # Rust's regex from its Debian sources, built offline with cargo
  libhyperscan-dev libonig-dev cargo rustc librust-regex-dev librust-memchr-dev
  python3 gnuplot-nox
  # the command-line tool's timings and tests beside its peers, and the
  # count of its instructions over long lines
  hyperfine pcre2-utils grep ripgrep git valgrind
  # fuzzing and the sanitizer build
  clang-14 libclang-rt-14-dev
  # Windows DLL: cross compiler, and Wine to run its tests
  g++-mingw-w64-i686 binutils-mingw-w64-i686 wine wine32
)

SUDO=()
if [ "$(id -u)" -ne 0 ]; then SUDO=(sudo); fi
export DEBIAN_FRONTEND=noninteractive

apt() { "${SUDO[@]}" flock /tmp/apt.lock apt-get -y -q "$@"; }

missing() {
  local pkg
  for pkg in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}\n' "$pkg" 2>/dev/null | grep -q '^install ok installed$' \
      || echo "$pkg"
  done
}

# wine32 is an i386 package.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${SUDO[@]}" dpkg --add-architecture i386
fi

todo=$(missing)
if [ -z "$todo" ]; then
  echo "install-deps: all packages present"
  exit 0
fi
echo "install-deps: installing" $todo
apt update
# shellcheck disable=SC2086
apt install $todo
