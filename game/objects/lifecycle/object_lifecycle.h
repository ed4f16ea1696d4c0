// How objects leave the game and come back: destruction (a level object is kept, destroyed,
// so the level's save knows it; a run-time object is released), detaching from everything
// that refers to an object, release of the record, the reset to the level's placement,
// teleporting and falling, and the editor's operations on selected objects and instance
// folders. Main thread only; the release waits for the pathfinder to let go of a character.
// Covers object_editor.cpp, object_release.cpp and object_reset.cpp.
#pragma once

#include "app/math/vector.h"
#include "game/objects/table/io_record.h"
#include "platform/base/types.h"

// Set while a whole level is cleared: the release then skips the one-by-one unregistering.
extern bool io_level_clearing;

// ---- destruction and release ------------------------------------------------------------
void ORV_INTERACTIVE_DestroyIO(IO_RECORD* io);
// Flag 1: ON LEAVEZONE too. The controller's answer to ON CONTROLLEDZONE_LEAVE (1 without).
s32 ORV_INTERACTIVE_SendZoneControlEvents(IO_RECORD* io, int flags);
// Everything that refers to the object lets go: the player's equipment, its speech, its
// spells, its path request (withdrawn from the pathfinder's queue once a solve in progress
// ends) and path, its light, the objects linked to its mesh (they fall off).
void ORV_INTERACTIVE_Detach(IO_RECORD* io);
// Frees everything the object owns and the record, and empties its slot; its timers and
// waiting events go, and it stops being the sender of others.
void ORV_INTERACTIVE_ReleaseIO(IO_RECORD* io);
// The object's 200 animation references: each lock goes back to the cache, the slot empty.
void ORV_INTERACTIVE_UnlockAnimations(IO_RECORD* io);
void ORV_INTERACTIVE_FreeAll();            // every object but the player; the table back to one slot
void ORV_INTERACTIVE_ClearScriptLoaded();  // run-time objects go, the others back in the scene
void ORV_INTERACTIVE_FreeMeshes();         // the drawing buffers built from the objects' meshes

// ---- reset ------------------------------------------------------------------------------
void ORV_INTERACTIVE_ReleaseEffects(IO_RECORD* io);
void ORV_INTERACTIVE_RestoreInitialStatus(IO_RECORD* io);
void ORV_INTERACTIVE_ResetAll();  // every object but the player to its initial state
void ORV_INTERACTIVE_RestoreInitialPosition(IO_RECORD* io);
void ORV_INTERACTIVE_RestoreAllInitialPositions();
void ORV_INTERACTIVE_ReleaseLights(IO_RECORD* io);
void ORV_INTERACTIVE_ReleaseAllLights();
void ORV_HALO_RestoreNative(IO_RECORD* io);
// The halo at creation: colour 0.2, 0.5, 1.0, radius 45, no flags, no light.
OBJECT_HALO ORV_HALO_Default();

// ---- movement ---------------------------------------------------------------------------
void ORV_INTERACTIVE_Teleport(IO_RECORD* io, const HOLVA_VEC3& point, bool keep_drag);
void ORV_INTERACTIVE_MakeFall(s32 index);

// ---- editor -----------------------------------------------------------------------------
extern s32 io_selected_count;
extern s32 io_last_selected;  // -1 none
void ORV_INTERACTIVE_Unselect(IO_RECORD* io);
void ORV_INTERACTIVE_SelectOnly(IO_RECORD* io);  // and marks its path anchors
// Only the anchors of the character's current path are marked as shown (none for another
// object or a character without a path).
void ORV_INTERACTIVE_MarkPathAnchors(const IO_RECORD* io);
void ORV_INTERACTIVE_MoveSelected(const HOLVA_VEC3& offset);
void ORV_INTERACTIVE_RotateSelected(const HOLVA_VEC3& delta);
void ORV_INTERACTIVE_ResetSelectedAngles();
void ORV_INTERACTIVE_DropSelectedToFloor();
void ORV_INTERACTIVE_DeleteSelected();
// Flags: 1 delete without asking, 2 never delete. A level object's instance folder inside
// the game directory is deleted (when allowed); the object is released in every case.
constexpr int IO_DELETE_DIR_NO_ASK = 1, IO_DELETE_DIR_KEEP = 2;
void ORV_INTERACTIVE_DeleteInstanceDir(s32 index, int flags);
void ORV_INTERACTIVE_ClearScriptErrorFlags();
