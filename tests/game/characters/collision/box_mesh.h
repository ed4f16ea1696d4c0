// A box mesh for the collision tests and fuzzer: 8 vertices and 12 faces from lo to hi, at
// world positions (object space relative to the object's position); the object's bounding
// box is set to it.
#pragma once

#include "engine/objects/object.h"
#include "game/objects/table/io_record.h"

inline void TEST_BoxMesh(IO_RECORD* io, const HOLVA_VEC3& lo, const HOLVA_VEC3& hi) {
  HV3DOBJ* m = HOLVA_NewObject();
  for (int i = 0; i < 8; ++i) {
    OBJ_VERTEX v;
    v.pos = {(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
    m->vertexlist3.push_back(v);
    v.pos = {v.pos.x - io->position.x, v.pos.y - io->position.y, v.pos.z - io->position.z};
    m->vertexlist.push_back(v);
  }
  static const u16 kFaces[12][3] = {{0, 1, 2}, {1, 3, 2}, {4, 6, 5}, {5, 6, 7}, {0, 4, 1}, {1, 4, 5},
                                    {2, 3, 6}, {3, 7, 6}, {0, 2, 4}, {2, 6, 4}, {1, 5, 3}, {3, 5, 7}};
  for (const auto& f : kFaces) {
    OBJ_FACE face;
    face.vid[0] = f[0], face.vid[1] = f[1], face.vid[2] = f[2];
    m->facelist.push_back(face);
  }
  m->origin = 0;
  io->mesh = m;
  io->bounds_low = lo;
  io->bounds_high = hi;
}
