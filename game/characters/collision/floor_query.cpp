/*
 * Finds a floor in two passes over the polygons listed by one tile, working on their tops (min.y).
 * Since y grows downwards, a larger top lies lower. The first pass picks the nearest top below the
 * point, the second looks for anything too close above that floor.
 */
#include "game/characters/collision/floor_query.h"

#include <cmath>

#include "engine/background/background.h"
#include "engine/background/queries.h"

namespace {
constexpr float kInsideDepth = 45.0f;  // a point this far under a covering top is inside it
constexpr float kHeadRoom = 160.0f;    // the least room between the floor and what covers it

bool TileIndex(float f, s32 n, s32* out) {
  const float i = std::floor(f);
  if (!(i >= 0.0f && i < static_cast<float>(n))) return false;  // also refuses NaN
  *out = static_cast<s32>(i);
  return true;
}
}  // namespace

BKG_POLY* HOLVA_GetHighestPolyAt(float x, float y, float z) {
  const BKG_GRID* g = active_background;
  s32 tx, tz;
  if (!g || !g->tiles || !TileIndex(x * g->inv_tile_size_x, g->size_x, &tx) ||
      !TileIndex(z * g->inv_tile_size_z, g->size_z, &tz))
    return nullptr;
  const BKG_TILE* t = &g->tiles[tx + g->size_x * tz];
  BKG_POLY* best = nullptr;
  for (s32 i = 0; i < t->ref_count; ++i) {
    BKG_POLY* p = t->refs[i];
    if ((p->type & (BKG_TRANSPARENT | BKG_WATER)) || !HOLVA_PointInPolygon(p, x, z)) continue;
    const float top = p->min.y;
    if (y >= top && y < top + kInsideDepth) return nullptr;
    if (top > y && (!best || top < best->min.y)) best = p;
  }
  if (!best) return nullptr;
  for (s32 i = 0; i < t->ref_count; ++i) {
    const BKG_POLY* p = t->refs[i];
    if (p == best || (p->type & (BKG_TRANSPARENT | BKG_WATER)) || !HOLVA_PointInPolygon(p, x, z)) continue;
    // A floor at 300 is refused by a cover at 200 (room 100) but accepted under one at 140, where
    // the room is exactly 160.
    if (p->min.y < best->min.y && best->min.y - p->min.y < kHeadRoom) return nullptr;
  }
  return best;
}
