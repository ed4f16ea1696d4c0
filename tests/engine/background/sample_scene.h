// A generated level for the fast-scene tests, fuzzer seeds and benchmarks: a flat floor over a
// block of tiles, divided into square rooms of `room_side` tiles joined by portals, with one
// anchor per tile linked to its four neighbours and a room-distance table. Built on the active
// background (160 x 160 tiles of 100), rooms on. Header-only.
#pragma once

#include <cstdlib>
#include <string>

#include "engine/background/background.h"
#include "engine/background/rooms.h"

namespace sample_scene {

inline platform::d3d::D3DTLVERTEX Vertex(float x, float y, float z, float u, float v) {
  platform::d3d::D3DTLVERTEX t;
  t.sx = x, t.sy = y, t.sz = z, t.rhw = 1, t.color = 0xFFFFFFFFu, t.tu = u, t.tv = v;
  return t;
}

struct Options {
  int x0 = 0, z0 = 0, tiles_x = 160, tiles_z = 160;  // the floor's block of tiles
  int room_side = 20;                                  // tiles per room on each side
  bool anchors = true;
  bool distances = true;
  bool rooms = true;  // the room switch while building
};

inline int RoomOf(const Options& o, int x, int z) {
  const int rooms_x = (o.tiles_x + o.room_side - 1) / o.room_side;
  return 1 + (x - o.x0) / o.room_side + rooms_x * ((z - o.z0) / o.room_side);
}

inline void AddLink(NAV_ANCHOR& a, s32 to) {
  a.links = static_cast<s32*>(std::realloc(a.links, sizeof(s32) * (a.link_count + 1)));
  a.links[a.link_count++] = to;
}

inline void Build(const Options& o) {
  BKG_GRID* g = active_background;
  holva_rooms_enabled = o.rooms;
  for (int z = o.z0; z < o.z0 + o.tiles_z; ++z)
    for (int x = o.x0; x < o.x0 + o.tiles_x; ++x) {
      const std::string name = "R_" + std::to_string(RoomOf(o, x, z));
      const float ax = x * 100.0f + 1, az = z * 100.0f + 1, bx = ax + 98, bz = az + 98;
      BKG_POLY a, b;
      a.v[0] = Vertex(ax, 0, az, 0, 0), a.v[1] = Vertex(bx, 0, az, 1, 0), a.v[2] = Vertex(ax, 0, bz, 0, 1);
      b.v[0] = Vertex(bx, 0, az, 1, 0), b.v[1] = Vertex(bx, 0, bz, 1, 1), b.v[2] = Vertex(ax, 0, bz, 0, 1);
      HOLVA_InsertPolygon(&a, name.c_str());
      HOLVA_InsertPolygon(&b, name.c_str());
    }
  // Portals on the borders between neighbouring rooms, one per shared border.
  const int rooms_x = (o.tiles_x + o.room_side - 1) / o.room_side;
  const int rooms_z = (o.tiles_z + o.room_side - 1) / o.room_side;
  for (int rz = 0; rz < rooms_z; ++rz)
    for (int rx = 0; rx < rooms_x; ++rx) {
      const int room = 1 + rx + rooms_x * rz;
      const float cx = (o.x0 + rx * o.room_side) * 100.0f, cz = (o.z0 + rz * o.room_side) * 100.0f;
      char name[32];
      if (rx + 1 < rooms_x) {
        const float x = cx + o.room_side * 100.0f;
        BKG_POLY p;
        p.v[0] = Vertex(x, 0, cz + 400, 0, 0), p.v[1] = Vertex(x, -200, cz + 400, 0, 0);
        p.v[2] = Vertex(x, 0, cz + 600, 0, 0), p.v[3] = Vertex(x, -200, cz + 600, 0, 0);
        p.type = BKG_QUAD;
        std::snprintf(name, sizeof name, "PORTAL_%03d_%03d", room, room + 1);
        HOLVA_AddRoomPolygon(&p, name, 0, 0, 0);
      }
      if (rz + 1 < rooms_z) {
        const float z = cz + o.room_side * 100.0f;
        BKG_POLY p;
        p.v[0] = Vertex(cx + 400, 0, z, 0, 0), p.v[1] = Vertex(cx + 400, -200, z, 0, 0);
        p.v[2] = Vertex(cx + 600, 0, z, 0, 0), p.v[3] = Vertex(cx + 600, -200, z, 0, 0);
        p.type = BKG_QUAD;
        std::snprintf(name, sizeof name, "PORTAL_%03d_%03d", room, room + rooms_x);
        HOLVA_AddRoomPolygon(&p, name, 0, 0, 0);
      }
    }
  HOLVA_ComputeTilePolyLists();
  HOLVA_PreparePortals();
  if (o.anchors) {
    const s32 n = o.tiles_x * o.tiles_z;
    for (s32 i = 0; i < n; ++i) HOLVA_AppendAnchor(g, NAV_ANCHOR{});
    for (int z = 0; z < o.tiles_z; ++z)
      for (int x = 0; x < o.tiles_x; ++x) {
        const s32 i = x + o.tiles_x * z;
        NAV_ANCHOR& a = g->anchors[i];
        a.pos = {(o.x0 + x) * 100.0f + 50, 0, (o.z0 + z) * 100.0f + 50};
        a.radius = 50;
        a.height = -165;
        if (x > 0) AddLink(a, i - 1);
        if (x + 1 < o.tiles_x) AddLink(a, i + 1);
        if (z > 0) AddLink(a, i - o.tiles_x);
        if (z + 1 < o.tiles_z) AddLink(a, i + o.tiles_x);
        BKG_TILE* t = BKG_Tile(g, o.x0 + x, o.z0 + z);
        t->anchors = static_cast<s32*>(std::malloc(sizeof(s32)));
        t->anchors[0] = i;
        t->anchor_count = 1;
      }
  }
  if (o.distances && portal_set) {
    const s32 side = portal_set->room_count + 1;
    HOLVA_AllocRoomDistances(side);
    for (s32 j = 0; j < side; ++j)
      for (s32 i = 0; i < side; ++i)
        if (i != j) {
          const HOLVA_VEC3 s{i * 1.0f, 0, j * 1.0f}, e{j * 2.0f, 1, i * 2.0f};
          HOLVA_SetRoomDistance(i, j, static_cast<float>(100 * i + j), &s, &e);
        }
  }
}

}  // namespace sample_scene
