// The working save folder with its query container, and the stand-in of the level change
// (waits for subsystem 9).
#include "game/persistence/level_change.h"

#include <cstdio>

#include <memory>
#include <string>

#include "app/base/root_directory.h"
#include "app/files/save_block.h"
#include "platform/fs/fs.h"

// Builds the path of a numbered working save folder and keeps one container open for asking which
// members it holds. Opening reads the folder number and suffix at that moment, so a later change
// of either does not reach the open container until it is opened again.
char save_folder_suffix[16] = {};
s32 current_save_folder = 0;

// Number 7 ends the path with "Cur0007\"; a path longer than the buffer is cut to fit.
void ORV_CHANGELEVEL_CurDir(s32 number, char* out, size_t size) {
  std::snprintf(out, size, "%sSave%s\\Cur%04d\\", KREPA_RootDirectory.c_str(), save_folder_suffix, number);
}

void ORV_CHANGELEVEL_EnsureCurDir() {
  char path[512];
  ORV_CHANGELEVEL_CurDir(current_save_folder, path, sizeof(path));
  platform::fs::CreateDirectories(path);
}

namespace {
std::unique_ptr<SAVE_BLOCK> g_query_save;
}  // namespace

void ORV_CHANGELEVEL_OpenSave() {
  ORV_CHANGELEVEL_CloseSave();
  char folder[512];
  ORV_CHANGELEVEL_CurDir(current_save_folder, folder, sizeof(folder));
  g_query_save = std::make_unique<SAVE_BLOCK>();
  SaveBlock_Create(g_query_save.get(), (std::string(folder) + "Gsave.sav").c_str());
  SaveBlock_OpenRead(g_query_save.get());
}

bool ORV_CHANGELEVEL_ExistsInSave(const char* name) {
  return g_query_save && name && SaveBlock_Exists(g_query_save.get(), std::string(name) + ".sav");
}

void ORV_CHANGELEVEL_CloseSave() {
  // Makes closing with nothing open harmless, which ORV_CHANGELEVEL_OpenSave relies on at its
  // first call.
  if (!g_query_save) return;
  SaveBlock_Close(g_query_save.get());
  g_query_save.reset();
}

void ORV_CHANGELEVEL_Change(const char*, const char*, float, int) {}
