// Movies in the window: every frame drawn at the client area's size, played to the end on a
// first run, skipped by a key (never by the mouse) once the first run is done.
#include <gtest/gtest.h>

#include "app/base/config_values.h"
#include "app/input/devices.h"
#include "app/input/input_object.h"
#include "app/movie/movie_player.h"
#include "game/menus/menu_config.h"
#include "platform/clock/clock.h"
#include "platform/dinput/dik.h"
#include "platform/dinput/input_feed.h"
#include "platform/movie/movie.h"
#include "tests/support/temp_dir.h"

namespace di = platform::dinput;

namespace {

int g_drawn = 0;
u32 g_centre = 0, g_corner = 1;
void (*g_after_draw)() = nullptr;

bool RecordingDraw(HWND, void (*draw)(u32*, s32, s32, s32, void*), void* context) {
  if (!context) return true;  // the black client area before the first picture
  std::vector<u32> px(648 * 552);
  draw(px.data(), 648, 552, 648, context);
  g_centre = px[276 * 648 + 324];
  g_corner = px[0];
  ++g_drawn;
  platform::clock::AdvanceManualTime(40);
  if (g_after_draw) g_after_draw();
  return true;
}

class MoviePlayer : public ::testing::Test {
 protected:
  void SetUp() override {
    di::UseSystemDevices();
    di::ResetInputState();
    platform::clock::SetManualTime(true);
    ASSERT_EQ(ORV_INPUT_Startup(nullptr, nullptr), 1);
    direct_input = new CDirectInput();
    g_menu_config = new CMenuConfig();
    g_config = g_menu_config;
    ORV_VIDEO_Services().draw_frame = RecordingDraw;
    ORV_VIDEO_Skipped = 0;
    g_drawn = 0;
    g_after_draw = nullptr;
    std::vector<std::vector<u32>> frames(10, std::vector<u32>(32 * 24, 0x00C08040));
    std::string error;
    ASSERT_TRUE(platform::movie::WriteMovie(movie(), 32, 24, 25, frames, &error)) << error;
  }
  void TearDown() override {
    ORV_VIDEO_ResetServices();
    g_first_run = false;
    delete g_menu_config;
    g_menu_config = nullptr;
    g_config = nullptr;
    delete direct_input;
    direct_input = nullptr;
    ORV_INPUT_Shutdown();
    di::ResetInputState();
    platform::clock::SetManualTime(false);
  }
  std::string movie() const { return (dir_ / "m.avi").string(); }
  orv_test::TempDir dir_;
};

TEST_F(MoviePlayer, PlaysEveryFrameScaledWithBars) {
  EXPECT_TRUE(ORV_VIDEO_Play(nullptr, movie().c_str()));
  EXPECT_EQ(g_drawn, 10);
  EXPECT_EQ(ORV_VIDEO_Skipped, 0);
  EXPECT_EQ(g_corner, 0u) << "648 x 552 leaves black bars above and below a 4:3 picture";
  EXPECT_NEAR(static_cast<int>((g_centre >> 16) & 255), 0xC0, 6);
}

TEST_F(MoviePlayer, AMovieThatCannotBeOpenedFailsAndShowsNothing) {
  EXPECT_FALSE(ORV_VIDEO_Play(nullptr, (dir_ / "none.avi").string().c_str()));
  EXPECT_FALSE(ORV_VIDEO_Play(nullptr, ""));
  EXPECT_FALSE(ORV_VIDEO_Play(nullptr, dir_.path().string().c_str()));  // a folder
  EXPECT_EQ(g_drawn, 0);
}

TEST_F(MoviePlayer, KeysSkipOnlyAfterTheFirstRunAndTheMouseNever) {
  g_after_draw = [] {
    if (g_drawn == 3) {
      di::InjectMouseButton(0, true, 0);
      di::InjectMouseButton(1, true, 0);
    }
    if (g_drawn == 5) di::InjectKey(di::DIK_SPACE, true, 0);
  };
  EXPECT_TRUE(ORV_VIDEO_Play(nullptr, movie().c_str()));  // first run: played whole
  EXPECT_EQ(g_drawn, 10);
  EXPECT_EQ(ORV_VIDEO_Skipped, 0);

  di::ResetInputState();
  g_first_run = true;
  g_drawn = 0;
  EXPECT_TRUE(ORV_VIDEO_Play(nullptr, movie().c_str()));
  EXPECT_EQ(ORV_VIDEO_Skipped, 1);
  EXPECT_EQ(g_drawn, 5) << "the clicks at frame 3 did nothing; the key at frame 5 ended it";
}

}  // namespace
