// One frame of the player's bow fight with 100 arrows in flight: each arrow with a full trail
// is moved, tested against the floor of a 16 x 16 level of 100-unit tiles and drawn with its
// trail on the recording device, and the player's fight frame (shield, bow aim, readying)
// runs on a player object aiming a bow.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "app/base/frame_times.h"
#include "app/base/game_clock.h"
#include "app/base/player_record.h"
#include "app/base/screen_metrics.h"
#include "app/display/window_input.h"
#include "app/draw/draw.h"
#include "app/math/camera.h"
#include "engine/animation/animation.h"
#include "engine/objects/object.h"
#include "engine/background/background.h"
#include "engine/background/rooms.h"
#include "game/characters/inventory/equipment.h"
#include "game/characters/physics/thrown_objects.h"
#include "game/objects/table/io_record.h"
#include "game/objects/lifecycle/object_creation.h"
#include "game/objects/table/objects.h"
#include "game/objects/scripts/script_run.h"
#include "platform/d3d/recording_device.h"
#include "shell/core/player_fight.h"

namespace {

constexpr int ARROWS = 100;

platform::d3d::D3DTLVERTEX V(float x, float y, float z) {
  platform::d3d::D3DTLVERTEX t{};
  t.sx = x, t.sy = y, t.sz = z, t.rhw = 1;
  return t;
}

struct Range {
  CAMERA_STATE camera = HOLVA_DefaultCamera();
  std::unique_ptr<BKG_GRID> grid = std::make_unique<BKG_GRID>();
  platform::d3d::CRecordingDevice* device = nullptr;
  HV3DOBJ* arrow = HOLVA_NewObject();
  HVAnim aim_anim;
  ANIM_CACHE_SLOT aim;
  float now = 20000;

  Range() {
    KREPA_SetScreenMetrics(640, 480);
    active_background = grid.get();
    HOLVA_InitBackground(grid.get(), 16, 16, 100, 100);
    holva_rooms_enabled = false;
    for (int z = 0; z < 16; ++z)
      for (int x = 0; x < 16; ++x) {
        const float ax = x * 100.0f, az = z * 100.0f;
        BKG_POLY a, b;
        a.v[0] = V(ax, 0, az), a.v[1] = V(ax + 100, 0, az), a.v[2] = V(ax, 0, az + 100);
        b.v[0] = V(ax + 100, 0, az), b.v[1] = V(ax + 100, 0, az + 100), b.v[2] = V(ax, 0, az + 100);
        HOLVA_InsertPolygon(&a, nullptr);
        HOLVA_InsertPolygon(&b, nullptr);
      }
    HOLVA_ComputeTilePolyLists();
    for (int x = 0; x < 16; ++x)
      for (int z = 0; z < 16; ++z) grid->cells[x][z].treat = 1;
    camera.transform.pos = {800, -170, 800};
    camera.angle = {0, 0, 0};
    camera.view_rect = {0, 0, 640, 480};
    camera.center_offset_x = 320, camera.center_offset_y = 240;
    camera.transform.focal = 400;
    camera.clip_depth = 6000;
    HOLVA_SetActiveCamera(&camera);
    HOLVA_PrepareCamera(&camera);
    platform::d3d::CreateRecordingDevice(nullptr, &device);
    HOLVA_SetCurrentDevice(device, nullptr, 32);
    // The arrow: a shaft of 12 vertices and faces with its hit point at the tip.
    for (int i = 0; i < 12; ++i) {
      OBJ_VERTEX v;
      v.pos = {std::cos(i * 0.5f) * 2, std::sin(i * 0.5f) * 2, -static_cast<float>(i * 6)};
      arrow->vertexlist.push_back(v);
      OBJ_FACE f;
      f.vid[0] = static_cast<u16>(i), f.vid[1] = static_cast<u16>((i + 1) % 12), f.vid[2] = static_cast<u16>((i + 2) % 12);
      arrow->facelist.push_back(f);
    }
    arrow->vertexlist3 = arrow->vertexlist;
    OBJ_ACTION_POINT hit;
    std::snprintf(hit.name, sizeof hit.name, "HIT_10");
    arrow->actionlist.push_back(hit);
    shared_object_models.arrow = arrow;
    // The player aiming a bow.
    ORV_INTERACTIVE_Init(10);
    IO_RECORD* body = ORV_INTERACTIVE_AllocIO(0);
    IO_RECORD* bow = ORV_INTERACTIVE_AllocIO(1);
    bow->object_flags |= IO_ITEM;
    bow->kind_data = new ITEM_DATA{};
    bow->object_type_flags = ITEM_TYPE_BOW;
    player.equipment[2] = static_cast<s16>(ORV_INTERACTIVE_GetIndex(bow));
    aim_anim.anim_time = 1000;
    aim.anims.push_back(&aim_anim);
    aim.alt_nb = 1;
    body->animations[ORV_SCRIPT_GetAnimNumber("MISSILE_STRIKE_CYCLE")] = &aim;
    body->layers[1].cur_anim = &aim;
    body->layers[1].flags = ANIM_LOOP;
    input_window.mouse_button_flags = MOUSE_LEFT_HELD;
    player_fight_state.last_kind = 4;
    FrameDelta = RealFrameDelta = 16;
    // 100 arrows in a fan about the camera, flown until their trails are full.
    GameClock.game_time = now;
    for (int i = 0; i < ARROWS; ++i) {
      const float a = static_cast<float>(i) * 0.0628f;
      const HOLVA_VEC3 start{800 + std::cos(a) * 150, -100, 800 + std::sin(a) * 150};
      const HOLVA_VEC3 dir{std::cos(a), 0, std::sin(a)};
      const HOLVA_VEC3 up{0, -1, 0};
      const HOLVA_QUAT q{0, 0, 0, 1};
      ORV_PROJECTILE_Throw(PROJECTILE_KIND_ARROW, 0, &start, &dir, &up, &q, 0.4f + 0.006f * static_cast<float>(i % 100),
                           10, 0);
    }
    for (int i = 0; i < 20; ++i) Frame();
  }
  void Frame() {
    now += 16;
    GameClock.game_time = now;  // running: the trails grow
    KREPA_UpdatePlayerShield();
    KREPA_ManagePlayerFight();
    KREPA_ManageWeaponReady();
    ORV_PROJECTILE_ManageAll(device, 16);
    device->ClearCalls();
    // Arrows that flew 400 units go back to where they started (their trails keep growing).
    for (PROJECTILE_SLOT& s : projectiles) {
      if (!(s.flags & PROJECTILE_IN_USE)) continue;
      if (std::fabs(s.position.x - s.start.x) + std::fabs(s.position.z - s.start.z) > 400 || s.position.y > -20) {
        s.position = s.start;
        s.flags |= PROJECTILE_MOVING;
        s.speed = 1;
      }
    }
  }
};

void BM_HundredArrowsFightFrame(benchmark::State& state) {
  static Range range;
  for (auto _ : state) range.Frame();
  state.counters["arrows"] = active_projectiles;
  state.counters["trail_points"] = projectiles[0].trail ? ORV_PROJECTILE_TrailLength(projectiles[0].trail, 0) : 0;
}
BENCHMARK(BM_HundredArrowsFightFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
