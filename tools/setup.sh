#!/usr/bin/env bash
# Installs every Debian package that building, running and testing the project needs.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

PACKAGES=(
  # toolchain
  g++ cmake ninja-build ccache pkg-config clang libclang-rt-14-dev
  # tests and benchmarks; the locale sources the script tests make a comma-decimal locale from
  libgtest-dev libgmock-dev libbenchmark-dev locales
  # the whole runs of the test executables (tools/test-whole.sh) read CTest's list with it
  jq
  # image decoders
  zlib1g-dev libjpeg62-turbo-dev
  # the PNG reader's benchmark compares against libpng (benchmark only)
  libpng-dev
  # window, input, text, sound, movies
  libsdl2-dev libfreetype-dev libopenal-dev
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev
  # independent peers the tests and benchmarks compare against
  libstorm-dev libosmesa6-dev
  # the graph library the pathfinder benchmark compares against (benchmark only)
  libboost-graph-dev
  # a real X server for the windowed test, screenshots; the fonts SDL's message boxes need on it
  xvfb xauth x11-apps x11-utils imagemagick xfonts-base
  # sample game data: fonts and synthesised speech
  fonts-dejavu-core espeak-ng
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
