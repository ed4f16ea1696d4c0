// The start-up sequence step by step on a manual clock, with injected keys and a stand-in
// movie player that records what it was asked to play.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/base/config_values.h"
#include "app/base/game_clock.h"
#include "app/base/root_directory.h"
#include "app/files/lookup.h"
#include "app/input/devices.h"
#include "app/input/input_object.h"
#include "app/movie/movie_player.h"
#include "shell/core/frame_services.h"
#include "shell/core/startup_videos.h"
#include "game/interface/logos.h"
#include "game/menus/menu_config.h"
#include "game/menus/menu_services.h"
#include "game/persistence/level_content.h"
#include "game/persistence/level_file.h"
#include "platform/clock/clock.h"
#include "platform/dinput/dik.h"
#include "platform/dinput/input_feed.h"
#include "platform/fs/fs.h"
#include "platform/strings/strings.h"
#include "tests/app/files/archive_fixture.h"
#include "tests/app/input/input_fixture.h"

namespace di = platform::dinput;

namespace {

std::vector<std::string> g_played;
// The stand-in player: records the file; when g_skip_with is set, that key is "pressed during
// the movie" and skips it as the real player would.
int g_skip_with = -1;
bool FakePlay(HWND, const char* path) {
  g_played.push_back(path);
  if (g_skip_with >= 0 && (g_first_run || KREPA_EditorPlayMode)) ORV_VIDEO_Skipped = 1;
  return true;
}

class StartupSequence : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_dir_ = platform::fs::GameDirectory();
    saved_root_ = KREPA_RootDirectory;
    saved_movie_state_ = startup_movie_state;
    platform::fs::SetGameDirectory(dir_.path().string());
    KREPA_RootDirectory = platform::strings::UpperAscii(platform::fs::CurrentDirectoryGamePath());
    PAK_ResetLookup();
    inputtest::StartInput();
    // On a whole second, so that whole steps give whole game milliseconds.
    const double now = platform::clock::NowMsDouble();
    platform::clock::AdvanceManualTime(std::ceil(now / 1000.0 + 1e-9) * 1000.0 - now);
    ORV_TIME_Reset();
    g_first_run = false;
    KREPA_EditorPlayMode = false;
    KREPA_PlayMovieHook = FakePlay;
    g_played.clear();
    g_skip_with = -1;
    startup_movie_state = STARTUP_MOVIES;
    startup_stage_timer = 0;
    startup_menu_starts = 0;
    menu_state = MENU_STATE{};
    level_content = LEVEL_CONTENT{};
  }
  // What the sequence's steps change goes back as it was: a later frame step of another test
  // must not go on with the start-up (a death test leaves the level load in this process).
  void TearDown() override {
    KREPA_PlayMovieHook = ORV_VIDEO_PlayFile;
    ORV_INTERFACE_FreeLogo();
    ORV_INTERFACE_FreeMakerLogo();
    inputtest::StopInput();
    startup_movie_state = saved_movie_state_;
    startup_stage_timer = 0;
    KREPA_EditorPlayMode = false;
    menu_state = MENU_STATE{};
    level_content = LEVEL_CONTENT{};
    KREPA_RootDirectory = saved_root_;
    platform::fs::SetGameDirectory(saved_dir_);
    platform::fs::InvalidateCache();
    PAK_ResetLookup();
  }
  void List(const std::string& text) {
    dir_.Write("misc/startupvids.txt", std::vector<u8>(text.begin(), text.end()));
    platform::fs::InvalidateCache();
  }
  void Movie(const char* name) {
    dir_.Write(std::string("misc/") + name, {1, 2, 3});
    platform::fs::InvalidateCache();
  }
  // One frame step's call after ms of game time.
  int Step(double ms = 16) {
    platform::clock::AdvanceManualTime(ms);
    return KREPA_PlayStartupVideos();
  }
  pak_test::TempDir dir_;

 private:
  std::string saved_dir_, saved_root_;
  s32 saved_movie_state_ = 0;
};

TEST_F(StartupSequence, FirstRunWithoutAListShowsBothLogosThenEnds) {
  LEVEL_DATA level;
  level.user = "orv";
  dir_.Write("Graph/Levels/Level10/level10.klf", KLF_Write(level));
  platform::fs::InvalidateCache();
  // Each stage lasts just over 3600 ms of game time from the step that started it.
  std::vector<double> changes;  // game ms of the steps that changed the state
  s32 state = startup_movie_state;
  double t = 0;
  while (startup_movie_state >= STARTUP_MOVIES && changes.size() < 5) {
    EXPECT_EQ(Step(100), 1);
    t += 100;
    if (startup_movie_state != state) changes.push_back(t);
    state = startup_movie_state;
  }
  EXPECT_EQ(startup_movie_state, 0);
  ASSERT_EQ(changes.size(), 3u);  // 11 -> 12, 12 -> 13, 13 -> 0
  const double logo_start = 100;
  EXPECT_GT(changes[0] - logo_start, 3600);
  EXPECT_LE(changes[0] - logo_start, 3700);
  const double maker_start = changes[0] + 100;  // the maker's logo starts its timer on its first step
  EXPECT_GT(changes[1] - maker_start, 3600);
  EXPECT_LE(changes[1] - maker_start, 3700);
  EXPECT_EQ(changes[2], changes[1] + 100);
  EXPECT_TRUE(g_first_run) << "the sequence has been seen";
  EXPECT_TRUE(first_frame_pending);
  EXPECT_EQ(level_content.loads, 1) << "the start-up level was loaded";
  EXPECT_EQ(Step(), 0) << "over";
}

// Without its start-up level the game has nowhere to go: a box names the file, and the program
// ends as a failure.
TEST_F(StartupSequence, AStartUpLevelThatCannotBeLoadedEndsTheProgram) {
  // The child runs this test alone: what earlier tests left to the exit routine stays out.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  startup_movie_state = STARTUP_LEVEL_LOAD;
  EXPECT_EXIT(Step(), testing::ExitedWithCode(1), "Unable to find .*level10\\.KLF");
}

TEST_F(StartupSequence, OnAFirstRunNoKeySkips) {
  di::InjectKey(di::DIK_SPACE, true, 0);
  g_skip_with = di::DIK_SPACE;
  List("a.avi\r\nb.avi");
  Movie("a.avi");
  Movie("b.avi");
  EXPECT_EQ(Step(), 1);
  EXPECT_EQ(g_played.size(), 2u);
  EXPECT_EQ(startup_movie_state, STARTUP_MAKER_LOGO);
  EXPECT_EQ(startup_menu_starts, 0);
  EXPECT_EQ(menu_state.menu_mode, 0);
}

TEST_F(StartupSequence, KeysDownLeaveForTheMenuOnceMouseButtonsNever) {
  g_first_run = true;
  di::InjectMouseButton(0, true, 0);
  di::InjectMouseButton(1, true, 0);
  EXPECT_EQ(Step(), 1);
  EXPECT_EQ(startup_menu_starts, 0) << "a mouse button is no key";
  EXPECT_EQ(startup_movie_state, STARTUP_MOVIES);
  di::InjectKey(di::DIK_A, true, 0);
  di::InjectKey(di::DIK_B, true, 0);
  di::InjectKey(di::DIK_C, true, 0);
  EXPECT_EQ(Step(), 0);
  EXPECT_EQ(startup_menu_starts, 1) << "three keys down start the menu once";
  EXPECT_EQ(menu_state.menu_mode, 1);
  EXPECT_TRUE(menu_state.no_game_running);
  EXPECT_EQ(startup_movie_state, 0);
}

TEST_F(StartupSequence, TheMagicModeActionEndsWithoutLoadingTheLevel) {
  g_first_run = true;
  dir_.Write("Graph/Levels/Level10/level10.klf", {0});
  platform::fs::InvalidateCache();
  di::InjectKey(di::DIK_LCONTROL, true, 0);
  EXPECT_EQ(Step(), 1);  // through 14 to the end in the same call
  EXPECT_EQ(startup_movie_state, 0);
  EXPECT_EQ(startup_menu_starts, 1);
  EXPECT_EQ(level_content.loads, 0);
  EXPECT_TRUE(first_frame_pending);
}

TEST_F(StartupSequence, ASkippedLastMovieLeadsToTheMenuAFinalLineBreakToTheMakerLogo) {
  g_first_run = true;
  g_skip_with = di::DIK_SPACE;
  Movie("a.avi");
  List("a.avi");  // no line break: the skipped movie's line is the last one read
  EXPECT_EQ(Step(), 1);
  EXPECT_EQ(startup_menu_starts, 1);
  EXPECT_EQ(startup_movie_state, 1);
  TearDown();
  SetUp();
  g_first_run = true;
  g_skip_with = di::DIK_SPACE;
  Movie("a.avi");
  List("a.avi\r\n");  // the empty last line clears the skip
  EXPECT_EQ(Step(), 1);
  EXPECT_EQ(startup_menu_starts, 0);
  EXPECT_EQ(startup_movie_state, STARTUP_MAKER_LOGO);
}

TEST_F(StartupSequence, ListLinesStayInMiscAndEmptyLinesPlayNothing) {
  dir_.Write("secret.avi", {1});
  Movie("ok.avi");
  List("\r\n..\\secret.avi\r\nok.avi\r\n\\secret.avi\r\nc:\\secret.avi\r\n\r\n");
  EXPECT_EQ(Step(), 1);
  ASSERT_EQ(g_played.size(), 1u);
  EXPECT_TRUE(platform::strings::EndsWithNoCase(g_played[0], "misc\\ok.avi")) << g_played[0];
}

TEST(StartupList, LinesAsTheSixtyFourCharacterBufferReadsThem) {
  auto split = [](const std::string& text) {
    std::vector<std::string> lines;
    KREPA_SplitStartupList(text.data(), text.size(),
                           [](const char* l, void* c) { static_cast<std::vector<std::string>*>(c)->push_back(l); }, &lines);
    return lines;
  };
  EXPECT_EQ(split("a\r\nb"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(split("a\n"), (std::vector<std::string>{"a", ""}));
  EXPECT_EQ(split(""), (std::vector<std::string>{""}));
  const std::string long_line(70, 'x');
  EXPECT_EQ(split(long_line + "\nnext"), (std::vector<std::string>{std::string(63, 'x')}));
  EXPECT_EQ(split(std::string(63, 'y') + "\nz"), (std::vector<std::string>{std::string(63, 'y'), "z"}));
}

}  // namespace
