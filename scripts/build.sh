#!/usr/bin/env bash
# Configures and builds one variant: release (default) or sanitize.
set -euo pipefail
cd "$(dirname "$0")/.."
variant=${1:-release}
jobs=${OXBEAM_JOBS:-$(nproc)}
werror=OFF
if [ "${CI:-}" = "true" ]; then werror=ON; fi
# A compiler cache, where one is installed, makes rebuilds of unchanged units
# (another branch, a fresh clone of the same sources) nearly free.
launcher=()
if command -v ccache >/dev/null 2>&1; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
case "$variant" in
  release)
    cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DOXBEAM_WERROR=$werror "${launcher[@]}" \
      -DOXBEAM_BUILD_TESTS=OFF -DOXBEAM_BUILD_BENCH=OFF >/dev/null
    cmake --build build/release -j "$jobs" --target oxbeam ;;
  bench)
    cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DOXBEAM_WERROR=$werror "${launcher[@]}" \
      -DOXBEAM_BUILD_TESTS=OFF -DOXBEAM_BUILD_BENCH=ON >/dev/null
    cmake --build build/bench -j "$jobs" ;;
  sanitize)
    # The benchmarks are built here too (never run), so that a change of a
    # library's interface that breaks one fails the tests' build. Line tables
    # (-g1) are what a sanitizer's report needs, inlined frames included; the
    # locals a debugger shows (-g) cost a third of the libraries' compile time.
    cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOXBEAM_SANITIZE=ON \
      -DOXBEAM_WERROR=$werror "${launcher[@]}" -DOXBEAM_BUILD_BENCH=ON -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" >/dev/null
    cmake --build build/sanitize -j "$jobs" ;;
  *) echo "unknown variant: $variant" >&2; exit 2 ;;
esac
