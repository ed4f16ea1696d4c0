/*
 * Maintains a growable array of light pointers per background tile. Emptying zeroes the counts but
 * keeps the arrays, so a rebuild refills memory already there, while freeing also clears pointer
 * and capacity so that the next build starts from null.
 */
#include "engine/lights/tile_lights.h"

#include <cstdlib>

#include "app/base/error_boxes.h"

TILE_LIGHT_LIST tile_lights[BKG_CELLS][BKG_CELLS];

void HOLVA_FreeTileLights() {
  for (auto& column : tile_lights)
    for (TILE_LIGHT_LIST& t : column) {
      std::free(t.lights);
      t = TILE_LIGHT_LIST{};
    }
}

// Zeroing the pointers without releasing the arrays would lose them: the reset frees too.
void HOLVA_ResetTileLights() { HOLVA_FreeTileLights(); }

void HOLVA_EmptyTileLights() {
  for (auto& column : tile_lights)
    for (TILE_LIGHT_LIST& t : column) t.count = 0;
}

void HOLVA_BuildTileLights(s32 x, s32 z) {
  if (x < 0 || x >= BKG_CELLS || z < 0 || z >= BKG_CELLS || !active_background) return;
  TILE_LIGHT_LIST& t = tile_lights[x][z];
  t.count = 0;
  const float cx = (x + 0.5f) * active_background->tile_size_x, cz = (z + 0.5f) * active_background->tile_size_z;
  for (s32 i = 0; i < active_lights.count; ++i) {
    LIGHT_RECORD* l = active_lights.light[i];
    const float dx = l->pos.x - cx, dz = l->pos.z - cz;
    // A light with fall-off end 500 is skipped from distance 560 on.
    if (l->fall_end + 60.0f <= HOLVA_FastSqrt(dx * dx + dz * dz)) continue;
    // Grows by one entry, only when the count passes the largest this tile has needed since the
    // last free.
    if (t.count == t.capacity) {
      t.lights = static_cast<LIGHT_RECORD**>(
          ReallocOrFatal(t.lights, sizeof(LIGHT_RECORD*) * (t.capacity + 1), "TileLights"));
      ++t.capacity;
    }
    t.lights[t.count++] = l;
  }
}
