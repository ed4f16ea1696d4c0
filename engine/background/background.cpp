// The background grid: creation, release, counts and the depth nudge of a polygon.
#include "engine/background/background.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "app/base/error_boxes.h"
#include "engine/background/rooms.h"
#include "app/base/config_values.h"

BKG_GRID level_background;
BKG_GRID* active_background = nullptr;

namespace {
void ClearCells(BKG_GRID* g) {
  for (auto& column : g->cells)
    for (BKG_CELL& c : column) c = BKG_CELL{};
}
}  // namespace

namespace {
BACKGROUND_HOOKS g_hooks;
}  // namespace

BACKGROUND_HOOKS& HOLVA_BackgroundHooks() { return g_hooks; }

void* HOLVA_GrowGridArray(BKG_GRID* grid, void* array, size_t used, size_t bytes, const char* what) {
  if (!array || !grid || (!grid->level_block.Holds(array) && !grid->ref_block.Holds(array)))
    return ReallocOrFatal(array, bytes, what);
  void* own = ReallocOrFatal(nullptr, bytes, what);
  std::memcpy(own, array, std::min(used, bytes));
  return own;
}

namespace {

// The anchors go; the tiles' anchor indices too unless the caller frees them with the rest of
// the tiles.
void FreeAnchors(BKG_GRID* grid, bool tile_indices) {
  // Nothing may read the anchors while they go: the pathfinder's worker is stopped first.
  g_hooks.before_anchors_freed(grid);
  if (grid->tiles && tile_indices)
    for (s32 i = 0; i < grid->size_x * grid->size_z; ++i) {
      HOLVA_FreeGridArray(grid, grid->tiles[i].anchors);
      grid->tiles[i].anchors = nullptr;
      grid->tiles[i].anchor_count = 0;
    }
  for (s32 i = 0; i < grid->anchor_count; ++i) HOLVA_FreeGridArray(grid, grid->anchors[i].links);
  std::free(grid->anchors);
  grid->anchors = nullptr;
  grid->anchor_count = 0;
  grid->anchor_capacity = 0;
}

}  // namespace

void HOLVA_FreeAnchors(BKG_GRID* grid) {
  if (grid) FreeAnchors(grid, true);
}

s32 HOLVA_AppendAnchor(BKG_GRID* grid, const NAV_ANCHOR& anchor) {
  if (grid->anchor_count >= grid->anchor_capacity) {
    const s32 capacity = grid->anchor_capacity ? grid->anchor_capacity * 2 : 256;
    grid->anchors = static_cast<NAV_ANCHOR*>(
        ReallocOrFatal(grid->anchors, sizeof(NAV_ANCHOR) * static_cast<size_t>(capacity), "Anchors"));
    grid->anchor_capacity = capacity;
  }
  grid->anchors[grid->anchor_count] = anchor;
  return grid->anchor_count++;
}

namespace {

// Everything the tiles hold goes; the tiles themselves stay (emptied) when keep_tiles is set.
// The blocks' memory stays with the grid for the next fill when keep_blocks is set.
void ReleaseTiles(BKG_GRID* grid, bool keep_tiles, bool keep_blocks) {
  FreeAnchors(grid, false);
  std::free(grid->row_extents);
  grid->row_extents = nullptr;
  if (grid->tiles) {
    for (s32 i = 0; i < grid->size_x * grid->size_z; ++i) {
      BKG_TILE& t = grid->tiles[i];
      HOLVA_FreeGridArray(grid, t.polys);
      HOLVA_FreeGridArray(grid, t.refs);
      HOLVA_FreeGridArray(grid, t.anchors);
      t = BKG_TILE{};
    }
    if (!keep_tiles) {
      delete[] grid->tiles;
      grid->tiles = nullptr;
    }
  }
  for (BKG_BLOCK* b : {&grid->level_block, &grid->ref_block}) {
    b->used = 0;
    if (!keep_blocks) {
      std::free(b->data);
      *b = BKG_BLOCK{};
    }
  }
  // The copies point into the arrays just freed.
  ClearCells(grid);
  HOLVA_FreeRoomDistances();
}

}  // namespace

void HOLVA_FreeBackground(BKG_GRID* grid) {
  if (!grid) return;
  ReleaseTiles(grid, false, false);
}

s32 HOLVA_InitBackground(BKG_GRID* grid, s32 size_x, s32 size_z, s32 tile_size_x, s32 tile_size_z) {
  if (!grid) return 0;
  // Sizes outside the 16-bit fields, and negative tile counts, leave an empty grid.
  if (size_x < 0 || size_z < 0 || size_x > 0x7FFF || size_z > 0x7FFF) size_x = size_z = 0;
  const size_t count = static_cast<size_t>(size_x) * static_cast<size_t>(size_z);
  // A grid of the same tile count keeps its tile array (emptied) and its blocks' memory.
  bool reuse = false;
  if (grid->exists) {
    HOLVA_ReleasePortals();
    reuse = grid->tiles && count > 0 && count == static_cast<size_t>(grid->size_x) * static_cast<size_t>(grid->size_z);
    ReleaseTiles(grid, reuse, reuse);
  }
  grid->exists = 1;
  grid->anchors = nullptr;
  grid->anchor_count = 0;
  // A tile size of 0 would make the inverse sizes infinite: it is treated like a negative one.
  if (tile_size_x <= 0 || tile_size_x > 0x7FFF) tile_size_x = 1;
  if (tile_size_z <= 0 || tile_size_z > 0x7FFF) tile_size_z = 1;
  grid->size_x = static_cast<s16>(size_x);
  grid->size_z = static_cast<s16>(size_z);
  grid->tile_size_x = static_cast<s16>(tile_size_x);
  grid->tile_size_z = static_cast<s16>(tile_size_z);
  grid->inv_tile_size_x = 1.0f / static_cast<float>(grid->tile_size_x);
  grid->inv_tile_size_z = 1.0f / static_cast<float>(grid->tile_size_z);
  if (!reuse) {
    while (!(grid->tiles = new (std::nothrow) BKG_TILE[count]))  // treat 0, empty 1
      FatalAllocationError(static_cast<s64>(count * sizeof(BKG_TILE)), "Bkg tiles");
    ClearCells(grid);
  }
  grid->row_extents = static_cast<BKG_ROW_EXTENT*>(
      ReallocOrFatal(nullptr, sizeof(BKG_ROW_EXTENT) * static_cast<size_t>(size_z), "Bkg row extents"));
  for (s32 z = 0; z < size_z; ++z) grid->row_extents[z] = {9999, -1};
  return 1;
}

s32 HOLVA_CountBkgPolys(const BKG_GRID* grid) {
  s32 n = 0;
  if (grid && grid->tiles)
    for (s32 i = 0; i < grid->size_x * grid->size_z; ++i) n += grid->tiles[i].poly_count;
  return n;
}

s32 HOLVA_CountFlaggedPolys(const BKG_GRID* grid) {
  s32 n = 0;
  if (grid && grid->tiles)
    for (s32 i = 0; i < grid->size_x * grid->size_z; ++i)
      for (s32 k = 0; k < grid->tiles[i].poly_count; ++k) n += (grid->tiles[i].polys[k].type & BKG_NO_STATIC_LIGHT) != 0;
  return n;
}

s32 HOLVA_CountBkgVertices() {
  const BKG_GRID* g = active_background;
  s32 n = 0;
  if (g && g->tiles)
    for (s32 i = 0; i < g->size_x * g->size_z; ++i)
      for (s32 k = 0; k < g->tiles[i].poly_count; ++k) n += BKG_VertexCount(&g->tiles[i].polys[k]);
  return n;
}

void HOLVA_ZBiasPolygon(BKG_POLY* poly, float distance) {
  if (!g_config || !g_config->force_z_bias) return;
  for (int i = 0; i < BKG_VertexCount(poly); ++i) {
    poly->v[i].sx += poly->normal.x * distance;
    poly->v[i].sy += poly->normal.y * distance;
    poly->v[i].sz += poly->normal.z * distance;
  }
}
