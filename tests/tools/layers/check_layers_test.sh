#!/usr/bin/env bash
# The layer check on small trees of its own: a clean tree passes, and so do the folders of a
# braced line including each other, subfolders counting in their listed folder; an include of a higher layer, of a sibling on the same
# plain line or of an unlisted folder, a source folder that is not listed, a library that
# links a higher one and a top folder whose lines are broken or out of order each fail with
# the file and both folders.
set -uo pipefail
check="$1/tools/check-layers.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

tree() {  # a fresh tree: platform/base < app/base < app/draw app/input < { game/a game/b } < shell/core
  rm -rf "$work/t" && mkdir -p "$work/t/tools" "$work/t/platform/base" "$work/t/app/base" \
    "$work/t/app/draw" "$work/t/app/input" "$work/t/game/a" "$work/t/game/b" "$work/t/shell/core"
  printf '# comment\nplatform/base\napp/base\napp/draw app/input  # same line\n{ game/a game/b }\nshell/core\n' \
    > "$work/t/tools/layers.txt"
  printf '#include "game/b/b.h"\n' > "$work/t/game/a/a.cpp"
  printf '#include "game/a/a.h"\n#include "app/draw/draw.h"\n' > "$work/t/game/b/b.cpp"
  echo '#pragma once' > "$work/t/platform/base/types.h"
  printf '#include "platform/base/types.h"\n' > "$work/t/app/base/clock.h"
  printf '#include "app/base/clock.h"\n#include <vector>\n' > "$work/t/app/draw/draw.cpp"
  printf '#include "app/draw/draw.h"\n#include "app/input/input.h"\n' > "$work/t/shell/core/shell.cpp"
  printf 'orv_library(shell_core DEPS app_draw app_input\n  app_base game_a)\n' > "$work/t/shell/core/CMakeLists.txt"
}
expect() {  # expect <exit code> <text of the output or ""> <case>
  local out rc
  out=$("$check" "$work/t" 2>&1); rc=$?
  if [ "$rc" != "$1" ] || { [ -n "$2" ] && ! grep -qF -- "$2" <<< "$out"; }; then
    echo "FAILED: $3 (exit $rc)"; echo "$out"; failures=$((failures + 1))
  fi
}

tree; expect 0 "" "a clean tree, the braced folders including each other"
tree; mkdir -p "$work/t/game/a/deep/er" && printf '#include "game/b/sub/b2.h"\n#include "app/base/clock.h"\n' > "$work/t/game/a/deep/er/a2.cpp"
expect 0 "" "subfolders of listed folders, including each other across the braced line"
tree; mkdir -p "$work/t/app/draw/sub" && printf '#include "game/a/deep/a2.h"\n' > "$work/t/app/draw/sub/d2.cpp"
expect 1 "app/draw/sub/d2.cpp:1: app/draw includes game/a/deep/a2.h of the higher layer game/a" "an upward include from a subfolder"
tree; mkdir -p "$work/t/app/late/sub" && echo '' > "$work/t/app/late/sub/late.cpp"
expect 1 "folder app/late/sub is not listed in tools/layers.txt" "a subfolder of no listed folder"
tree; printf '#include "shell/core/shell.h"\n' >> "$work/t/app/base/clock.h"
expect 1 "app/base/clock.h:2: app/base includes shell/core/shell.h of the higher layer shell/core" "an upward include"
tree; printf '#include "game/a/a.h"\n' >> "$work/t/app/draw/draw.cpp"
expect 1 "app/draw includes game/a/a.h of the higher layer game/a" "an include up into the braced line"
tree; printf '#include "app/input/input.h"\n' >> "$work/t/app/draw/draw.cpp"
expect 1 "app/draw/draw.cpp:3: app/draw includes app/input/input.h of app/input on the same layer" "a sibling include"
tree; printf '#include "app/movie/movie.h"\n' >> "$work/t/app/draw/draw.cpp"
expect 1 "folder app/movie is not listed" "an include of an unlisted folder"
tree; mkdir -p "$work/t/app/movie" && echo '' > "$work/t/app/movie/movie.cpp"
expect 1 "app/movie/movie.cpp: folder app/movie is not listed in tools/layers.txt" "an unlisted source folder"
tree; printf 'orv_library(app_draw DEPS app_base\n  orv_app)\n' > "$work/t/app/draw/CMakeLists.txt"
expect 1 "app/draw/CMakeLists.txt:1: app_draw (app/draw) links orv_app of the higher layer shell/core" "an upward link"
tree; printf 'platform/base\napp/base\napp/draw app/input\n{ game/a game/b }\napp/late\nshell/core\n' > "$work/t/tools/layers.txt"
expect 1 "tools/layers.txt: app/late breaks the run of app/" "a top folder in two stretches"
tree; printf 'platform/base\napp/base\napp/draw app/input\nshell/core\n{ game/a game/b }\n' > "$work/t/tools/layers.txt"
expect 1 "tools/layers.txt: game/ comes after shell/" "top folders out of order"
tree; printf 'target_link_libraries(app_input PUBLIC app_draw)\n' > "$work/t/app/input/CMakeLists.txt"
expect 1 "app_input (app/input) links app_draw of app/draw on the same layer" "a sibling link"

[ "$failures" = 0 ] && echo "check-layers: every case answered as expected"
exit $((failures > 0))
