#!/usr/bin/env bash
# Keeps the libraries in one straight line: every .cpp/.h under platform, app, engine, game,
# editor and shell may include headers of its own folder and of folders on EARLIER lines of
# tools/layers.txt only; folders of one line in braces ("{ a b c }", one library) may also
# include each other. A listed folder takes in its subfolders (game/characters/npc is
# game/characters) unless they are listed themselves. Fails (exit 1) on
#   - an include of a folder on a later line, or of another folder on the same plain line;
#   - a source folder, or an included folder, that tools/layers.txt does not list;
#   - a top folder (platform, app, engine, game, editor, shell) whose lines are not one
#     unbroken run, or top folders out of that order;
#   - a library (orv_library, orv_shared_library, orv_app_section, target_link_libraries in a
#     CMakeLists.txt under those folders) that links a library of a later line or of another
#     folder on its own plain line. Library names map to folders: app_X is app/X,
#     engine_X engine/X, game_world game/objects,
#     game_X game/X, platform_X platform/X, shell_X shell/X, orv_editor editor, and orv_app
#     (the top) shell/core; other names are not checked.
# tools/, bench/ and tests/ may include and link anything.
#   tools/check-layers.sh [repository root]
set -euo pipefail
root=${1:-"$(cd "$(dirname "$0")/.." && pwd)"}
cd "$root"
[ -f tools/layers.txt ] || { echo "check-layers: tools/layers.txt not found under $root" >&2; exit 1; }

tops="platform app engine game editor shell"
mapfile -t files < <(find $tops \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) \
                       -type f 2>/dev/null | LC_ALL=C sort)
[ ${#files[@]} -gt 0 ] || { echo "check-layers: no source files found" >&2; exit 1; }

# The layers: "folder layer-number group" lines (group 1: a braced line, one library).
layer_list=$(awk '{
    sub(/#.*/, ""); g = 0
    if ($0 ~ /^[ \t]*\{.*\}[ \t]*$/) { g = 1; gsub(/[{}]/, " ") }
    k = 0; for (i = 1; i <= NF; i++) { print $i, n, g; k = 1 } if (k) n++
  }' tools/layers.txt)
[ -n "$layer_list" ] || { echo "check-layers: tools/layers.txt lists no folder" >&2; exit 1; }
status=0

# ---- top folders: each one unbroken run of lines, in the order of $tops ------------------------
printf '%s\n' "$layer_list" | awk -v tops="$tops" '
  BEGIN { n = split(tops, t, " "); for (i = 1; i <= n; i++) rank[t[i]] = i }
  {
    top = $1; sub(/\/.*/, "", top)
    if (!(top in rank)) { printf "tools/layers.txt: %s is not under a top folder (%s)\n", $1, tops; bad = 1; next }
    if (top != last) {
      if (top in seen) { printf "tools/layers.txt: %s breaks the run of %s/ (its lines must be one unbroken stretch)\n", $1, top; bad = 1 }
      else if (last != "" && rank[top] < rank[last]) { printf "tools/layers.txt: %s/ comes after %s/ (the order is %s)\n", top, last, tops; bad = 1 }
      seen[top] = 1; last = top
    }
  }
  END { exit bad ? 1 : 0 }
' || status=1

# ---- includes ----------------------------------------------------------------------------------
printf '%s\n' "$layer_list" | awk '
  FNR == NR {
    if ($1 in layer) { printf "tools/layers.txt: %s is listed twice\n", $1; bad = 1 }
    layer[$1] = $2; group[$1] = $3; next
  }
  # The folder a file counts in: its own, or the nearest listed folder above it.
  function folder(path,   d, a) {
    d = path; sub(/\/[^\/]*$/, "", d); a = d
    while (!(a in layer) && a ~ /\//) sub(/\/[^\/]*$/, "", a)
    return (a in layer) ? a : d
  }
  FNR == 1 {
    own = folder(FILENAME)
    if (!(own in layer) && !(own in reported)) {
      printf "%s: folder %s is not listed in tools/layers.txt\n", FILENAME, own
      reported[own] = 1; bad = 1
    }
  }
  /^[ \t]*#[ \t]*include[ \t]*"/ {
    inc = $0
    sub(/^[^"]*"/, "", inc); sub(/".*$/, "", inc)
    if (inc !~ /^(platform|app|engine|game|editor|shell)\//) next
    to = folder(inc)
    if (to == own || !(own in layer)) next
    if (!(to in layer)) {
      printf "%s:%d: includes %s: folder %s is not listed in tools/layers.txt\n", FILENAME, FNR, inc, to
      bad = 1; next
    }
    if (layer[to] > layer[own]) {
      printf "%s:%d: %s includes %s of the higher layer %s\n", FILENAME, FNR, own, inc, to
      bad = 1
    } else if (layer[to] == layer[own] && !group[own]) {
      printf "%s:%d: %s includes %s of %s on the same layer\n", FILENAME, FNR, own, inc, to
      bad = 1
    }
  }
  END { exit bad ? 1 : 0 }
' - "${files[@]}" || status=1

# ---- library links -----------------------------------------------------------------------------
mapfile -t lists < <(find $tops -name CMakeLists.txt -type f 2>/dev/null | LC_ALL=C sort)
for f in "${lists[@]}"; do
  # One line per call: "<line> <call> <arguments...>", comments dropped.
  awk '{ sub(/#.*/, ""); printf "%s\n", $0 }' "$f" | awk -v file="$f" '
    { text = text " " $0; if (!start) start = NR }
    /\)/ { print start, text; text = ""; start = 0 }
  ' | awk -v file="$f" -v list="$layer_list" '
    BEGIN {
      n = split(list, rows, "\n")
      for (i = 1; i <= n; i++) { split(rows[i], r, " "); layer[r[1]] = r[2]; group[r[1]] = r[3] }
    }
    function folder_of(lib) {
      if (lib == "orv_app") return "shell/core"
      if (lib == "game_world") return "game/objects"
      if (lib == "orv_editor") return "editor"
      if (lib ~ /^engine_/) return "engine/" substr(lib, 8)
      if (lib ~ /^app_/) return "app/" substr(lib, 5)
      if (lib ~ /^game_/) return "game/" substr(lib, 6)
      if (lib ~ /^platform_/) return "platform/" substr(lib, 10)
      if (lib ~ /^shell_/) return "shell/" substr(lib, 7)
      return ""
    }
    {
      line = $1
      call = $0; sub(/^[0-9]+ +/, "", call)
      if (call !~ /^ *(orv_library|orv_shared_library|orv_app_section|target_link_libraries) *\(/) next
      kind = call; sub(/ *\(.*/, "", kind); sub(/^ */, "", kind)
      args = call; sub(/^[^(]*\(/, "", args); sub(/\).*/, "", args)
      k = split(args, a, /[ \t]+/)
      j = 1; while (j <= k && a[j] == "") j++
      lib = a[j]; if (kind == "orv_app_section") lib = "app_" lib
      own = lib ~ /\$/ ? "" : folder_of(lib)  # a macro body names no library
      if (own == "") next
      if (!(own in layer)) { printf "%s:%d: library %s: folder %s is not listed in tools/layers.txt\n", file, line, lib, own; bad = 1; next }
      deps = (kind == "target_link_libraries")
      for (j = j + 1; j <= k; j++) {
        if (a[j] == "DEPS") { deps = 1; continue }
        if (a[j] == "SOURCES") { deps = 0; continue }
        if (!deps) continue
        to = folder_of(a[j])
        if (to == "" || to == own) continue
        if (!(to in layer)) { printf "%s:%d: %s links %s: folder %s is not listed in tools/layers.txt\n", file, line, lib, a[j], to; bad = 1 }
        else if (layer[to] > layer[own]) { printf "%s:%d: %s (%s) links %s of the higher layer %s\n", file, line, lib, own, a[j], to; bad = 1 }
        else if (layer[to] == layer[own] && !group[own]) { printf "%s:%d: %s (%s) links %s of %s on the same layer\n", file, line, lib, own, a[j], to; bad = 1 }
      }
    }
    END { exit bad ? 1 : 0 }
  ' || status=1
done

if [ "$status" = 0 ]; then
  echo "check-layers: ${#files[@]} files and ${#lists[@]} library lists follow tools/layers.txt"
fi
exit "$status"
