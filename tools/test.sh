#!/usr/bin/env bash
# Installs what is needed, builds everything and runs the whole test suite.
#   tools/test.sh                 plain build in build/
#   ORV_SANITIZE=1 tools/test.sh  the same in build-asan/ with ASan and UBSan
#   ORV_RELEASE=1 tools/test.sh   the same in build-release/ as a Release build
#   ORV_WHOLE_SEED=N tools/test.sh  (with any of the above) each test executable run whole, in
#                                   one process shuffled with seed N (tools/test-whole.sh), and
#                                   the tests that are no executable of tests by CTest
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh

jobs=$(nproc)
if [ "${ORV_SANITIZE:-0}" = 1 ]; then
  dir=build-asan
  extra=(-DORV_SANITIZE=ON -DORV_BENCH=OFF)
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
elif [ "${ORV_RELEASE:-0}" = 1 ]; then
  dir=build-release
  extra=(-DCMAKE_BUILD_TYPE=Release -DORV_BENCH=OFF)
else
  dir=build
  extra=()
fi
cmake -S . -B "$dir" -G Ninja "${extra[@]}"
cmake --build "$dir" -j "$jobs"
if [ -n "${ORV_WHOLE_SEED:-}" ]; then
  ORV_WHOLE_JOBS=$jobs tools/test-whole.sh "$dir" "$ORV_WHOLE_SEED"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" -LE gtest
else
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
fi
