// Shared set-up of the drawing tests: a camera looking down +z from the origin over the
// whole target, screen metrics of the target, and textures as texture entries.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "app/draw/draw.h"
#include "app/base/screen_metrics.h"
#include "app/math/camera.h"
#include "app/math/transform.h"
#include "tests/platform/d3d/scene.h"

namespace drawtest {

constexpr const char* kFixtureFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kGoldenFolder = "tests/app/draw/golden";

inline std::vector<u8> FixtureFontBytes() {
  std::ifstream f(kFixtureFont, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Keeps the program-wide values the drawing layer reads and puts them back afterwards.
class DrawState : public ::testing::Test {
 protected:
  void UseCamera(int w, int h) {
    KREPA_SetScreenMetrics(w, h);
    cam_ = HOLVA_DefaultCamera();
    cam_.transform.pos = {0, 0, 0};
    cam_.angle = {0, 0, 0};
    cam_.view_rect = {0, 0, w, h};
    cam_.center_offset_x = w / 2;
    cam_.center_offset_y = h / 2;
    cam_.transform.focal = 200;
    HOLVA_SetActiveCamera(&cam_);
    HOLVA_PrepareCamera(&cam_);
  }
  void SetUp() override {
    saved_active_ = active_camera;
    saved_metrics_ = screen_metrics;
    saved_projection_ = holva_projection;
    HOLVA_ResetDepthBiasCache();
    holva_draw_count = 0;
  }
  void TearDown() override {
    HOLVA_SetCurrentDevice(nullptr, nullptr, 16);
    active_camera = saved_active_;
    screen_metrics = saved_metrics_;
    holva_projection = saved_projection_;
  }
  CAMERA_STATE cam_;
  CAMERA_STATE* saved_active_ = nullptr;
  SCREEN_METRICS saved_metrics_;
  HOLVA_PROJECTION saved_projection_;
};

}  // namespace drawtest
