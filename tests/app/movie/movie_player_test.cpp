// Movies in the window: every frame drawn at the client area's size, played to the end on a
// first run, skipped by a key (never by the mouse) once the first run is done.
#include <gtest/gtest.h>

#include "app/base/config_values.h"
#include "app/input/devices.h"
#include "app/input/input_object.h"
#include "app/display/d3d_application.h"
#include "app/movie/movie_player.h"
#include "game/menus/menu_config.h"
#include "platform/clock/clock.h"
#include "platform/dinput/dik.h"
#include "platform/dinput/input_feed.h"
#include "platform/fs/fs.h"
#include "platform/capture/capture.h"
#include "platform/ddraw/display.h"
#include "platform/movie/movie.h"
#include "platform/window/window.h"
#include "tests/app/input/input_fixture.h"
#include "tests/support/temp_dir.h"

namespace di = platform::dinput;

namespace {

// The movie is drawn into a real application's back buffer (the headless display) and
// presented; each presented picture counts.
class MoviePlayer : public ::testing::Test {
 protected:
  void SetUp() override {
    inputtest::StartInput();
    // Movies open only under the game folder.
    saved_dir_ = platform::fs::GameDirectory();
    platform::fs::SetGameDirectory(dir_.path().string());
    app_.window_width = 648;
    app_.window_height = 552;
    ApplicationObject = &app_;
    ASSERT_EQ(app_.Create(nullptr, ""), 0);
    ORV_VIDEO_Skipped = 0;
    std::vector<std::vector<u32>> frames(10, std::vector<u32>(32 * 24, 0x00C08040));
    std::string error;
    ASSERT_TRUE(platform::movie::WriteMovie(movie(), 32, 24, 25, frames, &error)) << error;
  }
  void TearDown() override {
    g_first_run = false;
    if (platform::window::IsWindow(app_.main_window)) platform::window::DestroyWindow(app_.main_window);
    platform::window::DiscardMessages();
    ApplicationObject = nullptr;
    inputtest::StopInput();
    platform::fs::SetGameDirectory(saved_dir_);
  }
  // Plays the movie; answers the pictures shown after the black one that starts it.
  int Play() {
    const u64 before = platform::capture::PresentedCount();
    EXPECT_TRUE(ORV_VIDEO_Play(nullptr, movie().c_str()));
    return static_cast<int>(platform::capture::PresentedCount() - before) - 1;
  }
  std::string movie() const { return (dir_ / "m.avi").string(); }
  CD3DApplication app_;
  orv_test::TempDir dir_;
  std::string saved_dir_;
};

TEST_F(MoviePlayer, PlaysEveryFrameScaledWithBars) {
  EXPECT_EQ(Play(), 10);
  EXPECT_EQ(ORV_VIDEO_Skipped, 0);
  const platform::ddraw::FrontBufferImage shown = platform::ddraw::FrontBufferPixels();
  ASSERT_EQ(shown.width, 648u);
  ASSERT_EQ(shown.height, 552u);
  EXPECT_EQ(shown.pixels[0] & 0xFFFFFF, 0u) << "648 x 552 leaves black bars above and below a 4:3 picture";
  const u32 centre = shown.pixels[276 * 648 + 324];
  EXPECT_NEAR(static_cast<int>((centre >> 16) & 255), 0xC0, 6);
}

TEST_F(MoviePlayer, AMovieThatCannotBeOpenedFailsAndShowsNothing) {
  EXPECT_FALSE(ORV_VIDEO_Play(nullptr, (dir_ / "none.avi").string().c_str()));
  EXPECT_FALSE(ORV_VIDEO_Play(nullptr, ""));
  const u64 before = platform::capture::PresentedCount();
  EXPECT_FALSE(ORV_VIDEO_Play(nullptr, dir_.path().string().c_str()));  // a folder
  EXPECT_EQ(platform::capture::PresentedCount(), before);
}

// On the first start only Escape, Space and Enter skip a movie, afterwards any key; a mouse
// button never.
TEST_F(MoviePlayer, KeysSkipEscapeSpaceAndEnterOnTheFirstRunTheMouseNever) {
  di::InjectKey(di::DIK_A, true, 0);
  EXPECT_EQ(Play(), 10);  // first run: played whole
  EXPECT_EQ(ORV_VIDEO_Skipped, 0);
  for (int key : {di::DIK_ESCAPE, di::DIK_SPACE, di::DIK_RETURN}) {
    di::ResetInputState();
    ORV_VIDEO_Skipped = 0;
    di::InjectKey(key, true, 0);
    EXPECT_EQ(Play(), 0) << key;
    EXPECT_EQ(ORV_VIDEO_Skipped, 1);
  }
  ORV_VIDEO_Skipped = 0;

  di::ResetInputState();
  g_first_run = true;
  di::InjectMouseButton(0, true, 0);
  di::InjectMouseButton(1, true, 0);
  EXPECT_EQ(Play(), 10) << "the buttons held down do nothing";
  EXPECT_EQ(ORV_VIDEO_Skipped, 0);
  di::InjectKey(di::DIK_A, true, 0);
  EXPECT_EQ(Play(), 0) << "a key held down ends it before its first picture";
  EXPECT_EQ(ORV_VIDEO_Skipped, 1);
}

}  // namespace
