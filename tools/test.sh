#!/usr/bin/env bash
# Installs what is needed, builds everything and runs the whole test suite.
#   tools/test.sh                 plain build in build/
#   ORV_SANITIZE=1 tools/test.sh  the same in build-asan/ with ASan and UBSan
#   ORV_RELEASE=1 tools/test.sh   the same in build-release/ as a Release build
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
ctest --test-dir "$dir" --output-on-failure -j "$jobs"
