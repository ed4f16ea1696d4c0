#!/usr/bin/env bash
# Seeds the fuzzers' corpora from the sample game of the plain build (build/sample-game,
# build/bin/orv-pak and build/bin/orv-fuzz-seeds must exist):  tools/fuzz-corpora.sh <corpus folder>
# Each fuzzer gets <corpus folder>/<fuzzer name>/ with the sample files of its format; the
# fuzzers that build objects from their input get the sample's levels, items and fights in
# their own layouts (orv-fuzz-seeds), and the inputs that once found a fault join them
# (tests/fuzz/reproducers/<fuzzer name>/). The fast-scene and save fuzzers seed their own
# empty folders with files their writers make.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$1
game=build/sample-game
pak=build/bin/orv-pak
seeds=build/bin/orv-fuzz-seeds
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for a in data data2 loc sfx speech; do
  "$pak" extract "$game/$a.pak" "$work/$a" >/dev/null
done
seed() {  # seed <fuzzer> <find arguments>...
  local dir="$out/$1"
  shift
  mkdir -p "$dir"
  find "$work" -type f "$@" -exec cp {} "$dir/" \;
}
mkdir -p "$out"
for a in loc data2 speech; do mkdir -p "$out/pak_archive_fuzzer" && cp "$game/$a.pak" "$out/pak_archive_fuzzer/"; done
seed png_reader_fuzzer -iname '*.png'
find "$game" -path "$game/Game" -prune -o -type f -iname '*.png' -exec cp {} "$out/png_reader_fuzzer/" \;
seed jpeg_reader_fuzzer -iname '*.jpg'
seed bmp_reader_fuzzer -iname '*.bmp'
seed tga_reader_fuzzer -iname '*.tga'
seed refinement_fuzzer -path '*refinement*' -iname '*.ini'
seed ftl_fuzzer -iname '*.ftl'
seed pxo_fuzzer -iname '*.pxo'
seed pxa_fuzzer -iname '*.pxa'
seed scn_fuzzer -iname '*.scn'
seed script_text_fuzzer -iname '*.osl'
# The run fuzzer reads a first byte (the event: 1 ON INIT, 11 ON ACTION) and a parameter line
# before the text.
mkdir -p "$out/script_run_fuzzer"
find "$work" -type f -iname '*.osl' | while read -r osl; do
  for e in 1 11; do { printf "\\$(printf %o $e)\\n"; cat "$osl"; } >"$out/script_run_fuzzer/$e-$(basename "$osl")"; done
done
# And the object commands on the fuzzer's own objects, as ON INIT.
printf '\001\nON INIT {\n OBJECTHIDE -m SELF ON\n OBJECTHIDE SELF OFF\n MOVE 1 2 3\n ROTATE 0 90 0\n TWEAK SKIN a b\n TWEAK HEAD h\n HALO -oncls 1 0 0 20\n USEMESH key\\key.pxo\n ATTACH SELF A key_0002 B\n DETACH SELF key_0002\n LINKOBJTOME key_0002 A\n INVERTEDOBJECT ON\n REPLACEME key\\key\n DESTROY key_0002\n DESTROY SELF\n ACCEPT\n}\n' \
  >"$out/script_run_fuzzer/object-commands"
# And the world commands with their options, as ON INIT.
printf '\001\nON INIT {\n TELEPORT behind\n TELEPORT -pi\n TELEPORT -al 90 level2 marker_0001\n TELEPORT -n self\n COLLISION OFF\n COLLISION ON\n PHYSICAL HEIGHT 500\n PHYSICAL RADIUS 5\n PHYSICAL OFF\n ACTIVATEPHYSICS\n ANCHORBLOCK ON\n VIEWBLOCK ON\n ATTRACTOR self 0.5 300\n ATTRACTOR guard_0001 OFF\n USEPATH -bfp\n UNSETCONTROLLEDZONE hall\n ACCEPT\n}\n' \
  >"$out/script_run_fuzzer/1-world-commands.osl"
# And the commands that cast, spawn, target and arm, on the fuzzer's character and item.
printf '\001\nON INIT {\n SPELLCAST -dxmsfz 0 15 FIREBALL PLAYER\n SPELLCAST -k FIREBALL\n SPELLCAST 3 HEAL none\n SPAWN NPC guard\\guard SELF\n SPAWN ITEM key\\key guard_0001\n SPAWN NPC ..\\..\\guard SELF\n SPAWN FIREBALL\n SETTARGET -san OBJECT key_0002\n SETTARGET PATH\n SETTARGET NONE\n SETWEAPON -h key\n SETSHIELD key\n SETMOVEMODE RUN\n SETNPCSTAT life 3\n SETHUNGER 5\n STEALNPC\n ACCEPT\n}\n' \
  >"$out/script_run_fuzzer/1-character-commands.osl"
# And the characters' behaviour commands, as ON INIT.
printf '\001\nON INIT {\n BEHAVIOR -f MOVE_TO\n BEHAVIOR STACK\n BEHAVIOR -2 NONE\n BEHAVIOR -lsdma FLEE 500\n BEHAVIOR UNSTACK\n BEHAVIOR STACK\n BEHAVIOR UNSTACKALL\n BEHAVIOR GUARD\n BEHAVIOR WANDER_AROUND 300\n BEHAVIOR -1 GO_HOME\n PATHFIND player\n PATHFIND self\n PATHFIND nobody\n TARGETPLAYERPOS\n ATTACHNPCTOPLAYER\n DETACHNPCFROMPLAYER\n ACCEPT\n}\n' \
  >"$out/script_run_fuzzer/1-behaviour-commands.osl"
seed localisation_fuzzer -iname 'utext_*.ini'
seed sound_tables_fuzzer \( -iname 'snd_*.ini' -o -iname 'presence.ini' \)
seed wave_fuzzer -iname '*.wav'
seed ambiance_fuzzer -iname '*.amb'
seed environment_fuzzer -iname '*.sef'
seed font_name_fuzzer -iname '*.ttf'
find "$game" -maxdepth 2 -type f -iname '*.ttf' -exec cp {} "$out/font_name_fuzzer/" \;
mkdir -p "$out/movie_fuzzer" "$out/startup_list_fuzzer"
cp "$game/misc/intro.avi" "$out/movie_fuzzer/"
cp "$game/misc/startupvids.txt" "$out/startup_list_fuzzer/"
# The level files, read as they are (level_file_fuzzer) and through the whole load
# (level_load_fuzzer: a first byte, the level file, a marker and its lighting file).
seed level_file_fuzzer \( -iname '*.klf' -o -iname '*.llf' \)
mkdir -p "$out/level_load_fuzzer"
find "$work" -iname '*.klf' | while read -r klf; do
  llf="${klf%.*}.llf"
  { printf '\0'; cat "$klf"; [ -f "$llf" ] && { printf '\377\0\377'; cat "$llf"; }; } \
    >"$out/level_load_fuzzer/$(basename "$klf")"
done
# The settings file under a section the fuzzer names with its first bytes (5, "VIDEO").
mkdir -p "$out/profile_fuzzer"
{ printf '\5VIDEO'; cat "$game/cfg_default.ini"; } >"$out/profile_fuzzer/cfg_default.ini"
# The registry store as the editing configuration writes it.
mkdir -p "$out/registry_values_fuzzer"
printf '%s\n' 'c:\orv\' '[Software\Brisom_Studios\Krepa]' 'LastWorkingDir=sz:"c:\\orv\\"' \
  'WND_IO_DlgProc_POSX=dword:0' 'Note=sz:"two\r\nlines "' >"$out/registry_values_fuzzer/store.txt"
# The archives' imploded entries, after the byte that sets the codec fuzzer's read step.
mkdir -p "$out/dcl_explode_fuzzer"
for a in data data2 loc sfx; do "$pak" packed "$game/$a.pak" "$work/packed-$a"; done
find "$work" -path '*/packed-*' -type f | while read -r f; do
  { printf '\50'; cat "$f"; } >"$out/dcl_explode_fuzzer/$(basename "$(dirname "$f")")-$(basename "$f")"
done
# The fast-scene, save-container and save-member fuzzers seed these themselves.
mkdir -p "$out/fast_scene_fuzzer" "$out/save_block_fuzzer" "$out/save_members_fuzzer"
# The fuzzers of characters, items, damage, zones and model paths: the sample's own situations.
"$seeds" "$game" "$out" >/dev/null
# The settings file as shipped, and with a language that is no name.
mkdir -p "$out/settings_values_fuzzer"
cp "$game/cfg_default.ini" "$out/settings_values_fuzzer/"
sed '0,/^string=.*/s//string="..\\utext_english"/' "$game/cfg_default.ini" >"$out/settings_values_fuzzer/cfg_language.ini"
# The menu console: a click on the name field and typing (Shift+A, b, Enter), a click on a key
# field with Shift+K, the slider's arrows and a double click (pairs of operation and argument);
# the gamma ramp: the defaults (5, 4, 5), both ends and gamma 12.
mkdir -p "$out/menu_console_fuzzer" "$out/gamma_ramp_fuzzer"
printf '\003\100\004\001\204\000\002\004\000\036\001\036\002\000\000\060\001\060\000\034' >"$out/menu_console_fuzzer/typing"
printf '\013\040\204\000\004\000\002\004\000\045\002\000\001\045\003\030\005\000\006\001' >"$out/menu_console_fuzzer/capture"
for g in '5 4 5' '0 0 0' '10 10 10' '12 4 5'; do
  set -- $g
  printf "$(printf '\\%03o\\000\\000\\000' "$1" "$2" "$3")" >"$out/gamma_ramp_fuzzer/ramp-$1-$2-$3"
done
# Each level's scene files as one input (a first byte, then the files between 0xFF 0x00 0xFF
# markers).
mkdir -p "$out/scene_files_fuzzer"
find "$work/data2" -iname '*.scn' -printf '%h\n' | sort -u | while read -r folder; do
  { printf '\0'; first=1; for scn in "$folder"/*.scn; do
      [ $first = 1 ] || printf '\377\0\377'; first=0; cat "$scn"; done; } >"$out/scene_files_fuzzer/$(basename "$folder")"
done
# The combine test: the key as held object, its group, the chest's class script with its ON
# COMBINE clause.
mkdir -p "$out/interface_texts_fuzzer"
printf 'graph\\obj3d\\interactive\\items\\misc\\key\\key.pxo\001key\001ON COMBINE {\r\n  IF (^$PARAM1 ISCLASS "key") {\r\n    ACCEPT\r\n  }\r\n  IF (^$PARAM1 ISGROUP iron) ACCEPT\r\n  REFUSE\r\n}\r\n\001' >"$out/interface_texts_fuzzer/chest"
seed model_cache_fuzzer -iname '*.pxo'
seed font_file_fuzzer -iname '*.ttf'
find "$game" -maxdepth 2 -type f -iname '*.ttf' -exec cp {} "$out/font_file_fuzzer/" \;
# The inputs that found faults before.
for dir in tests/fuzz/reproducers/*/; do
  [ -d "$dir" ] || continue
  mkdir -p "$out/$(basename "$dir")"
  cp "$dir"* "$out/$(basename "$dir")/"
done
