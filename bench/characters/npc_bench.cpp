// One frame of ORV_NPC_ManageAll for 100 characters in the hall of the sample game's Level1
// (its fast scene read from the built sample game directory, build/sample-game) with the real
// pathfinder thread over the level's anchors: each character walks after the player with
// "-F MOVE_TO" (its walk carries it 8 units a frame toward where it heads, what the animation
// would do), asks for paths, takes shortcuts, turns, moves with the characters' mover,
// decides strikes (the fight code on main) and, one a frame, looks for the player. The player
// walks a circle through the hall, so the characters keep re-pathing after it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/base/frame_times.h"
#include "app/base/game_clock.h"
#include "app/base/player_record.h"
#include "app/math/camera.h"
#include "bench/characters/level1.h"
#include "engine/objects/object.h"
#include "engine/navigation/path_queue.h"
#include "game/characters/npc/npc.h"
#include "game/objects/table/objects.h"
#include "game/objects/treat_zone/treat_zone.h"

namespace {

constexpr int kCharacters = 100;

struct World {
  IO_RECORD* hero = nullptr;
  std::vector<IO_RECORD*> characters;
};

World& Characters() {
  static World w = [] {
    World out;
    ORV_INTERACTIVE_Init(kCharacters + 1);
    ORV_TREATZONE_Empty();
    const HOLVA_VEC3 o = level_scene.offset;
    out.hero = ORV_INTERACTIVE_AllocIO(0);
    out.hero->object_flags |= IO_NPC;
    out.hero->kind_data = new NPC_DATA{};
    out.hero->presence = IO_IN_SCENE;
    out.hero->position = {o.x + 400, o.y, o.z + 400};
    ORV_TREATZONE_AddIO(out.hero, 0, false);
    for (int i = 0; i < kCharacters; ++i) {
      IO_RECORD* io = ORV_INTERACTIVE_AllocIO(1);
      io->object_flags |= IO_NPC;
      auto* npc = new NPC_DATA{};
      npc->behavior = BEHAVIOUR_MOVE_TO | BEHAVIOUR_FIGHT;
      io->kind_data = npc;
      io->presence = IO_IN_SCENE;
      io->state_flags |= IO_STATE_IN_ZONE;
      io->scale = 1, io->cylinder_radius = 25, io->cylinder_height = -165;
      io->cast_state[0] = -1;
      io->position = {o.x + 80 + (i % 10) * 60.0f, o.y, o.z + 80 + (i / 10) * 60.0f};
      io->target = 0;
      HV3DOBJ* m = HOLVA_NewObject();
      m->vertexlist3.resize(8);
      io->mesh = m;
      ORV_TREATZONE_AddIO(io, ORV_INTERACTIVE_GetIndex(io), false);
      out.characters.push_back(io);
    }
    return out;
  }();
  return w;
}

void BM_ManageAll100Characters(benchmark::State& state) {
  if (!BENCH_LoadLevel1()) {
    state.SkipWithError("no sample game directory (build the sample-game target)");
    return;
  }
  World& w = Characters();
  HOLVA_PathQueueHooks().character = ORV_NPC_PathCharacter;
  HOLVA_PathQueueStart(&level_background);
  main_camera.clip_depth = 10000;
  FrameDelta = 20;
  const HOLVA_VEC3 o = level_scene.offset;
  float t = 0;
  for (auto _ : state) {
    t += 0.02f;
    w.hero->position = {o.x + 380 + std::cos(t) * 250, o.y, o.z + 380 + std::sin(t) * 250};
    player.pos[0] = w.hero->position.x, player.pos[1] = w.hero->position.y - 170, player.pos[2] = w.hero->position.z;
    for (IO_RECORD* io : w.characters) {
      const float dx = io->target_position.x - io->position.x, dz = io->target_position.z - io->position.z;
      const float d = std::sqrt(dx * dx + dz * dz);
      io->move = d > 1 ? HOLVA_VEC3{dx / d * 8, 0, dz / d * 8} : HOLVA_VEC3{0, 0, 0};
    }
    GameClock.game_time += FrameDelta;
    ORV_NPC_ManageAll();
  }
  HOLVA_PathQueueStop();
  s64 with_path = 0, failed = 0, reached = 0;
  u32 requests = 0;  // the requests' numbers count every request made
  for (IO_RECORD* io : w.characters) {
    requests = std::max(requests, IO_Npc(io)->path_request);
    with_path += IO_Npc(io)->path_node_count > 0;
    failed += IO_Npc(io)->path_node_count == -2;
    reached += IO_Npc(io)->reached_target;
  }
  state.counters["anchors"] = static_cast<double>(level_background.anchor_count);
  state.counters["requests"] = static_cast<double>(requests);
  state.counters["with_path"] = static_cast<double>(with_path);
  state.counters["failed"] = static_cast<double>(failed);
  state.counters["at_target"] = static_cast<double>(reached);
}
BENCHMARK(BM_ManageAll100Characters)->Unit(benchmark::kMillisecond);

}  // namespace

