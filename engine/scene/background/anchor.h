// Navigation anchors: the pathfinder's graph of points where a character's cylinder fits,
// kept by the level background. The anchor array and every anchor's links are owned by the
// grid. Main thread only.
#pragma once

#include "app/math/vector.h"

struct BKG_GRID;

constexpr s16 NAV_ANCHOR_BLOCKED = 0x8;

struct NAV_ANCHOR {
  HOLVA_VEC3 pos{0, 0, 0};
  s16 link_count = 0;
  s16 flags = 0;
  s32* links = nullptr;  // link_count indices into the grid's anchors (HOLVA_GrowGridArray)
  float radius = 0.0f;
  float height = 0.0f;
};

// Frees every tile's anchor indices (count 0), every anchor's links and the anchor array,
// after the hook below (the pathfinder stops its worker and empties its queue there).
void HOLVA_FreeAnchors(BKG_GRID* grid);
extern void (*holva_before_anchors_freed)(BKG_GRID* grid);
// Appends an anchor to the grid's array (growing it) and answers its index.
s32 HOLVA_AppendAnchor(BKG_GRID* grid, const NAV_ANCHOR& anchor);
