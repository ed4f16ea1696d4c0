#!/usr/bin/env bash
# The check of names defined twice on small build folders of its own: distinct names pass,
# and so do weak and file-local names that repeat; a name defined by two members of one
# library, by two libraries, or by a shared library's own object file and a static library
# fails, naming the name and both objects; libraries outside the program's folders, and
# archives a Ninja build file no longer names, are not looked at.
set -uo pipefail
check="$1/tools/check-duplicate-names.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
cc=${CC:-cc}

object() {  # object <file.o> <C source>
  mkdir -p "$(dirname "$1")"
  printf '%s\n' "$2" > "$work/src.c"
  "$cc" -c -o "$1" "$work/src.c" || { echo "FAILED: cannot compile $2"; exit 1; }
}
archive() {  # archive <lib.a> <objects...>
  local lib=$1; shift
  mkdir -p "$(dirname "$lib")"
  rm -f "$lib"
  ar rcs "$lib" "$@"
}
tree() {  # a fresh build folder: app/libone.a and engine/render/libtwo.a with names of their own
  rm -rf "$work/b" && mkdir -p "$work/b"
  object "$work/o/one.o" 'int one(void) { return 1; } static int local(void) { return 2; } int use(void) { return local(); }'
  object "$work/o/two.o" 'int two(void) { return 2; } static int local(void) { return 3; } int use2(void) { return local(); }'
  object "$work/o/soft1.o" '__attribute__((weak)) int soft(void) { return 1; }'
  object "$work/o/soft2.o" '__attribute__((weak)) int soft(void) { return 1; }'
  archive "$work/b/app/libone.a" "$work/o/one.o" "$work/o/soft1.o"
  archive "$work/b/engine/render/libtwo.a" "$work/o/two.o" "$work/o/soft2.o"
}
expect() {  # expect <exit code> <text of the output or ""> <case>
  local out rc
  out=$("$check" "$work/b" 2>&1); rc=$?
  if [ "$rc" != "$1" ] || { [ -n "$2" ] && ! grep -qF -- "$2" <<< "$out"; }; then
    echo "FAILED: $3 (exit $rc)"; echo "$out"; failures=$((failures + 1))
  fi
}

tree; expect 0 "defined once" "distinct names; weak and file-local names repeating"
tree; object "$work/o/again.o" 'int one(void) { return 9; }'
archive "$work/b/app/libone.a" "$work/o/one.o" "$work/o/again.o"
expect 1 "one is defined 2 times" "two members of one library"
expect 1 "app/libone.a[again.o]" "the second member named"
tree; object "$work/o/across.o" 'int two(void) { return 9; }'
archive "$work/b/game/libthree.a" "$work/o/across.o"
expect 1 "engine/render/libtwo.a[two.o]" "two libraries"
tree; object "$work/o/data.o" 'int one_table[4] = {1};'
object "$work/o/data2.o" 'int one_table[4] = {2};'
archive "$work/b/shell/libtables.a" "$work/o/data.o" "$work/o/data2.o"
expect 1 "one_table is defined 2 times" "data defined twice"
tree; mkdir -p "$work/b/platform/audio/CMakeFiles/platform_audio.dir"
object "$work/b/platform/audio/CMakeFiles/platform_audio.dir/audio.o" 'int one(void) { return 5; }'
"$cc" -shared -o "$work/b/platform/audio/libplatform_audio.so" "$work/b/platform/audio/CMakeFiles/platform_audio.dir/audio.o"
expect 1 "platform_audio.dir/audio.o" "a shared library's object file"
tree; object "$work/o/test.o" 'int one(void) { return 7; }'
archive "$work/b/tests/libfixture.a" "$work/o/test.o"
expect 0 "" "a library outside the program's folders"
if command -v ninja > /dev/null; then
  # A Ninja build folder's archive that its build file no longer names (a moved folder's
  # leftover) is not looked at; once named again, it is.
  tree; object "$work/o/stale.o" 'int one(void) { return 8; }'
  archive "$work/b/game/libold.a" "$work/o/stale.o"
  printf 'rule touch\n  command = true\nbuild app/libone.a: touch\nbuild engine/render/libtwo.a: touch\n' > "$work/b/build.ninja"
  expect 0 "of 2 libraries" "a leftover archive the build file does not name"
  printf 'build game/libold.a: touch\n' >> "$work/b/build.ninja"
  expect 1 "game/libold.a[stale.o]" "the same archive named by the build file"
fi
rm -rf "$work/b" && mkdir -p "$work/b/app"
expect 1 "no libraries" "a folder that holds no library"

if [ "$failures" -gt 0 ]; then echo "$failures case(s) failed"; exit 1; fi
echo "all cases passed"
