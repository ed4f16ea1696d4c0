// A small lit level for the light tests and the baking benchmark: a grid of floor quads at
// height 0 (one per tile, facing up), the background made active, and the light pools emptied.
#pragma once

#include <cstdlib>
#include <memory>

#include "engine/background/background.h"
#include "engine/lights/lights.h"

namespace lighttest {

using platform::d3d::D3DTLVERTEX;

inline D3DTLVERTEX Vtx(float x, float y, float z, u32 colour) {
  D3DTLVERTEX t;
  t.sx = x, t.sy = y, t.sz = z, t.rhw = 1, t.color = colour;
  return t;
}

// A quad lying flat at height y over the square (x0, z0)..(x1, z1), vertex normals up.
inline BKG_POLY FloorQuad(float x0, float z0, float x1, float z1, float y, u32 colour) {
  BKG_POLY p;
  p.type = BKG_QUAD;
  p.v[0] = Vtx(x0, y, z0, colour);
  p.v[1] = Vtx(x1, y, z0, colour);
  p.v[2] = Vtx(x0, y, z1, colour);
  p.v[3] = Vtx(x1, y, z1, colour);
  for (int i = 0; i < 4; ++i) p.tv[i] = p.v[i], p.nrml[i] = {0, -1, 0};
  p.normal = p.normal2 = {0, -1, 0};
  p.min = {x0, y, z0};
  p.max = {x1, y, z1};
  p.center = {(x0 + x1) * 0.5f, y, (z0 + z1) * 0.5f};
  return p;
}

// Appends a polygon to a tile's stored polygons (the reference lists must be rebuilt after).
inline BKG_POLY* AddPoly(BKG_GRID* g, s32 x, s32 z, const BKG_POLY& p) {
  BKG_TILE* t = BKG_Tile(g, x, z);
  t->polys = static_cast<BKG_POLY*>(std::realloc(t->polys, sizeof(BKG_POLY) * (t->poly_count + 1)));
  t->polys[t->poly_count] = p;
  t->poly_capacity = t->poly_count + 1;
  t->empty = 0;
  return &t->polys[t->poly_count++];
}

// A size x size grid of 100-unit tiles, each with one floor quad of the given colour.
inline std::unique_ptr<BKG_GRID> MakeFloor(s32 size, u32 colour) {
  auto g = std::make_unique<BKG_GRID>();
  HOLVA_InitBackground(g.get(), size, size, 100, 100);
  for (s32 z = 0; z < size; ++z)
    for (s32 x = 0; x < size; ++x)
      AddPoly(g.get(), x, z, FloorQuad(x * 100.f, z * 100.f, x * 100.f + 100, z * 100.f + 100, 0, colour));
  return g;
}

// A static light, on, with colour (r, g, b) 0..1.
inline LIGHT_RECORD* AddStaticLight(HOLVA_VEC3 pos, float start, float end, float intensity, LIGHT_RGB rgb) {
  const s32 i = HOLVA_AllocLight();
  if (i < 0) return nullptr;
  LIGHT_RECORD* l = static_lights[i];
  l->exists = 1, l->treat = 1, l->status = 1;
  l->pos = pos, l->fall_start = start, l->fall_end = end, l->intensity = intensity, l->rgb = rgb;
  return HOLVA_PrecalcLight(l);
}

}  // namespace lighttest
