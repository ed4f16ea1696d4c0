// Drawing of background polygons over the drawing layer: the per-texture lists of delayed
// polygons (drawn after the rooms with their water, lava, bump and refinement passes; the
// level renderer fills and flushes them) and the outline and normals debug draws. The lists
// live in the texture-list entries (app/textures); main thread only. Covers delayed.cpp and
// polygon_debug.cpp.
#pragma once

#include "app/draw/draw.h"
#include "engine/background/background.h"

// The polygon's transformed vertices closed back to the first (quads 0, 1, 3, 2, 0), just in
// front of the polygon; colour 0 gives 0xFFFFFF00 for triangles and 0xFF00FF00 for quads.
void HOLVA_DrawPolyOutline(IDirect3DDevice7* device, const BKG_POLY* poly, DWORD colour);
// The polygon's normal from its centre (red) and its vertex normals (yellow), 10 units long.
void HOLVA_DrawPolyNormals(IDirect3DDevice7* device, const BKG_POLY* poly);

// ---- delayed background polygons ------------------------------------------------------------
// The water-and-lava effect texture, handed over by start-up; null: none.
void HOLVA_SetWaterLavaTexture(TEXTURE_ENTRY* texture);
TEXTURE_ENTRY* HOLVA_WaterLavaTexture();
// Appends the polygon to its texture's delayed list (nothing without a texture). The list
// keeps its storage between frames.
void HOLVA_AddDelayedPolygon(BKG_POLY* poly);
// Draws every texture's delayed polygons with their extra, water, lava, bump and refinement
// passes, and empties the lists.
void HOLVA_FlushDelayedPolygons(IDirect3DDevice7* device);
// The bump pass of one polygon at strength 0..0.8.
void HOLVA_DrawBumpPass(IDirect3DDevice7* device, BKG_POLY* poly, float strength);
// The refinement pass's colour for a vertex depth: black from 0.038 on, 0xFFB2B2B2 nearest.
DWORD HOLVA_RefinementGrey(float depth);
