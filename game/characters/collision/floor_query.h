// The floor under a point with head room above it, for the editor's placing of things on the
// active grid. Main thread only.
#pragma once

struct BKG_POLY;

// The highest polygon (neither water nor transparent) below the point that covers its x, z,
// from the references of the tile holding x, z; null outside the grid, when the point lies
// within 45 under the top of a covering polygon, or when another covering polygon's top lies
// less than 160 above the floor's top (no room to stand).
BKG_POLY* HOLVA_GetHighestPolyAt(float x, float y, float z);
