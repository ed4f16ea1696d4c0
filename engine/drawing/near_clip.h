// The near-plane clipper: triangles given in camera space (depth growing away from the eye)
// are cut at a plane just in front of the near plane, projected through the active camera and
// drawn at once on the program's current device (transformed and lit vertices, one texture
// coordinate set, not batched). The caller has set the texture and the render states. Main
// thread only.
#pragma once

#include "platform/d3d/d3d.h"

constexpr float HOLVA_NEAR_PLANE = 1.0f;

// The crossing of the edge from b to a (a lies behind) with the plane at depth 1 + offset:
// position, colour (red, green, blue; alpha 0), specular (all four bytes) and u, v taken
// along the edge, then projected into out.
void HOLVA_ClipEdgeNearZ(const platform::d3d::D3DTLVERTEX* a, const platform::d3d::D3DTLVERTEX* b,
                         platform::d3d::D3DTLVERTEX* out, float offset);
// Cuts, projects and draws the triangle as 3 or 6 vertices; a corner is behind when its depth is
// below 1 + offset. 0 (nothing drawn) when all three are behind, else 1.
s32 HOLVA_ClipTriangleNearZ(const platform::d3d::D3DTLVERTEX* a, const platform::d3d::D3DTLVERTEX* b,
                            const platform::d3d::D3DTLVERTEX* c, float offset);
// The same cut without drawing: the vertices into out (room for 6), their count answered.
s32 HOLVA_ClipTriangleNearZInto(const platform::d3d::D3DTLVERTEX* a, const platform::d3d::D3DTLVERTEX* b,
                                const platform::d3d::D3DTLVERTEX* c, float offset, platform::d3d::D3DTLVERTEX out[6]);
