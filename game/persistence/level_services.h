// What start-up and the frame step ask of the save games, the level change and the level
// files. Until that code lands no level is loaded; the working save folder is real.
// Main thread only.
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
int ORV_LEVELFILE_Load(const char* path);  // 1 loaded, -1 failed
void ORV_LEVELFILE_ClearLevel(int flags);
void ORV_LEVELFILE_StartOfLevel();  // the level's start-of-level routine (first frame)
