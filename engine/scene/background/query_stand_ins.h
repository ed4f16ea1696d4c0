// Stand-ins of the background queries that the lights read, until the query module lands:
// the polygon below a point and the line of sight. Main thread only.
#pragma once

#include "app/math/vector.h"
#include "platform/base/types.h"

struct BKG_POLY;

// The nearest polygon surface at or below the point (y grows downwards) among those
// referenced by the point's tile (by rounding; border tiles excluded), skipping transparent,
// water and no-collision polygons; its height there in *height (0 when none). Null when none.
BKG_POLY* HOLVA_GetPolyBelow(float x, float y, float z, float* height);
// 1 (clear) or 0 (blocked, hit point in *hit). This stand-in finds every line clear.
s32 HOLVA_LineOfSight(const HOLVA_VEC3* start, const HOLVA_VEC3* end, const BKG_POLY* ignored, HOLVA_VEC3* hit);
