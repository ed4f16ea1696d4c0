// A character for the damage benchmarks: in the scene and the treat zone, a life too large to
// end in a run, and a mesh of its body (a capsule of radius 30 and height 170 about its feet,
// the given number of vertices).
#pragma once

#include <cmath>

#include "engine/objects/object.h"
#include "game/objects/table/objects.h"

inline IO_RECORD* BENCH_Character(const HOLVA_VEC3& feet, int vertices) {
  IO_RECORD* io = ORV_INTERACTIVE_AllocIO(1);
  io->object_flags |= IO_NPC;
  auto* npc = new NPC_DATA{};
  npc->life = npc->full_life = 1e30f;
  io->kind_data = npc;
  io->presence = IO_IN_SCENE;
  io->state_flags |= IO_STATE_IN_ZONE;
  io->scale = 1;
  io->position = feet;
  HV3DOBJ* m = HOLVA_NewObject();
  m->origin = -1;
  for (int i = 0; i < vertices; ++i) {
    const float t = (i + 0.5f) / static_cast<float>(vertices), a = static_cast<float>(i) * 2.39996f;
    OBJ_VERTEX v;
    v.pos = {feet.x + 30 * std::cos(a), feet.y - 170 * t, feet.z + 30 * std::sin(a)};
    m->vertexlist3.push_back(v);
  }
  io->mesh = m;
  return io;
}
