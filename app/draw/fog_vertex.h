// Per-vertex fog of pre-transformed vertices: the fog factor goes into the alpha byte of the
// specular colour. The fog range and the fog colour belong to the atmosphere (engine/render),
// which sets them; the texture batches, the level renderer and the particles read them here.
// Main thread only.
#pragma once

#include "platform/d3d/d3d_defs.h"

extern float holva_fog_start;  // camera depth where fog begins
extern float holva_fog_end;    // camera depth where fog is complete
extern bool holva_fog_off;     // while set, the fog routines leave vertices alone
extern platform::d3d::D3DCOLOR atmosphere_fog_word;  // the current fog colour, 0xFFRRGGBB

// With depth z = 1 / rhw: specular := alpha 255 below the start, 0 beyond the end, else
// round(255 × (end − z) / (end − start)); the colour bytes become 0.
void HOLVA_VertexFogAlpha(platform::d3d::D3DTLVERTEX* v);
void HOLVA_FogVertex(platform::d3d::D3DTLVERTEX* v);
void HOLVA_FogVertices(platform::d3d::D3DTLVERTEX* v, int count);
