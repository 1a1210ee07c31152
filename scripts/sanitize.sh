#!/usr/bin/env bash
# Builds the whole project (all but the benchmarks) with AddressSanitizer and
# UndefinedBehaviorSanitizer in ./build-asan and runs the whole test suite there. A memory error,
# a leak or undefined behaviour in any test fails the run. Warnings become errors when CI is set.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/compiler-cache.sh
sanitize="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
werror=OFF
[ -n "${CI:-}" ] && werror=ON

# Line tables are enough for the sanitizers' stack traces and keep the build short. The
# benchmarks are left out: nothing runs them here.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=g++ \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DCMAKE_CXX_FLAGS="$sanitize" \
  -DCMAKE_EXE_LINKER_FLAGS="$sanitize" -DCMAKE_SHARED_LINKER_FLAGS="$sanitize" \
  -DVELNO_WERROR="$werror" -DVELNO_BUILD_BENCH=OFF
cmake --build build-asan -j"$(nproc)"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_stack_use_after_return=1}"
# Leaks of the system libraries that a real window loads are theirs (scripts/lsan.supp).
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp:print_suppressions=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
ctest --test-dir build-asan --output-on-failure -j2
