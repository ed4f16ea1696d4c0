// A small synthetic room for the background-pass tests: a 16 x 16-tile floor at height 0, the
// camera 60 units above it looking along +z, the pass hooks and records emptied, and the
// frame's step at 50 ms.
#pragma once

#include <gtest/gtest.h>

#include "app/base/frame_times.h"
#include "app/base/game_clock.h"
#include "app/base/screen_metrics.h"
#include "app/draw/draw.h"
#include "app/math/camera.h"
#include "app/math/transform.h"
#include "engine/objects/object.h"
#include "engine/render/background_passes.h"
#include "tests/engine/lights/light_fixture.h"

namespace passtest {

// Gives each test a known room by swapping the engine's globals for its duration: the camera,
// background, projection, screen metrics and frame step are saved before the test and put back
// after it, while the hooks, pass textures, flying-eye view, booms and transparent list are
// emptied on both sides. The held clock and fixed step keep time-based effects repeatable. No
// camera is prepared until a test calls UseCamera, which points active_camera at a member of the
// fixture, so the old pointer has to be restored before the fixture goes away.
class Passes : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_camera_ = active_camera;
    saved_background_ = active_background;
    saved_projection_ = holva_projection;
    saved_metrics_ = screen_metrics;
    HOLVA_BackgroundPassHooks() = BACKGROUND_PASS_HOOKS{};
    pass_textures = BACKGROUND_PASS_TEXTURES{};
    flying_eye_view = FLYING_EYE_VIEW{};
    ClearBooms();
    saved_frame_ms_ = FrameDelta;
    FrameDelta = 50;
    HOLVA_ResetDepthBiasCache();
    transparent_list.count = 0;
    grid_ = lighttest::MakeFloor(16, 0xFF808080u);
    active_background = grid_.get();
    // Takes no grid argument, so grid_ has to be the active background before this call.
    HOLVA_ComputeTilePolyLists();
    ORV_TIME_SetTo(10000);
    ORV_TIME_Hold();
  }
  void TearDown() override {
    HOLVA_SetCurrentDevice(nullptr, nullptr, 16);
    // Releases what the grid holds; the BKG_GRID itself still belongs to grid_.
    HOLVA_FreeBackground(grid_.get());
    active_background = saved_background_;
    active_camera = saved_camera_;
    holva_projection = saved_projection_;
    screen_metrics = saved_metrics_;
    HOLVA_BackgroundPassHooks() = BACKGROUND_PASS_HOOKS{};
    pass_textures = BACKGROUND_PASS_TEXTURES{};
    flying_eye_view = FLYING_EYE_VIEW{};
    ClearBooms();
    FrameDelta = saved_frame_ms_;
    transparent_list.count = 0;
    ORV_TIME_Resume();
  }
  void UseCamera(int w, int h) {
    KREPA_SetScreenMetrics(w, h);
    cam_ = HOLVA_DefaultCamera();
    cam_.transform.pos = {800, -60, 300};
    cam_.angle = {0, 0, 0};
    cam_.view_rect = {0, 0, w, h};
    cam_.center_offset_x = w / 2;
    cam_.center_offset_y = h / 2;
    cam_.transform.focal = 200;
    HOLVA_SetActiveCamera(&cam_);
    // Comes last because it prepares the camera from the fields set above; a 320 x 240 view has
    // its centre offsets at 160 and 120.
    HOLVA_PrepareCamera(&cam_);
  }
  BKG_POLY* Floor(s32 x, s32 z) { return &BKG_Tile(grid_.get(), x, z)->polys[0]; }

  std::unique_ptr<BKG_GRID> grid_;
  CAMERA_STATE cam_;
  CAMERA_STATE* saved_camera_ = nullptr;
  BKG_GRID* saved_background_ = nullptr;
  HOLVA_PROJECTION saved_projection_;
  SCREEN_METRICS saved_metrics_;
  float saved_frame_ms_ = 0;
  static void ClearBooms() {
    for (BOOM_SLOT& b : boom_slots) b = BOOM_SLOT{};
    boom_count = 0;
  }
};

// A diamond in the x-y plane, corners r from its centre: two untextured faces.
inline HV3DOBJ Diamond(float r) {
  HV3DOBJ m;
  m.vertexlist.resize(4);
  const HOLVA_VEC3 corners[4] = {{0, -r, 0}, {r, 0, 0}, {0, r, 0}, {-r, 0, 0}};
  for (int i = 0; i < 4; ++i) m.vertexlist[i].pos = corners[i];
  m.facelist.resize(2);
  // The faces share the edge from corner 0 to corner 2, the first covering the +x half and the
  // second the -x half. With r = 10 the first is (0, -10), (10, 0), (0, 10).
  m.facelist[0].vid[0] = 0, m.facelist[0].vid[1] = 1, m.facelist[0].vid[2] = 2;
  m.facelist[1].vid[0] = 0, m.facelist[1].vid[1] = 2, m.facelist[1].vid[2] = 3;
  for (OBJ_FACE& f : m.facelist) f.flags = OBJ_FACE_DOUBLE_SIDED;
  return m;
}

}  // namespace passtest
