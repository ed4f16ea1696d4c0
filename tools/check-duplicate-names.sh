#!/usr/bin/env bash
# One definition of each name: fails (exit 1) when an external name is defined strongly by
# more than one object file of the program's libraries, two members of the same library
# included. Which definition a link takes then depends on the order of the archives and of
# their members, so a second definition must never be there at all.
#
# The program's libraries are the static (lib*.a) and shared (lib*.so) libraries that the
# build makes under platform, app, engine, game, editor and shell: an archive's members, and
# a shared library's own object files (not the archives it takes in); the executables, tests,
# tools and benchmarks are not looked at. Strong definitions are nm's types T, D, B, R, G and
# S; weak and unique ones (inline functions, templates, their static data) may repeat.
#   tools/check-duplicate-names.sh [build folder]    (build/ of the repository by default)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build=${1:-"$root/build"}
[ -d "$build" ] || { echo "check-duplicate-names: no build folder $build" >&2; exit 1; }

tops=()
for t in platform app engine game editor shell; do [ -d "$build/$t" ] && tops+=("$build/$t"); done
mapfile -t libs < <(find "${tops[@]}" \( -name 'lib*.a' -o -name 'lib*.so' \) -type f 2>/dev/null | LC_ALL=C sort)
# A build folder that Ninja drives may still hold archives of libraries the build no longer
# makes (a folder moved or renamed): only those its build file names are looked at.
if [ -f "$build/build.ninja" ] && command -v ninja > /dev/null; then
  declare -A made=()
  while IFS= read -r t; do made["$build/$t"]=1; done < <(ninja -C "$build" -t targets all 2>/dev/null | sed 's/: [^:]*$//')
  kept=()
  for lib in "${libs[@]}"; do [ -n "${made[$lib]:-}" ] && kept+=("$lib"); done
  libs=("${kept[@]}")
fi
[ ${#libs[@]} -gt 0 ] || { echo "check-duplicate-names: no libraries under $build (build first)" >&2; exit 1; }

# "<object> <name>" for every strong external definition of the files given: an archive's
# members as "lib.a[member.o]", an object file as itself.
list() {
  nm -A -P -g --defined-only "$@" 2>/dev/null | awk '
    { obj = $1; sub(/:$/, "", obj) }
    $3 ~ /^[TDBRGS]$/ { print obj, $2 }'
}
# The files that hold a library's definitions: the archive itself, or the object files of a
# shared library's target (CMakeFiles/<target>.dir beside it).
members() {
  local lib=$1
  if [[ "$lib" == *.so ]]; then
    local target; target=$(basename "$lib" .so); target=${target#lib}
    find "$(dirname "$lib")/CMakeFiles/$target.dir" -name '*.o' -type f 2>/dev/null | LC_ALL=C sort
  else
    echo "$lib"
  fi
}

status=0
for lib in "${libs[@]}"; do
  mapfile -t files < <(members "$lib")
  [ ${#files[@]} -gt 0 ] || { echo "check-duplicate-names: no object files for $lib" >&2; exit 1; }
  list "${files[@]}"
done | LC_ALL=C sort -k2,2 -k1,1 | awk -v build="$build/" '
  { obj = $1; if (index(obj, build) == 1) obj = substr(obj, length(build) + 1) }
  $2 == name { where = where "\n    " obj; n++; next }
  { if (n > 1) { printf "%s is defined %d times:%s\n", name, n, where; bad = 1 }
    name = $2; where = "\n    " obj; n = 1 }
  END {
    if (n > 1) { printf "%s is defined %d times:%s\n", name, n, where; bad = 1 }
    exit bad ? 1 : 0
  }' | { command -v c++filt > /dev/null && c++filt || cat; } || status=1

if [ "$status" = 0 ]; then
  echo "check-duplicate-names: every external name of ${#libs[@]} libraries is defined once"
else
  echo "check-duplicate-names: a name defined twice links by the order of the archives; keep one definition" >&2
fi
exit "$status"
