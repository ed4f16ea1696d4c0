// The objects' own share of a frame over 2,000 objects spread over 8,000 x 8,000 units about
// the camera (1,700 items and fixed objects, 100 characters, 200 items on use paths): the
// treat zone's rebuild (forced each frame, and at its own cadence of one frame in three),
// the per-frame update and the drawing pass on the recording device. The objects hold no
// mesh, so the engine's drawing (object_draw_bench) is left out.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "app/base/frame_times.h"
#include "app/base/game_clock.h"
#include "app/math/camera.h"
#include "game/characters/paths/paths.h"
#include "game/objects/treat_zone/object_draw.h"
#include "game/objects/table/objects.h"
#include "game/objects/treat_zone/treat_zone.h"
#include "platform/d3d/recording_device.h"

namespace {

constexpr int OBJECTS = 2000;

struct World {
  CAMERA_STATE camera = HOLVA_DefaultCamera();
  platform::d3d::CRecordingDevice* device = nullptr;
  float now = 20000;

  World() {
    camera.transform.pos = {0, -170, 0};
    HOLVA_SetActiveCamera(&camera);
    ORV_INTERACTIVE_Init(OBJECTS + 1);
    ORV_INTERACTIVE_AllocIO(0);
    const float origin[3] = {0, 0, 0};
    PATH_ZONE* path = ORV_PATHS_Create("patrol", origin);
    path->pathway_count = 8;
    path->pathways = static_cast<PATHWAY*>(std::calloc(8, sizeof(PATHWAY)));
    for (int i = 0; i < 8; ++i) path->pathways[i] = PATHWAY{{300.0f * i, 0, 150.0f * (i % 2)}, 0, 4000};
    ORV_PATHS_Append(path);
    for (int i = 0; i < OBJECTS; ++i) {
      IO_RECORD* io = ORV_INTERACTIVE_AllocIO(1);
      const u32 kind = i % 20 == 0 ? IO_NPC : (i % 2 ? IO_ITEM : IO_FIX);
      io->object_flags |= kind;
      if (kind == IO_NPC) io->kind_data = new NPC_DATA{};
      else if (kind == IO_ITEM) io->kind_data = new ITEM_DATA{};
      else io->kind_data = new FIX_DATA{};
      io->presence = IO_IN_SCENE;
      io->state_flags |= IO_STATE_INTERACTIVE;
      io->position = {static_cast<float>((i * 7919) % 8000 - 4000), 0, static_cast<float>((i * 104729) % 8000 - 4000)};
      if (i % 10 == 5) {
        io->use_path = new USE_PATH{};
        io->use_path->path = path;
        io->use_path->start_time = io->use_path->current_time = now - static_cast<float>(i * 13 % 20000);
        io->use_path->flags = USE_PATH_FORWARD;
      }
    }
    platform::d3d::CreateRecordingDevice(nullptr, &device);
    FrameDelta = 16;
  }
  void Frame(bool forced) {
    now += 16;
    ORV_TIME_SetTo(now);
    ORV_TIME_Hold();
    ORV_INTERACTIVE_UpdateAll();
    ORV_TREATZONE_Update(forced ? 1 : 0);
    ORV_INTERACTIVE_RenderAll(device, 0, 3200);
    device->ClearCalls();
  }
};

World& TheWorld() {
  static World world;
  return world;
}

void BM_ObjectsFrameForcedRebuild(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state) w.Frame(true);
  state.counters["in_zone"] = treat_zone_state.in_zone;
}
BENCHMARK(BM_ObjectsFrameForcedRebuild)->Unit(benchmark::kMicrosecond);

void BM_ObjectsFrame(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state) w.Frame(false);
}
BENCHMARK(BM_ObjectsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
