// The running game's working save folder, its query container and the level change. The
// folder and the container are real; the level change (pushing the level left into the
// working save, popping the one entered) does nothing yet (waits for subsystem 9). The level
// files' own entry points are in level_content.h. Main thread only.
#pragma once

#include "platform/base/types.h"

extern char save_folder_suffix[16];  // inserted after "Save" in save paths
extern s32 current_save_folder;      // the running game's "Cur%04d" number

// Builds and creates "<root>Save<suffix>\Cur%04d\" of the running game.
void ORV_CHANGELEVEL_EnsureCurDir();
// The working save folder of the game number, "<root>Save<suffix>\Cur%04d\" (the running
// game's is current_save_folder).
void ORV_CHANGELEVEL_CurDir(s32 number, char* out, size_t size);
// The query container of the running game: OpenSave opens the working folder's
// "Gsave.sav" for reading (a container that cannot be opened stays empty) and closes one
// still open first; ExistsInSave tells whether it holds the member "<name>.sav" (false while
// none is open); CloseSave closes and deletes it.
void ORV_CHANGELEVEL_OpenSave();
bool ORV_CHANGELEVEL_ExistsInSave(const char* name);
void ORV_CHANGELEVEL_CloseSave();
void ORV_CHANGELEVEL_Change(const char* level, const char* target, float angle, int flag);
