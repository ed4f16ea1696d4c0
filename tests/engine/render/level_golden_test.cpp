// Golden frames of the three-room sample level rendered by RenderBackground on the software
// device, from fixed camera positions: portal mode 4 (rooms seen through both doors, the water
// and lava tiles, the additive pane, under fog), mode 3 (traversal only: no room polygon) and the
// tile-grid mode.
#include <gtest/gtest.h>

#include "app/base/frame_times.h"
#include "app/base/game_clock.h"
#include "app/base/screen_metrics.h"
#include "app/draw/draw.h"
#include "app/math/transform.h"
#include "engine/render/atmosphere.h"
#include "engine/render/background_draw.h"
#include "engine/render/background_passes.h"
#include "engine/render/level_renderer.h"
#include "engine/render/portal_visibility.h"
#include "engine/render/room_buffers.h"
#include "tests/engine/render/level_fixture.h"
#include "tests/engine/render/level_frame.h"
#include "tests/platform/d3d/golden.h"

namespace {

constexpr const char* kGoldenFolder = "tests/engine/render/golden";

struct Case {
  const char* name;
  s32 mode;
  HOLVA_VEC3 pos;
  float yaw, pitch;
  bool lit = false;
};

TEST(LevelGolden, RoomsThroughPortalsWaterLavaAndPaneUnderFog) {
  const Case cases[] = {
      {"level_mode4", 4, {150, -90, 40}, 0, 8},
      {"level_mode4_side", 4, {60, -120, 250}, -20, 12},
      {"level_mode4_water", 4, {120, -110, 330}, 10, 25},
      {"level_mode4_lava", 4, {150, -120, 530}, 0, 25},
      {"level_mode4_lit", 4, {120, -110, 330}, 10, 25, true},
      {"level_grid_lit", 0, {120, -110, 330}, 10, 25, true},
      {"level_mode2", 2, {120, -110, 330}, 10, 25},
      {"level_mode3", 3, {150, -90, 40}, 0, 8},
      {"level_grid", 0, {150, -90, 40}, 0, 8},
  };
  for (const Case& c : cases) {
    leveltest::LevelFrame f(200, 150);
    f.Render(c.mode, c.pos, c.yaw, c.pitch, c.lit);
    const std::vector<unsigned char> first = golden::SurfaceRgb(f.s.target);
    f.Render(c.mode, c.pos, c.yaw, c.pitch, c.lit);  // a second frame draws the same
    EXPECT_TRUE(golden::SurfaceRgb(f.s.target) == first) << c.name;
    EXPECT_EQ(golden::CompareIn(kGoldenFolder, c.name, f.s.target), "") << c.name;
  }
}

}  // namespace

namespace {
// A level without rooms (no portal set) is drawn from the tile grid: the treated cells take the
// tiles' height ranges, so the frame is the grid mode's.
TEST(LevelGolden, LevelWithoutRoomsIsDrawnFromTheGrid) {
  leveltest::LevelFrame f(200, 150);
  f.Render(0, {150, -90, 40}, 0, 8);
  const std::vector<unsigned char> with_rooms = golden::SurfaceRgb(f.s.target);
  HOLVA_ReleaseRoomBuffers();
  HOLVA_ReleasePortals();  // the scene load then sets portal mode 0
  f.Render(0, {150, -90, 40}, 0, 8);
  const std::vector<unsigned char> without = golden::SurfaceRgb(f.s.target);
  EXPECT_TRUE(without == with_rooms);
  size_t background = 0;  // pixels left at the clear colour 0x405066
  for (size_t i = 0; i + 2 < without.size(); i += 3)
    background += without[i] == 0x40 && without[i + 1] == 0x50 && without[i + 2] == 0x66;
  EXPECT_LT(background, without.size() / 3 / 10);
}
}  // namespace
