// Navigation anchors: the pathfinder's graph of points where a character's cylinder fits,
// kept by the level background. The anchor array and every anchor's links are owned by the
// grid, and grown and freed with it in background.cpp. Main thread only.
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
  bool path_shown = false;  // the editor shows it as a node of the selected character's path
};

// Frees every tile's anchor indices (count 0), every anchor's links and the anchor array,
// after the background hooks' before_anchors_freed (below).
void HOLVA_FreeAnchors(BKG_GRID* grid);

// What the background asks of the pathfinder (engine/navigation). Filled by
// KREPA_FillHookTables (shell/core/hook_tables.cpp).
struct BACKGROUND_HOOKS {
  // Runs before the grid's anchors are freed: nothing may read them while they go, so the
  // pathfinder stops a worker that searches them and empties its queue. Nothing by default.
  void (*before_anchors_freed)(BKG_GRID* grid) = [](BKG_GRID*) {};
};
BACKGROUND_HOOKS& HOLVA_BackgroundHooks();
// Appends an anchor to the grid's array (growing it) and answers its index.
s32 HOLVA_AppendAnchor(BKG_GRID* grid, const NAV_ANCHOR& anchor);
