// The object table: every interactive object of the game lives here, the player in slot 0,
// from its allocation until its release. The table is `interactive_table` (app/base), a
// growable array of record pointers whose empty slots are null; the index of a record in it
// is the object index that scripts, saves and every subsystem use (-1 none). The folder also
// owns the script language (script.h). Covers object_table.cpp, object_names.cpp and
// object_values.cpp. Main thread only.
//
// An object's script name is its model's base name, "_" and its ident in four digits
// ("%s_%04d"). The name lookups keep an index over the table: write `model_path` and
// `instance_number` of a record in the table through ORV_INTERACTIVE_SetModelPath and
// ORV_INTERACTIVE_SetIdent, and change slots only through this folder's operations (or call
// ORV_INTERACTIVE_NamesChanged afterwards), so that the index stays true.
#pragma once

#include <cstddef>

#include "app/interactive/interactive_table.h"
#include "game/objects/table/io_record.h"
#include "platform/base/types.h"

// ---- the table --------------------------------------------------------------------------
// (Re)creates the table with max(count, 10) empty slots; an earlier array is freed, its
// records are not.
void ORV_INTERACTIVE_Init(s32 count);
// 1 when 0 <= index < the object count, the table exists and the slot holds an object.
int ORV_INTERACTIVE_ValidIONum(s32 index);
bool ORV_INTERACTIVE_ValidIOAddress(const IO_RECORD* io);  // one of the table's entries
// Releases since start-up: code that holds a record across calls that may release objects
// compares it before and after, and only then looks for the record again.
extern u32 io_release_count;
// The record is still in the table as the allocation that gave it that serial (a new record
// at a freed one's address has another serial).
bool ORV_INTERACTIVE_StillInTable(const IO_RECORD* io, u32 serial);
// The record at an index, null for an invalid one.
IO_RECORD* ORV_INTERACTIVE_Get(s32 index);
// A new zeroed record with the creation defaults: mode 0 makes the player's record in slot
// 0 (null when taken); any other mode takes the first empty slot from 1 or appends one. A
// failed allocation asks the fatal allocation box and retries.
IO_RECORD* ORV_INTERACTIVE_AllocIO(int mode);
// The creation defaults every record starts from (what AllocIO gives a zeroed record).
void ORV_INTERACTIVE_SetCreationDefaults(IO_RECORD* io);
// Objects from slot 1 placed by the level file (spawned 0) whose home level is the level.
s32 ORV_INTERACTIVE_CountInLevel(s32 level);
void ORV_INTERACTIVE_StampTime(IO_RECORD* io);  // stamp_set 1, stamp_time the game time

// The object the player drags with the mouse (null: none) and the player's heading when
// the drag began. SetDragIO stops the new object's physics box.
extern IO_RECORD* dragged_object;
extern float drag_reference_yaw;
void ORV_INTERACTIVE_SetDragIO(IO_RECORD* io);
// Raised by the level restore while a saved level's objects are made again: the script
// commands that create or move items read their words and add nothing.
extern bool script_level_restoring;

// ---- names ------------------------------------------------------------------------------
constexpr s32 IO_LOOKUP_SELF = -2;  // "self" / "me": the object running the script
// "self" and "me" give -2, "none" -1, "player" 0 (any case); any other name is compared
// without regard to case with the script names of the objects from slot 0 up, skipping
// negative idents; the first match wins, -1 when none.
s32 ORV_INTERACTIVE_GetIOByName(const char* name);
// The script name: ORV_INTERACTIVE_GetScriptName (app/interactive/io_engine_part.h).
// The script name, or "PLAYER" for slot 0: the form scripts read object names in.
void ORV_INTERACTIVE_GetDisplayName(const IO_RECORD* io, char* out, size_t size);
// The model path and ident writers that keep the name index true.
void ORV_INTERACTIVE_SetModelPath(IO_RECORD* io, const char* path);
void ORV_INTERACTIVE_SetIdent(IO_RECORD* io, s32 ident);
void ORV_INTERACTIVE_NamesChanged();  // after slots or names were written another way
// Another object of the same base name has ident n, or its instance folder exists, or the
// running game's save holds its member.
bool ORV_INTERACTIVE_IdentInUse(const IO_RECORD* io, s32 n);
void ORV_INTERACTIVE_SetFreeIdent(IO_RECORD* io);  // the first n from 1 not in use

// ---- values, stacking, groups, sight ----------------------------------------------------
// An item's price x the shop's multiplier (1 without a shop) x durability / full
// durability; 0 for other objects and for a full durability of 0 or less.
float ORV_INTERACTIVE_GetItemValue(const IO_RECORD* io, const IO_RECORD* shop);
s32 ORV_INTERACTIVE_GetItemPrice(const IO_RECORD* io, const IO_RECORD* shop);  // rounded
bool ORV_INTERACTIVE_CanStack(const IO_RECORD* a, const IO_RECORD* b);
bool ORV_INTERACTIVE_GroupsIntersect(const IO_RECORD* a, const IO_RECORD* b);
// Group names (at most 63 characters kept) compare without regard to case. AddGroup does
// nothing for an empty name or one the object has; RemoveGroup removes the last entry of
// that name; ClearGroups frees them all.
bool ORV_INTERACTIVE_IsInGroup(const IO_RECORD* io, const char* name);
void ORV_INTERACTIVE_AddGroup(IO_RECORD* io, const char* name);
void ORV_INTERACTIVE_RemoveGroup(IO_RECORD* io, const char* name);
void ORV_INTERACTIVE_ClearGroups(IO_RECORD* io);
// The object sees the other: at most 20,000 away, within 90 degrees either side of its
// heading (IFVISIBLE).
bool ORV_INTERACTIVE_CanSee(const IO_RECORD* io, const IO_RECORD* other);
// A character's armour class under its ARMOR and LOWER_ARMOR spells, at least 0; -1 for
// other objects.
float ORV_INTERACTIVE_GetArmorClass(const IO_RECORD* io);
bool ORV_INTERACTIVE_IsEquippedByPlayer(const IO_RECORD* io);

// Stores the room under the object (its position raised by 60) and clears bit 0x1 of its
// room_update; a point outside every room keeps the old room.
void HOLVA_UpdateObjectRoom(IO_RECORD* io);
