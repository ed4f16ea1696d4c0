// The editor's search over every level file for object names used more than once.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/base/error_boxes.h"
#include "app/base/root_directory.h"
#include "app/files/lookup.h"
#include "app/sys/paths.h"
#include "game/persistence/level_file.h"
#include "game/persistence/object_folders.h"
#include "platform/strings/strings.h"

// Counts object names across the numbered level files and shows a popup for each name met more
// than once. The search clears this shared table, reads the files one by one, and passes each
// object's name to the counter, which adds an entry or raises an existing one. The table holds
// results only during a search and is emptied after the popups.
std::vector<LEVEL_SEARCH_ENTRY> level_search_table;

namespace {

constexpr s32 kSearchedLevels = 24;  // level files 0 to 23

}  // namespace

s32 ORV_LEVELFILE_FindSearchEntry(const char* name) {
  if (!name) return -1;
  for (size_t i = 0; i < level_search_table.size(); ++i)
    if (platform::strings::EqualsNoCase(level_search_table[i].name, name)) return static_cast<s32>(i);
  return -1;
}

// Upper-cases the caller's own buffer, so it must be writable. A name met twice in level 3 and
// once in level 7 ends with count 3 and levels "3 3 7 ".
void ORV_LEVELFILE_CountOccurrence(char* name, s32 level) {
  if (!name) return;
  platform::strings::UpperAsciiInPlace(name);
  char number[16];
  std::snprintf(number, sizeof number, "%d ", level);
  const s32 found = ORV_LEVELFILE_FindSearchEntry(name);
  if (found < 0) {
    level_search_table.push_back(LEVEL_SEARCH_ENTRY{name, number, 1});
    return;
  }
  LEVEL_SEARCH_ENTRY& e = level_search_table[static_cast<size_t>(found)];
  ++e.count;
  // The size is tested before appending, so the text can end slightly past the limit; count goes
  // on rising after the list stops growing.
  if (e.levels.size() < SEARCH_LEVEL_LIST_MAX) e.levels += number;
}

void ORV_LEVELFILE_SearchLevelFile(const char* file, s32 level) {
  if (!file) return;
  // For level 7 the file argument is "7\Level7.klf", which gives "Graph\Levels\Level7\Level7.KLF"
  // below the root.
  std::string path = KREPA_RootDirectory + "Graph\\Levels\\Level" + file;
  PathSetExtension(path, ".KLF");
  if (!PAK_FileExists(path)) return;
  size_t size = 0;
  u8* bytes = static_cast<u8*>(PAK_FileLoadMalloc(path, &size));
  if (!bytes) return;
  std::vector<KLF_OBJECT> objects;
  const KLF_OBJECTS read = KLF_ReadObjects(bytes, size, &objects);
  std::free(bytes);
  if (read == KLF_OBJECTS::TooNew)
    ShowInfoPopup("KREPA Version too OLD to load this File... Please upgrade to a new KREPA Version...");
  if (read == KLF_OBJECTS::NotLevel) {
    char text[600];
    std::snprintf(text, sizeof text, "File %s is not a valid file", path.c_str());
    ShowInfoPopup(text);
  }
  if (read != KLF_OBJECTS::Read) return;  // a short or undecodable file is passed over silently
  for (const KLF_OBJECT& o : objects) {
    // The number is part of the name: base name "chest" with ident 12 counts as "CHEST_0012", so
    // the same model under another ident is no duplicate.
    char ident[16];
    std::snprintf(ident, sizeof ident, "_%04d", o.ident);
    std::string name = PathBaseName(o.model_path) + ident;
    ORV_LEVELFILE_CountOccurrence(name.data(), level);
  }
}

void ORV_LEVELFILE_SearchDuplicates() {
  level_search_table.clear();
  for (s32 n = 0; n < kSearchedLevels; ++n) {
    char file[40];
    std::snprintf(file, sizeof file, "%d\\Level%d.klf", n, n);
    ORV_LEVELFILE_SearchLevelFile(file, n);
  }
  for (const LEVEL_SEARCH_ENTRY& e : level_search_table) {
    if (e.count <= 1) continue;
    std::string text = "Found " + std::to_string(e.count) + " times : " + e.name + " in levels " + e.levels;
    ShowInfoPopup(text.c_str());
  }
  level_search_table.clear();
  level_search_table.shrink_to_fit();
}
