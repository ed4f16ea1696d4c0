// The working save folder, and the stand-in of the level change.
#include "game/persistence/level_change.h"

#include <cstdio>

#include "app/base/root_directory.h"
#include "platform/fs/fs.h"

char save_folder_suffix[16] = {};
s32 current_save_folder = 0;

void ORV_CHANGELEVEL_CurDir(s32 number, char* out, size_t size) {
  std::snprintf(out, size, "%sSave%s\\Cur%04d\\", KREPA_RootDirectory.c_str(), save_folder_suffix, number);
}

void ORV_CHANGELEVEL_EnsureCurDir() {
  char path[512];
  ORV_CHANGELEVEL_CurDir(current_save_folder, path, sizeof(path));
  platform::fs::CreateDirectories(path);
}

void ORV_CHANGELEVEL_Change(const char*, const char*, float, int) {}
