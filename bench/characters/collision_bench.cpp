// One frame of 100 characters walking 40 units each through the hall of the sample game's
// Level1 (its fast scene read from the built sample game directory, build/sample-game):
// ORV_COLLISION_MoveCylinder with the characters' step limit (every character in the treat
// zone, so each sub-step also tests the 99 others) beside the engine's own mover
// HOLVA_MoveCylinderAlong (the anchor builder's rules, no objects) on the same moves. The
// characters turn a little every frame and walk back when blocked. And the sphere against
// an object's mesh (ORV_COLLISION_SphereTouchesIOMesh) on meshes of 119 and 2,000 vertices,
// the sphere just off the mesh's side (every sample tested, the points between vertices too
// on the small mesh).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/base/player_record.h"
#include "bench/characters/level1.h"
#include "app/base/root_directory.h"
#include "app/files/lookup.h"
#include "app/sys/paths.h"
#include "engine/objects/object.h"
#include "engine/background/background.h"
#include "engine/navigation/collision.h"
#include "game/characters/collision/collision.h"
#include "game/objects/table/objects.h"
#include "game/objects/treat_zone/treat_zone.h"

namespace {

constexpr int kCharacters = 100;


struct Walker {
  IO_RECORD* io;
  float heading;  // radians
};

// 100 characters on a 10 x 10 grid, 70 apart, in the hall (scene x, z 50..680, floor 0).
std::vector<Walker>& Walkers() {
  static std::vector<Walker> walkers = [] {
    ORV_INTERACTIVE_Init(kCharacters + 1);
    std::vector<Walker> out;
    const HOLVA_VEC3 o = level_scene.offset;
    for (int i = 0; i < kCharacters; ++i) {
      IO_RECORD* io = ORV_INTERACTIVE_AllocIO(1);
      io->object_flags |= IO_NPC;
      io->kind_data = new NPC_DATA{};
      io->presence = IO_IN_SCENE;
      io->state_flags |= IO_STATE_IN_ZONE;
      io->scale = 1, io->cylinder_radius = 25, io->cylinder_height = -165;
      io->position = {o.x + 80 + (i % 10) * 70.0f, o.y, o.z + 80 + (i / 10) * 70.0f};
      HV3DOBJ* m = HOLVA_NewObject();
      m->vertexlist3.resize(8);
      io->mesh = m;
      ORV_TREATZONE_AddIO(io, ORV_INTERACTIVE_GetIndex(io), false);
      out.push_back({io, static_cast<float>(i) * 0.7f});
    }
    return out;
  }();
  return walkers;
}

IO_PHYSICS_BLOCK BlockFor(const Walker& w) {
  IO_PHYSICS_BLOCK b;
  ORV_COLLISION_GetIOCylinder(w.io, &b.cyl);
  b.start = b.cyl.origin;
  b.target = {b.start.x + std::sin(w.heading) * 40.0f, b.start.y, b.start.z + std::cos(w.heading) * 40.0f};
  return b;
}

void Frame(std::vector<Walker>& walkers, bool game_mover, s64* blocked) {
  for (Walker& w : walkers) {
    IO_PHYSICS_BLOCK b = BlockFor(w);
    const s32 ok = game_mover ? ORV_COLLISION_MoveCylinder(&b, w.io, 40, COLLIDE_STEP_LIMIT | COLLIDE_WRITE_Y)
                              : HOLVA_MoveCylinderAlong(&b, nullptr, 40, CYL_LIMIT_MOVE_RISE);
    if (ok) {
      w.io->position = b.cyl.origin;
      w.heading += 0.05f;
    } else {
      ++*blocked;
      w.heading += 3.14159f;  // walk back
    }
  }
}

void MoveFrame(benchmark::State& state, bool game_mover) {
  if (!BENCH_LoadLevel1()) {
    state.SkipWithError("no sample game directory (build the sample-game target)");
    return;
  }
  std::vector<Walker>& walkers = Walkers();
  // Each run starts from the same places and headings.
  const HOLVA_VEC3 o = level_scene.offset;
  for (int i = 0; i < kCharacters; ++i) {
    walkers[i].io->position = {o.x + 80 + (i % 10) * 70.0f, o.y, o.z + 80 + (i / 10) * 70.0f};
    walkers[i].heading = static_cast<float>(i) * 0.7f;
  }
  s64 blocked = 0, frames = 0;
  for (auto _ : state) {
    Frame(walkers, game_mover, &blocked);
    ++frames;
  }
  state.counters["moves"] = benchmark::Counter(static_cast<double>(frames * kCharacters), benchmark::Counter::kIsRate);
  state.counters["blocked_share"] = frames ? static_cast<double>(blocked) / (frames * kCharacters) : 0;
}

void BM_MoveCylinder100Characters(benchmark::State& state) { MoveFrame(state, true); }
void BM_EngineMoveCylinderAlong100(benchmark::State& state) { MoveFrame(state, false); }
BENCHMARK(BM_MoveCylinder100Characters)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineMoveCylinderAlong100)->Unit(benchmark::kMillisecond);

// A mesh of n vertices on a sphere of radius 60 about (0, -60, 0), far from the walkers.
s32 MeshObject(int n) {
  if (!interactive_table.io) ORV_INTERACTIVE_Init(4);
  IO_RECORD* io = ORV_INTERACTIVE_AllocIO(1);
  io->object_flags |= IO_FIX;
  io->kind_data = new FIX_DATA{};
  io->presence = IO_IN_SCENE;
  io->state_flags |= IO_STATE_IN_ZONE;
  io->position = {0, 0, 0};
  HV3DOBJ* m = HOLVA_NewObject();
  m->origin = -1;
  for (int i = 0; i < n; ++i) {
    const float t = (i + 0.5f) / n, z = 1 - 2 * t, r = std::sqrt(1 - z * z), a = i * 2.39996f;
    OBJ_VERTEX v;
    v.pos = {60 * r * std::cos(a), -60 + 60 * z, 60 * r * std::sin(a)};
    m->vertexlist3.push_back(v);
  }
  io->mesh = m;
  return ORV_INTERACTIVE_GetIndex(io);
}

void BM_SphereTouchesIOMesh(benchmark::State& state) {
  const s32 index = MeshObject(static_cast<int>(state.range(0)));
  // Just off the mesh's side, within reach of its box: every sample is tested, none touches.
  const HOLVA_SPHERE sphere{{111.5f, -60, 0}, 10};
  s64 touched = 0;
  for (auto _ : state) touched += ORV_COLLISION_SphereTouchesIOMesh(&sphere, index, 0);
  state.counters["touched"] = static_cast<double>(touched) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SphereTouchesIOMesh)->Arg(119)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
