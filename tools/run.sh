#!/usr/bin/env bash
# Installs what is needed, builds the game and its sample game directory, and plays it.
# Only what playing needs is built: the executables, the audio library and the sample game
# directory (tools/test.sh builds the rest).
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
tools/setup.sh
cmake -S . -B build -G Ninja
cmake --build build -j "$(nproc)" --target orv orv-edit orv-pak orv-sample-sounds platform_seltik sample-game
# The build writes the sample game directory into build/sample-game; the game runs in it.
cd build/sample-game
exec "$root/build/bin/orv" "$@"
