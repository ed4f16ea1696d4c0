// Shared set-up of the light tests: empty pools and hooks, the camera at the origin, the
// game clock held at a known time and the frame's step at 0, and the active background and
// the frame times put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include "app/base/config_values.h"
#include "app/base/frame_times.h"
#include "app/base/game_clock.h"
#include "engine/lights/lights.h"
#include "engine/lights/tile_lights.h"
#include "app/math/camera.h"
#include "tests/engine/lights/light_fixture.h"

namespace lighttest {

class Lights : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_background_ = active_background;
    saved_camera_ = active_camera;
    cam_ = HOLVA_DefaultCamera();
    cam_.transform.pos = {0, 0, 0};
    cam_.clip_depth = 10000;
    active_camera = &cam_;
    HOLVA_InitLights();
    HOLVA_ResetDynLights();
    HOLVA_ResetLightSourceTable();
    HOLVA_FreeTileLights();
    HOLVA_LightHooks() = LIGHT_HOOKS{};
    saved_frame_ms_ = FrameDelta;
    frame_ms_ = 0;
    global_light_factor = 0.85f;
    fire_halo_wide = false;
    SetTime(1000);
  }
  void TearDown() override {
    HOLVA_InitLights();
    HOLVA_ResetDynLights();
    HOLVA_FreeTileLights();
    HOLVA_LightHooks() = LIGHT_HOOKS{};
    frame_ms_ = saved_frame_ms_;
    if (grid_) HOLVA_FreeBackground(grid_.get());
    active_background = saved_background_;
    active_camera = saved_camera_;
  }
  static void SetTime(float ms) {
    ORV_TIME_SetTo(ms);
    ORV_TIME_Hold();
  }
  void UseFloor(s32 size, u32 colour) {
    grid_ = MakeFloor(size, colour);
    active_background = grid_.get();
    HOLVA_ComputeTilePolyLists();
  }
  // A dynamic light taken and filled.
  static LIGHT_RECORD* AddDynLight(HOLVA_VEC3 pos, float start, float end, LIGHT_RGB rgb, s32 duration = 0) {
    const s32 s = HOLVA_GetFreeDynLight();
    if (s < 0) return nullptr;
    LIGHT_RECORD* l = &dynamic_lights[s];
    l->pos = pos, l->fall_start = start, l->fall_end = end, l->rgb = rgb, l->duration = duration;
    return HOLVA_PrecalcLight(l);
  }

  std::unique_ptr<BKG_GRID> grid_;
  BKG_GRID* saved_background_ = nullptr;
  CAMERA_STATE cam_;
  CAMERA_STATE* saved_camera_ = nullptr;
  float& frame_ms_ = FrameDelta;  // the frame step's record the lights read
  float saved_frame_ms_ = 0;
};

}  // namespace lighttest
