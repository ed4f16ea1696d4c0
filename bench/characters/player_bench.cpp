// The player's share of a frame in the sample game's Level1 (its fast scene read from the
// built sample game directory, build/sample-game): the frame's preparation, the movement
// passes and the body's animation choice of a player walking circles in the hall, with the
// zone pass over 50 zones and 1,000 items (its 16 ms frame tests 16 of them). The whole and
// its two parts. No mesh or animation is loaded: the body's work is the choice itself.
#include <benchmark/benchmark.h>

#include <cmath>

#include "app/base/frame_times.h"
#include "app/base/game_clock.h"
#include "app/base/player_record.h"
#include "bench/characters/level1.h"
#include "game/characters/paths/path_editor.h"
#include "game/characters/paths/paths.h"
#include "game/characters/player/player.h"
#include "game/characters/player/player_avatar.h"
#include "game/characters/player/player_movement.h"
#include "game/characters/paths/zones.h"
#include "game/objects/table/io_record.h"
#include "game/objects/table/objects.h"

namespace {

constexpr int kZones = 50, kItems = 1000;
constexpr float kFrameMs = 16;

// The player, the items and the zones, made once: zones of 300 x 300 over the level, the
// items spread through them.
bool World() {
  static const bool made = [] {
    if (!BENCH_LoadLevel1()) return false;
    ORV_INTERACTIVE_Init(kItems + 1);
    IO_RECORD* self = ORV_INTERACTIVE_AllocIO(0);
    self->object_flags |= IO_NPC;
    self->kind_data = new NPC_DATA{};
    self->speed_factor = 1;
    const HOLVA_VEC3 o = level_scene.offset;
    for (int i = 0; i < kItems; ++i) {
      IO_RECORD* io = ORV_INTERACTIVE_AllocIO(1);
      io->object_flags |= IO_ITEM;
      io->kind_data = new ITEM_DATA{};
      io->presence = IO_IN_SCENE;
      io->position = {o.x + (i % 40) * 50.0f, o.y - 20, o.z + (i / 40) * 40.0f};
    }
    for (int z = 0; z < kZones; ++z) {
      const float at[3] = {o.x + (z % 10) * 200.0f, o.y, o.z + (z / 10) * 200.0f};
      PATH_ZONE* zone = ORV_PATHS_CreateNew(at);
      zone->height = 300;
      zone->flags = 0x4;
      for (const auto& [x, c] : {std::pair{300.0f, 0.0f}, {300.0f, 300.0f}, {0.0f, 300.0f}}) {
        const s32 w = ORV_PATHS_InsertPathway(zone, zone->pathway_count);
        zone->pathways[w - 1].offset[0] = x, zone->pathways[w - 1].offset[2] = c;
      }
      ORV_PATHS_ComputeBounds(zone);
    }
    ORV_PLAYER_Init();
    return true;
  }();
  return made;
}

void Start() {
  const HOLVA_VEC3 o = level_scene.offset;
  player.pos[0] = o.x + 300, player.pos[1] = o.y - 170, player.pos[2] = o.z + 300;
  player.yaw = player.desired_yaw = 0;
  player_move = PLAYER_MOVEMENT{};
  player_physics = PLAYER_PHYSICS{};
  FrameDelta = kFrameMs;
}

// One frame of the player walking forward and turning a little.
void PlayerFrame() {
  GameClock.game_time += kFrameMs;
  ORV_PLAYER_PrepareFrame();
  player.yaw = player.desired_yaw = std::fmod(player.yaw + 1.5f, 360.0f);
  const float a = player.yaw * 0.017453292f;
  player.move_flags |= PLAYER_MOVE_FORWARD;
  player_move.target = {player.pos[0] - std::sin(a) * 20, player.pos[1], player.pos[2] + std::cos(a) * 20};
  ORV_PLAYER_FrameMovement();
  ORV_PLAYER_ManageAnimations();
}

void Run(benchmark::State& state, bool walk, bool zones) {
  if (!World()) {
    state.SkipWithError("no sample game directory (build the sample-game target)");
    return;
  }
  Start();
  const float y = player.pos[1];
  double walked = 0;
  for (auto _ : state) {
    const float x = player.pos[0], z = player.pos[2];
    if (walk) PlayerFrame();
    if (zones) ORV_PATHS_ManageZones();
    walked += std::hypot(player.pos[0] - x, player.pos[2] - z);
  }
  // How far the player walked a frame, and how far it ended above or below the start.
  state.counters["walked_per_frame"] = benchmark::Counter(walked, benchmark::Counter::kAvgIterations);
  state.counters["height_change"] = player.pos[1] - y;
}

void BM_PlayerFrameAndZones(benchmark::State& state) { Run(state, true, true); }
void BM_PlayerFrame(benchmark::State& state) { Run(state, true, false); }
void BM_ZonePass50Zones1000Items(benchmark::State& state) { Run(state, false, true); }
BENCHMARK(BM_PlayerFrameAndZones)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlayerFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ZonePass50Zones1000Items)->Unit(benchmark::kMicrosecond);

}  // namespace
