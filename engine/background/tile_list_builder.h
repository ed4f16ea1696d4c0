// Building the per-tile reference lists from the stored polygons, handed over one by one in
// the walking order of the lists: rows, then columns, then storage order, without the grid's
// last row and column. HOLVA_ComputeTilePolyLists walks the stored polygons; the fast-scene
// reader hands each polygon over as it reads it, while its record is still in the cache.
// Internal to the background folder.
#pragma once

#include <vector>

#include "engine/background/background.h"

class TileListBuilder {
 public:
  // polygons: how many Add calls to expect; fresh: the tiles hold no lists yet (a grid just
  // made), so there are none to free.
  TileListBuilder(BKG_GRID* grid, size_t polygons, bool fresh = false);
  // p is stored in tile (x, z), with x < size_x - 1 and z < size_z - 1.
  void Add(BKG_POLY* p, s32 x, s32 z);
  // Replaces every tile's list (freeing lists made one by one, reusing the grid's list block
  // when large enough) and sets the tiles' height ranges, empty flags and cell copies.
  void Finish();

 private:
  struct Entry {
    BKG_POLY* poly;
    float low, high;  // the polygon's y range
    s32 tile;         // where it is stored
    u32 mask;         // the tiles it reaches: bit (dz + 1) * 4 + dx + 1 for dx, dz in -1..2
  };
  BKG_GRID* grid_;
  bool fresh_;
  std::vector<Entry> entries_;
  std::vector<s32> counts_;  // references found per tile
};
