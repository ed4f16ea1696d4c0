// The editor's housekeeping of the objects' instance folders: the removal of objects added in
// the editor and never saved, the saving of an object's script text, and the search over every
// level file for object names used more than once. The folder log and the information file are
// in level_content.h. Every message goes through the information popup (silent in the game
// configuration). Main thread only. Covers object_folders.cpp and duplicate_search.cpp.
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"

struct IO_RECORD;

// Objects added in the editor since the level was last saved: raised by the editor's add
// command, cleared by a level save that succeeded and by the window's close handling.
extern s32 editor_added_objects;
// When objects were added and the question "DELETE THEM" is confirmed: every object the
// editor added (IO_EDITOR_ADDED, not made by a script, an ident above 0) is released, and its
// instance folder, when it exists and its own question is confirmed, deleted with a line in
// the folder log.
void ORV_LEVELFILE_RemoveObjectDir();
// The class script (kind 1: beside the model, extension "OSL") or the instance script (kind 2:
// in the instance folder) written with the script's text, then its event handlers found again.
// "NO IDENT...", "Local DIR don't Exists..." or "Unable To Save..." when it cannot be written.
constexpr int SCRIPT_KIND_CLASS = 1, SCRIPT_KIND_INSTANCE = 2;
void ORV_LEVELFILE_SaveObjectScript(IO_RECORD* io, int kind);

// One name of the duplicate search: upper case, the levels it was found in (each number and a
// blank, in the order found; at most 500 characters, then no more), how often.
constexpr size_t SEARCH_LEVEL_LIST_MAX = 500;
struct LEVEL_SEARCH_ENTRY {
  std::string name;
  std::string levels;
  s32 count = 0;
};
extern std::vector<LEVEL_SEARCH_ENTRY> level_search_table;
// The object names of the level files 0 to 23 ("Graph\Levels\Level<n>\Level<n>.KLF"), each
// found more than once reported: "Found %d times : %s in levels %s", in the order first found.
void ORV_LEVELFILE_SearchDuplicates();
// Counts the object names of one level file (below "Graph\Levels\Level"); a file that is
// missing, short, damaged or of a later version is passed over ("KREPA Version too OLD..." for
// the later version, "File %s is not a valid file" when it is no level file).
void ORV_LEVELFILE_SearchLevelFile(const char* file, s32 level);
void ORV_LEVELFILE_CountOccurrence(char* name, s32 level);  // name upper-cased in place
s32 ORV_LEVELFILE_FindSearchEntry(const char* name);         // -1 when absent; case ignored
