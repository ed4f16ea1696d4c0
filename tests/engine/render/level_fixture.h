// A small sample level for the renderer tests: three rooms in a row along z (room 0: z 0..300,
// room 1: 300..600, room 2: 600..900, all x 0..300), joined by two door portals (x 100..200,
// height 150) in the walls at z 300 and 600. Room 1 holds a water floor tile and an additive
// transparent pane, room 2 a lava tile. Textures are listed blank entries; the caller gives them
// surfaces when it draws.
#pragma once

#include <cmath>
#include <cstring>

#include "app/textures/texture.h"
#include "engine/background/rooms.h"
#include "tests/engine/lights/light_fixture.h"

namespace leveltest {

inline TEXTURE_ENTRY* Entry(const char* name) {
  Tex_CreateBlank(name, 16, 16, 0, 0, nullptr, 0);
  char path[64];
  std::strcpy(path, name);
  return HOLVA_FindTexture(path);
}

inline void Finish(BKG_POLY* p) {
  const HOLVA_VEC3 a{p->v[0].sx, p->v[0].sy, p->v[0].sz}, b{p->v[1].sx, p->v[1].sy, p->v[1].sz},
      c{p->v[2].sx, p->v[2].sy, p->v[2].sz};
  HOLVA_FaceNormal(&p->normal, &a, &b, &c);
  p->normal2 = p->normal;
  const int n = BKG_VertexCount(p);
  HOLVA_VEC3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f}, sum{0, 0, 0};
  for (int i = 0; i < n; ++i) {
    const HOLVA_VEC3 v{p->v[i].sx, p->v[i].sy, p->v[i].sz};
    lo = {std::fmin(lo.x, v.x), std::fmin(lo.y, v.y), std::fmin(lo.z, v.z)};
    hi = {std::fmax(hi.x, v.x), std::fmax(hi.y, v.y), std::fmax(hi.z, v.z)};
    sum = {sum.x + v.x, sum.y + v.y, sum.z + v.z};
    p->nrml[i] = p->normal;
  }
  p->min = lo, p->max = hi;
  p->center = {sum.x / n, sum.y / n, sum.z / n};
  float r = 0;
  for (int i = 0; i < n; ++i) {
    const HOLVA_VEC3 v{p->v[i].sx, p->v[i].sy, p->v[i].sz};
    r = std::fmax(r, HOLVA_Distance(&p->center, &v));
  }
  p->v[0].rhw = r;  // the bounding radius, as the fast scene keeps it
}

// A vertical quad in the plane z (x0..x1, heights y0 above y1), double-sided.
inline BKG_POLY Wall(float x0, float x1, float y0, float y1, float z, u32 colour) {
  BKG_POLY p;
  p.type = BKG_QUAD | BKG_DOUBLE_SIDED;
  p.v[0] = lighttest::Vtx(x0, y0, z, colour);
  p.v[1] = lighttest::Vtx(x1, y0, z, colour);
  p.v[2] = lighttest::Vtx(x0, y1, z, colour);
  p.v[3] = lighttest::Vtx(x1, y1, z, colour);
  const float uv[4][2] = {{x0 / 100, y0 / 100}, {x1 / 100, y0 / 100}, {x0 / 100, y1 / 100}, {x1 / 100, y1 / 100}};
  for (int i = 0; i < 4; ++i) p.v[i].tu = uv[i][0], p.v[i].tv = uv[i][1];
  Finish(&p);
  return p;
}
// The same in the plane x (z0..z1).
inline BKG_POLY SideWall(float z0, float z1, float y0, float y1, float x, u32 colour) {
  BKG_POLY p;
  p.type = BKG_QUAD | BKG_DOUBLE_SIDED;
  p.v[0] = lighttest::Vtx(x, y0, z0, colour);
  p.v[1] = lighttest::Vtx(x, y0, z1, colour);
  p.v[2] = lighttest::Vtx(x, y1, z0, colour);
  p.v[3] = lighttest::Vtx(x, y1, z1, colour);
  const float uv[4][2] = {{z0 / 100, y0 / 100}, {z1 / 100, y0 / 100}, {z0 / 100, y1 / 100}, {z1 / 100, y1 / 100}};
  for (int i = 0; i < 4; ++i) p.v[i].tu = uv[i][0], p.v[i].tv = uv[i][1];
  Finish(&p);
  return p;
}

struct Level {
  std::unique_ptr<BKG_GRID> grid;
  TEXTURE_ENTRY *floor = nullptr, *wall = nullptr, *water = nullptr, *pane = nullptr, *lava = nullptr;
};

inline void Add(BKG_GRID* g, BKG_POLY p, TEXTURE_ENTRY* tex, s32 room) {
  p.tex = tex;
  const s32 tx = std::clamp<s32>(static_cast<s32>(p.center.x / 100), 0, g->size_x - 1);
  const s32 tz = std::clamp<s32>(static_cast<s32>(p.center.z / 100), 0, g->size_z - 1);
  BKG_POLY* stored = lighttest::AddPoly(g, tx, tz, p);
  HOLVA_RoomAddPolyRef(stored, room, tx, tz, BKG_Tile(g, tx, tz)->poly_count - 1);
}

// Builds the level, makes it the active background and its portal set the level's.
inline Level MakeLevel() {
  Level l;
  l.grid = std::make_unique<BKG_GRID>();
  BKG_GRID* g = l.grid.get();
  HOLVA_InitBackground(g, 12, 12, 100, 100);
  active_background = g;
  holva_rooms_enabled = true;
  HOLVA_CreatePortalSet(2, 2);
  l.floor = Entry("FLOOR"), l.wall = Entry("WALL"), l.water = Entry("WATER"), l.pane = Entry("PANE");
  l.lava = Entry("LAVA");
  for (s32 z = 0; z < 9; ++z)
    for (s32 x = 0; x < 3; ++x) {
      BKG_POLY f = lighttest::FloorQuad(x * 100.f, z * 100.f, x * 100.f + 100, z * 100.f + 100, 0,
                                        ((x + z) & 1) ? 0xFF707070u : 0xFF909090u);
      for (int i = 0; i < 4; ++i) f.v[i].tu = f.v[i].sx / 100, f.v[i].tv = f.v[i].sz / 100;
      f.type |= BKG_DOUBLE_SIDED;
      Finish(&f);
      TEXTURE_ENTRY* t = l.floor;
      if (x == 1 && z == 4) f.type |= BKG_WATER, t = l.water;
      if (x == 1 && z == 7) f.type |= BKG_LAVA, t = l.lava;
      Add(g, f, t, z / 3);
    }
  for (s32 r = 0; r < 3; ++r) {
    const float z0 = r * 300.f, z1 = z0 + 300;
    Add(g, SideWall(z0, z1, -200, 0, 0, 0xFFE0D0B0u), l.wall, r);
    Add(g, SideWall(z0, z1, -200, 0, 300, 0xFFB0C0E0u), l.wall, r);
    BKG_POLY ceiling = lighttest::FloorQuad(0, z0, 300, z1, -200, 0xFF707070u);
    ceiling.type |= BKG_DOUBLE_SIDED;
    Finish(&ceiling);
    Add(g, ceiling, l.floor, r);
  }
  // The walls between the rooms, with their doors, and the far wall.
  for (s32 k = 1; k <= 2; ++k) {
    const float z = k * 300.f;
    for (s32 side = 0; side < 2; ++side) {
      const s32 room = side == 0 ? k - 1 : k;
      const float zz = z + (side == 0 ? -0.5f : 0.5f);
      Add(g, Wall(0, 100, -200, 0, zz, 0xFFD0D0D0u), l.wall, room);
      Add(g, Wall(200, 300, -200, 0, zz, 0xFFD0D0D0u), l.wall, room);
      Add(g, Wall(100, 200, -200, -150, zz, 0xFFD0D0D0u), l.wall, room);
    }
  }
  Add(g, Wall(0, 300, -200, 0, 899, 0xFFFFD0D0u), l.wall, 2);
  Add(g, Wall(0, 300, -200, 0, 1, 0xFFD0FFD0u), l.wall, 0);
  BKG_POLY pane = Wall(190, 270, -120, -10, 450, 0xFFFFFFFFu);
  pane.type |= BKG_TRANSPARENT;
  pane.transval = 1.5f;
  Add(g, pane, l.pane, 1);
  // The doors.
  for (s32 k = 0; k < 2; ++k) {
    PORTAL_RECORD& pr = portal_set->portals[k];
    pr.poly = Wall(100, 200, -150, 0, (k + 1) * 300.f, 0);
    pr.poly.type = BKG_QUAD;
    pr.room1 = k;
    pr.room2 = k + 1;
  }
  HOLVA_ComputeTilePolyLists();
  HOLVA_PreparePortals();
  // Seen from the lower room the door's plane must face away, as the traversal expects.
  for (s32 k = 0; k < 2; ++k) {
    PORTAL_RECORD& pr = portal_set->portals[k];
    if (pr.poly.normal.z > 0) std::swap(pr.room1, pr.room2);
  }
  return l;
}

inline void FreeLevel(Level* l) {
  HOLVA_ReleasePortals();
  HOLVA_FreeBackground(l->grid.get());
  Tex_DeleteAll();
}

}  // namespace leveltest
