// The light ray of the baking: which background polygon stops the light on its way to a point.
#pragma once

#include <vector>

#include "app/math/vector.h"

struct BKG_GRID;
struct BKG_POLY;

// The boxes of every tile's polygons as the light ray's march tests them (widened by a full
// step), four to a row: a bake lays them out once and then marches every ray through them.
// Valid while the grid's polygons and reference lists stay as they were.
class LIGHT_RAY_BOXES {
 public:
  explicit LIGHT_RAY_BOXES(const BKG_GRID* grid);
  const BKG_GRID* grid() const { return grid_; }

 private:
  friend const BKG_POLY* HOLVA_LightRayBlocker(const HOLVA_VEC3&, const HOLVA_VEC3&, const LIGHT_RAY_BOXES*);
  struct ROW {  // four polygons' boxes: low and high corners by axis, lane by lane
    float lo[3][4], hi[3][4];
    const BKG_POLY* poly[4];
  };
  const BKG_GRID* grid_;
  std::vector<u32> first_;  // by tile: its first row, then the end (one more entry)
  std::vector<ROW> rows_;
};

// The nearest polygon across the segment from `from` to `to`, or null: always the answer of
// HOLVA_LineOfSightBlocker on the active grid. The polygons are met in the same march, but the
// ray is tested against each polygon directly, in double precision; only a polygon the ray
// passes so close to (within the rounding of the ray camera's own arithmetic) that the test
// cannot tell is handed to the ray camera. With boxes laid out for the active grid the march
// reads them. Reads the background only.
const BKG_POLY* HOLVA_LightRayBlocker(const HOLVA_VEC3& from, const HOLVA_VEC3& to,
                                      const LIGHT_RAY_BOXES* boxes = nullptr);
