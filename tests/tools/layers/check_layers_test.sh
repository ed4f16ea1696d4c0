#!/usr/bin/env bash
# The layer check on small trees of its own: a clean tree passes; an include of a higher
# layer, of a sibling on the same line or of an unlisted folder, a source folder that is not
# listed and a library that links a higher one each fail with the file and both folders.
set -uo pipefail
check="$1/tools/check-layers.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

tree() {  # a fresh tree: platform/base < app/base < app/draw app/input < app/shell
  rm -rf "$work/t" && mkdir -p "$work/t/tools" "$work/t/platform/base" "$work/t/app/base" \
    "$work/t/app/draw" "$work/t/app/input" "$work/t/app/shell"
  printf '# comment\nplatform/base\napp/base\napp/draw app/input  # same line\napp/shell\n' > "$work/t/tools/layers.txt"
  echo '#pragma once' > "$work/t/platform/base/types.h"
  printf '#include "platform/base/types.h"\n' > "$work/t/app/base/clock.h"
  printf '#include "app/base/clock.h"\n#include <vector>\n' > "$work/t/app/draw/draw.cpp"
  printf '#include "app/draw/draw.h"\n#include "app/input/input.h"\n' > "$work/t/app/shell/shell.cpp"
  printf 'orv_library(app_shell DEPS app_draw app_input\n  app_base)\n' > "$work/t/app/shell/CMakeLists.txt"
}
expect() {  # expect <exit code> <text of the output or ""> <case>
  local out rc
  out=$("$check" "$work/t" 2>&1); rc=$?
  if [ "$rc" != "$1" ] || { [ -n "$2" ] && ! grep -qF -- "$2" <<< "$out"; }; then
    echo "FAILED: $3 (exit $rc)"; echo "$out"; failures=$((failures + 1))
  fi
}

tree; expect 0 "" "a clean tree"
tree; printf '#include "app/shell/shell.h"\n' >> "$work/t/app/base/clock.h"
expect 1 "app/base/clock.h:2: app/base includes app/shell/shell.h of the higher layer app/shell" "an upward include"
tree; printf '#include "app/input/input.h"\n' >> "$work/t/app/draw/draw.cpp"
expect 1 "app/draw/draw.cpp:3: app/draw includes app/input/input.h of app/input on the same layer" "a sibling include"
tree; printf '#include "app/movie/movie.h"\n' >> "$work/t/app/draw/draw.cpp"
expect 1 "folder app/movie is not listed" "an include of an unlisted folder"
tree; mkdir -p "$work/t/app/movie" && echo '' > "$work/t/app/movie/movie.cpp"
expect 1 "app/movie/movie.cpp: folder app/movie is not listed in tools/layers.txt" "an unlisted source folder"
tree; printf 'orv_library(app_draw DEPS app_base\n  orv_app)\n' > "$work/t/app/draw/CMakeLists.txt"
expect 1 "app/draw/CMakeLists.txt:1: app_draw (app/draw) links orv_app of the higher layer app/shell" "an upward link"
tree; printf 'target_link_libraries(app_input PUBLIC app_draw)\n' > "$work/t/app/input/CMakeLists.txt"
expect 1 "app_input (app/input) links app_draw of app/draw on the same layer" "a sibling link"

[ "$failures" = 0 ] && echo "check-layers: every case answered as expected"
exit $((failures > 0))
