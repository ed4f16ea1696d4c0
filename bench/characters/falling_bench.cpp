// One frame of falling bodies and fireballs in the hall of the sample game's Level1 (read
// from build/sample-game): 50 physics boxes of 32 points dropped from heights of 100 to 400
// onto the floor, advanced by a 16.7 ms frame at the objects' factor 1.5 with every
// collision test against the level, and 100 fireballs flying across the hall with their
// collision tests, lights and trails. A box that comes to rest and a fireball that ends are
// launched again, outside the timing.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "app/base/game_clock.h"
#include "app/base/player_record.h"
#include "bench/characters/level1.h"
#include "engine/objects/object.h"
#include "engine/lights/lights.h"
#include "game/characters/physics/falling_physics.h"
#include "game/characters/physics/missiles.h"
#include "game/magic/particle_pool.h"
#include "game/objects/table/objects.h"

namespace {

constexpr int kBoxes = 50, kMissiles = 100;
constexpr float kFrameMs = 16.7f;

// A 32-point box (a 4 x 4 x 2 lattice 30 units wide) at rest over (x, z), its bottom at height.
void Drop(HV3DOBJ* mesh, float x, float z, float height) {
  PHYS_BOX& b = *mesh->pbox;
  b.points.resize(PHYS_BOX_MAX_POINTS);
  for (int i = 0; i < PHYS_BOX_MAX_POINTS; ++i) {
    PHYS_POINT& p = b.points[i];
    p.initpos = {(i % 4) * 10.0f - 15, -(i / 16) * 20.0f, ((i / 4) % 4) * 10.0f - 15};
    p.pos = {x + p.initpos.x, height + p.initpos.y, z + p.initpos.z};
    p.velocity = {3.0f * (i % 3), 0, 2.0f * (i % 2)};
    p.mass = 0.5f;
    p.force = p.force2 = {0, 0, 0};
  }
  b.radius = 32;
  b.active = PHYS_BOX_FALLING;
  b.stopcount = 0;
  b.pending = 0;
}

struct Scene {
  std::vector<std::unique_ptr<HV3DOBJ>> boxes;
  HOLVA_VEC3 o{};
};

Scene& Hall() {
  static Scene s = [] {
    Scene out;
    out.o = level_scene.offset;
    ORV_INTERACTIVE_Init(2);
    player.pos[0] = out.o.x - 5000, player.pos[1] = out.o.y - 170, player.pos[2] = out.o.z - 5000;
    for (int i = 0; i < kBoxes; ++i) {
      auto m = std::make_unique<HV3DOBJ>();
      m->pbox = std::make_unique<PHYS_BOX>();
      Drop(m.get(), out.o.x + 100 + (i % 10) * 55.0f, out.o.z + 100 + (i / 10) * 100.0f,
           out.o.y - 100 - (i % 4) * 100.0f);
      out.boxes.push_back(std::move(m));
    }
    return out;
  }();
  return s;
}

void Launch(const Scene& s, int i) {
  const s32 type = MISSILE_FIREBALL;
  const HOLVA_VEC3 a{s.o.x + 80, s.o.y - 100 - (i % 5) * 10.0f, s.o.z + 80 + (i % 50) * 11.0f};
  const HOLVA_VEC3 b{s.o.x + 700, a.y, a.z + ((i % 7) - 3) * 40.0f};
  ORV_MISSILE_Launch(nullptr, &type, &a, &b);
}

void BM_FallingBoxesAndFireballs(benchmark::State& state) {
  if (!BENCH_LoadLevel1()) {
    state.SkipWithError("build/sample-game is missing");
    return;
  }
  Scene& s = Hall();
  GameClock.game_time = 10000;
  GameClock.held = 0;
  ORV_MISSILE_ClearAll();
  for (int i = 0; i < kMissiles; ++i) Launch(s, i);
  for (auto _ : state) {
    for (auto& m : s.boxes) ORV_PHYSICS_AdvanceBox(m.get(), kFrameMs, 1.5f, 1, -1);
    ORV_MISSILE_UpdateAll();
    state.PauseTiming();
    GameClock.game_time += kFrameMs;
    for (int i = 0; i < kBoxes; ++i)
      if (s.boxes[i]->pbox->active == PHYS_BOX_AT_REST)
        Drop(s.boxes[i].get(), s.o.x + 100 + (i % 10) * 55.0f, s.o.z + 100 + (i / 10) * 100.0f,
             s.o.y - 100 - (i % 4) * 100.0f);
    int live = 0;
    for (const MISSILE_SLOT& m : missiles) live += m.type != 0;
    if (live < kMissiles) {
      HOLVA_ResetDynLights();
      for (int i = live; i < kMissiles; ++i) Launch(s, i);
    }
    if (live_particles > MAX_PARTICLES / 2) ORV_PARTICLES_ClearAll();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FallingBoxesAndFireballs)->Unit(benchmark::kMicrosecond);

}  // namespace
