// The save layer of the running game: its folders (the save root "<root>Save<suffix>\", the
// working folder "Cur%04d\" of the running game, the slot folders "Save%04d\" of saved games),
// the query container that tells whether the working save holds an object, the trace log and
// the level change (a stand-in that does nothing yet: waits for subsystem 9). The members
// stored in the containers are in save_members.h. The level files' own entry points are in
// level_content.h. Main thread only. Covers save_folders.cpp, save_shared.cpp and
// level_change.cpp.
#pragma once

#include <string>

#include "platform/base/types.h"

struct IO_RECORD;

extern char save_folder_suffix[16];  // inserted after "Save" in save paths; empty in the game
extern s32 current_save_folder;      // the working-folder number, 1 at start; -1 none chosen
extern s32 current_save_slot;        // the slot being written or read; -1 none
extern std::string save_cur_dir;     // the last working-folder path EnsureCurDir built
extern std::string save_slot_dir;    // the last slot-folder path EnsureSlotDir built

// "<root>Save<suffix>\", the parent of every working and slot folder.
std::string ORV_CHANGELEVEL_SaveRoot();
// The working save folder of the game number, "<root>Save<suffix>\Cur%04d\" (the running
// game's is current_save_folder).
void ORV_CHANGELEVEL_CurDir(s32 number, char* out, size_t size);
// Creates the save root when missing, then builds save_cur_dir from current_save_folder and
// creates it when missing. A folder that cannot be made is not reported: the container's
// open fails later and its caller reports that.
void ORV_CHANGELEVEL_EnsureCurDir();
// The first n from 1 whose "Cur%04d" does not exist becomes the working-folder number (the
// folder made), then EnsureCurDir.
void ORV_CHANGELEVEL_GetFreeCurNumber();
// As EnsureCurDir for the slot folder "Save%04d\" of current_save_slot (save_slot_dir).
void ORV_CHANGELEVEL_EnsureSlotDir();
// The number of a new save: the first n from 1 whose "Save%04d" does not exist (made), or
// exists without a "GSAVE.SAV" that opens for reading (kept as it is); it becomes
// current_save_slot, then EnsureSlotDir.
void ORV_CHANGELEVEL_GetFreeSlotNumber();
// Copies the folder's files (each replacing one of the same name) and, by the same rule, its
// sub-folders into the target, which is made first; both paths end with a backslash. Links
// are not followed (what they lead to may lie outside the game, or be the folder itself), and
// a target inside the source is refused. False when anything could not be copied.
bool ORV_CHANGELEVEL_CopyDirectory(const char* source, const char* target);

// The trace log "ORVlog.txt" in the save root, off unless the switch is set: each line is
// appended with a newline. 1 written; 0 while off or when the file cannot be written.
extern bool save_trace_on;
int ORV_CHANGELEVEL_Log(const char* line);

// The query container of the running game: OpenSave opens the working folder's
// "Gsave.sav" for reading (a container that cannot be opened stays empty) and closes one
// still open first; ExistsInSave tells whether it holds the member "<name>.sav" (false while
// none is open); CloseSave closes and deletes it.
void ORV_CHANGELEVEL_OpenSave();
bool ORV_CHANGELEVEL_ExistsInSave(const char* name);
void ORV_CHANGELEVEL_CloseSave();

// The player holds the object: it is the held torch, or its index is in one of the player's
// equipment slots. False for null. The snapshots leave such objects to the player's member.
bool ORV_CHANGELEVEL_IsHeldByPlayer(const IO_RECORD* io);
// Which objects a level's snapshot lists: the object at the table index, from slot 1 on, not
// made by a spell (IO_SPELL_MADE), not in the player's bags and not held by the player.
bool ORV_CHANGELEVEL_IsSavedObject(s32 index);
// Which static lights it keeps the state of: occupied slots without LIGHT_TYPE_TEMPORARY.
bool ORV_CHANGELEVEL_IsSavedLight(s32 slot);

// The game clock's ORV_TIME_Get with the same argument, truncated to whole milliseconds.
s32 ORV_TIME_GetInt(bool respect_hold);

void ORV_CHANGELEVEL_Change(const char* level, const char* target, float angle, int flag);
