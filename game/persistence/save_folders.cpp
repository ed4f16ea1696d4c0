// The save folders: the save root, the working folder of the running game and the slot
// folders of saved games, their numbering and copying, and the query container.
#include <cstdio>

#include <memory>
#include <string>

#include "app/base/root_directory.h"
#include "app/files/save_block.h"
#include "app/sys/paths.h"
#include "game/persistence/level_change.h"
#include "platform/fs/fs.h"
#include "platform/strings/strings.h"

char save_folder_suffix[16] = {};
s32 current_save_folder = 1;
s32 current_save_slot = -1;
std::string save_cur_dir;
std::string save_slot_dir;

namespace {

std::unique_ptr<SAVE_BLOCK> g_query_save;

// "<save root><kind>%04d\" with a trailing backslash, or without it.
std::string Numbered(const char* kind, s32 number, bool trailing) {
  char name[32];
  std::snprintf(name, sizeof name, trailing ? "%s%04d\\" : "%s%04d", kind, number);
  return ORV_CHANGELEVEL_SaveRoot() + name;
}

// The save root made, then the folder.
void EnsureFolder(const std::string& folder) {
  platform::fs::CreateDirectories(ORV_CHANGELEVEL_SaveRoot());
  platform::fs::CreateDirectories(folder);
}

bool CanBeRead(const std::string& file) {
  const platform::fs::RawHandle h = platform::fs::Open(file, platform::fs::OpenMode::Read);
  if (!h) return false;
  platform::fs::Close(h);
  return true;
}

}  // namespace

std::string ORV_CHANGELEVEL_SaveRoot() { return KREPA_RootDirectory + "Save" + save_folder_suffix + "\\"; }

void ORV_CHANGELEVEL_CurDir(s32 number, char* out, size_t size) {
  std::snprintf(out, size, "%s", Numbered("Cur", number, true).c_str());
}

void ORV_CHANGELEVEL_EnsureCurDir() {
  save_cur_dir = Numbered("Cur", current_save_folder, true);
  EnsureFolder(save_cur_dir);
}

void ORV_CHANGELEVEL_GetFreeCurNumber() {
  // Ends: the folders that exist are finite, and one that cannot be looked at counts as
  // missing.
  s32 n = 1;
  while (platform::fs::DirectoryExists(Numbered("Cur", n, false))) ++n;
  platform::fs::CreateDirectories(Numbered("Cur", n, false));
  current_save_folder = n;
  ORV_CHANGELEVEL_EnsureCurDir();
}

void ORV_CHANGELEVEL_EnsureSlotDir() {
  save_slot_dir = Numbered("Save", current_save_slot, true);
  EnsureFolder(save_slot_dir);
}

void ORV_CHANGELEVEL_GetFreeSlotNumber() {
  s32 n = 1;
  for (;; ++n) {
    const std::string folder = Numbered("Save", n, false);
    if (!platform::fs::DirectoryExists(folder)) {
      platform::fs::CreateDirectories(folder);
      break;
    }
    if (!CanBeRead(folder + "\\GSAVE.SAV")) break;  // a slot holding no game is taken again
  }
  current_save_slot = n;
  ORV_CHANGELEVEL_EnsureSlotDir();
}

bool ORV_CHANGELEVEL_CopyDirectory(const char* source, const char* target) {
  if (!source || !target) return false;
  // A target inside the source would be copied into itself for ever.
  const std::string from = PathStandardize(source), to = PathStandardize(target);
  if (platform::strings::StartsWithNoCase(to, from)) return false;
  platform::fs::CreateDirectories(target);
  if (!platform::fs::DirectoryExists(target)) return false;
  bool whole = true;
  for (const platform::fs::FileInfo& entry : platform::fs::ListDirectory(source, "*.*")) {
    if (entry.is_link) continue;
    const std::string a = std::string(source) + entry.name, b = std::string(target) + entry.name;
    if (entry.is_directory) {
      whole = ORV_CHANGELEVEL_CopyDirectory((a + "\\").c_str(), (b + "\\").c_str()) && whole;
      continue;
    }
    std::vector<u8> bytes;
    whole = platform::fs::ReadFile(a, bytes) && platform::fs::WriteFile(b, bytes.data(), bytes.size()) && whole;
  }
  return whole;
}

void ORV_CHANGELEVEL_OpenSave() {
  ORV_CHANGELEVEL_CloseSave();
  g_query_save = std::make_unique<SAVE_BLOCK>();
  SaveBlock_Create(g_query_save.get(), (Numbered("Cur", current_save_folder, true) + "Gsave.sav").c_str());
  SaveBlock_OpenRead(g_query_save.get());
}

bool ORV_CHANGELEVEL_ExistsInSave(const char* name) {
  return g_query_save && name && SaveBlock_Exists(g_query_save.get(), std::string(name) + ".sav");
}

void ORV_CHANGELEVEL_CloseSave() {
  if (!g_query_save) return;
  SaveBlock_Close(g_query_save.get());
  g_query_save.reset();
}
