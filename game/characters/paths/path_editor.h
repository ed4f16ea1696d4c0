// The editor's work on the level's paths: naming, creating, renaming and deleting paths, the
// controller name scripts give a zone, inserting, moving and deleting pathways, and drawing
// every path with its markers while the editor shows the paths. Main thread only. Covers
// path_editor.cpp and path_drawing.cpp.
#pragma once

#include "platform/base/types.h"

namespace platform::d3d {
class IDirect3DDevice7;
}
using platform::d3d::IDirect3DDevice7;
struct PATH_ZONE;
struct TEXTURE_ENTRY;

// The editor's selection and what the mouse is over (pathways 1-based, -1 none). The marker
// textures are set by start-up with the system textures (one for zones, one for plain paths).
struct PATH_EDITOR_STATE {
  PATH_ZONE* selected = nullptr;
  s32 selected_pathway = -1;
  PATH_ZONE* hovered = nullptr;
  s32 hovered_pathway = -1;
  const TEXTURE_ENTRY* zone_marker = nullptr;
  const TEXTURE_ENTRY* path_marker = nullptr;
};
extern PATH_EDITOR_STATE path_editor;

// Flags of ORV_PATHS_EditPathways.
constexpr s32 PATHWAY_EDIT_PLACE = 0x1, PATHWAY_EDIT_FLAGS = 0x2, PATHWAY_EDIT_TIME = 0x4,
              PATHWAY_EDIT_MOVE = 0x8, PATHWAY_EDIT_TO_END = 0x10;

// The path of that name (any case), null when absent; unlike ORV_PATHS_FindByName an empty
// name is looked up too.
PATH_ZONE* ORV_PATHS_LookupName(const char* name);
// Appends "NewPath0001" (the smallest free number) at the position with its first pathway.
PATH_ZONE* ORV_PATHS_CreateNew(const float position[3]);
// The new name is cut to 63 characters.
void ORV_PATHS_Rename(PATH_ZONE* path, const char* name);
// The controller named (a script name "%s_%04d"), cut to 63 characters; null or empty: none.
void ORV_PATHS_SetController(PATH_ZONE* path, const char* controller);
// Every object stops following a path, then no object nor the player keeps the path as its
// zone, the editor forgets it, and it leaves the list and is freed.
void ORV_PATHS_Delete(PATH_ZONE* path);
// A zeroed pathway inserted at index (clamped to 0..count); answers its 1-based position.
s32 ORV_PATHS_InsertPathway(PATH_ZONE* path, s32 index);
// Acts on pathway index (1-based), or with PATHWAY_EDIT_TO_END on it and all after it.
void ORV_PATHS_EditPathways(PATH_ZONE* path, s32 index, s32 flags, const float position[3], s32 flags_value,
                            float time);
// Removes pathway index (1-based); the path's last pathway takes the path with it.
void ORV_PATHS_DeletePathway(PATH_ZONE* path, s32 index);
// Every path with its markers; the marker under the mouse becomes the hovered one.
void ORV_PATHS_DrawAll(IDirect3DDevice7* device);
void ORV_PATHS_DrawPath(IDirect3DDevice7* device, PATH_ZONE* path);
void ORV_PATHS_DrawMarker(IDirect3DDevice7* device, const float at[3], float size, u32 colour, bool zone);
