// The running game's working save folder and the level change. The folder is real; the level
// change (pushing the level left into the working save, popping the one entered) does
// nothing until the save games land. The level files' own entry points are in
// level_content.h. Main thread only.
#pragma once

#include "platform/base/types.h"

extern char save_folder_suffix[16];  // inserted after "Save" in save paths
extern s32 current_save_folder;      // the running game's "Cur%04d" number

// Builds and creates "<root>Save<suffix>\Cur%04d\" of the running game.
void ORV_CHANGELEVEL_EnsureCurDir();
// The working save folder of the game number, "<root>Save<suffix>\Cur%04d\" (the running
// game's is current_save_folder).
void ORV_CHANGELEVEL_CurDir(s32 number, char* out, size_t size);
void ORV_CHANGELEVEL_Change(const char* level, const char* target, float angle, int flag);
