#!/usr/bin/env bash
# Installs what is needed, builds the game and its sample game directory, and plays it.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake -S . -B build -G Ninja
cmake --build build -j "$(nproc)"
if [ -d build/game ]; then
  cd build/game
fi
exec "$OLDPWD/build/bin/orv" "$@"
