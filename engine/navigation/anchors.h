// Anchor generation: navigation anchors (points on walkable floor where a standing cylinder
// of radius 50 and height -165 fits) over every floor of the active background, and the links
// between anchors a cylinder can walk. Runs once per scene build on the main thread, drawing
// a progress line and pumping window messages; at its end the pathfinder restarts over the new
// anchors. The anchors belong to the grid (freed with it or by a new generation).
#pragma once

#include "platform/base/types.h"

struct BKG_GRID;
struct BKG_TILE;
struct HOLVA_VEC3;

extern s32 holva_anchor_generation_mode;  // 0 fine (9 samples per tile), 1 coarse (4)

// Mode 0 fine, 1 coarse; other modes do nothing.
void HOLVA_GenerateAnchors(BKG_GRID* grid);
void HOLVA_GenerateAnchorsFine(BKG_GRID* grid);
void HOLVA_GenerateAnchorsCoarse(BKG_GRID* grid);
void HOLVA_GenerateAnchorsPass2(BKG_GRID* grid);
void HOLVA_GenerateAnchorLinks(BKG_GRID* grid);
// True when an anchor was added on the tile near the point (pass I or pass II rules).
bool HOLVA_AddAnchorAt(BKG_GRID* grid, BKG_TILE* tile, const HOLVA_VEC3& point);
bool HOLVA_AddAnchorPass2(BKG_GRID* grid, BKG_TILE* tile, const HOLVA_VEC3& point);
// Appends b to a's links unless it is there.
void HOLVA_AddAnchorLink(BKG_GRID* grid, s32 a, s32 b);
