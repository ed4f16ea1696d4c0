// The start-up sequence step by step on a manual clock, with injected keys and a stand-in
// movie player that records what it was asked to play.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/base/config_values.h"
#include "app/base/game_clock.h"
#include "app/base/menu_values.h"
#include "app/base/root_directory.h"
#include "app/files/lookup.h"
#include "app/input/devices.h"
#include "app/input/input_object.h"
#include "app/movie/movie_player.h"
#include "shell/core/level_entry.h"
#include "shell/core/startup_videos.h"
#include "game/interface/logos.h"
#include "game/menus/menu_config.h"
#include "game/persistence/level_content.h"
#include "game/persistence/level_file.h"
#include "platform/clock/clock.h"
#include "platform/dinput/dik.h"
#include "platform/dinput/input_feed.h"
#include "platform/base/log.h"
#include "platform/fs/fs.h"
#include "platform/strings/strings.h"
#include "tests/app/files/archive_fixture.h"
#include "tests/app/input/input_fixture.h"

namespace di = platform::dinput;

namespace {

std::vector<std::string> g_played;
// The stand-in player: records the file; when g_skip_with is set, that key is "pressed during
// the movie" and skips it when it is a key that skips, as the real player's poll finds it.
int g_skip_with = -1;
bool FakePlay(HWND, const char* path) {
  g_played.push_back(path);
  if (g_skip_with >= 0 && direct_input) {
    for (s32& c : direct_input->key_counters) c = 0;
    direct_input->key_counters[g_skip_with] = 1;
    if (ORV_VIDEO_SkipKeyDown(KREPA_StartupKeysMaySkip())) ORV_VIDEO_Skipped = 1;
    direct_input->ClearState();
  }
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
    // The sequence over and no menu asked for: the played tests of this program start from
    // there.
    startup_movie_state = 0;
    startup_stage_timer = 0;
    menu_state = MENU_STATE{};
    g_first_run = false;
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
  // The start-up level's file, empty but readable.
  void StartUpLevel() {
    LEVEL_DATA level;
    level.user = "orv";
    dir_.Write("Graph/Levels/Level10/level10.klf", KLF_Write(level));
    platform::fs::InvalidateCache();
  }
  // A sequence begun afresh for one case, the start-up level there, the first run done or not.
  void Afresh(bool seen) {
    TearDown();
    SetUp();
    StartUpLevel();
    g_first_run = seen;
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
  StartUpLevel();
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

// A skip loads the start-up level at once and opens the main menu over it (a menu over no
// level would show a black window): any key once the first run is done, only Escape, Space
// and Enter on the first start; mouse buttons never.
TEST_F(StartupSequence, AKeySkipsToTheStartUpLevelWithTheMenuOverIt) {
  const struct {
    const char* what;
    bool seen;                 // the first run is done
    std::vector<int> keys;     // held at the logo
    bool skips;
  } cases[] = {
      {"the first start, a letter", false, {di::DIK_A}, false},
      {"the first start, Escape", false, {di::DIK_ESCAPE}, true},
      {"the first start, Space", false, {di::DIK_SPACE}, true},
      {"the first start, Enter", false, {di::DIK_RETURN}, true},
      {"a later start, three letters", true, {di::DIK_A, di::DIK_B, di::DIK_C}, true},
      {"a later start, the magic-mode key", true, {di::DIK_LCONTROL}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Afresh(c.seen);
    di::InjectMouseButton(0, true, 0);
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(startup_movie_state, STARTUP_MOVIES) << "a mouse button is no key";
    for (int k : c.keys) di::InjectKey(k, true, 0);
    EXPECT_EQ(Step(), 1);
    if (!c.skips) {
      EXPECT_EQ(startup_movie_state, STARTUP_MOVIES);
      EXPECT_EQ(level_content.loads, 0);
      continue;
    }
    EXPECT_EQ(startup_movie_state, 0);
    EXPECT_EQ(level_content.loads, 1) << "the start-up level";
    EXPECT_EQ(startup_menu_starts, 1) << "the menu starts once";
    EXPECT_EQ(menu_state.menu_mode, 1);
    EXPECT_TRUE(menu_state.no_game_running);
    EXPECT_TRUE(g_first_run) << "the sequence counts as seen";
    EXPECT_EQ(Step(), 0) << "over";
  }
}

// A movie is skipped as the logos are. A skipped movie whose line is the last one read leads
// to the start-up level and the menu; after a final line break the empty line clears the skip
// and the maker's logo follows. On the first start only Escape, Space and Enter skip it.
TEST_F(StartupSequence, ASkippedLastMovieLeadsToTheLevelAndMenuAFinalLineBreakToTheMakerLogo) {
  const struct {
    const char* what;
    bool seen;
    int key;
    const char* list;
    s32 state;  // after the movies' step
  } cases[] = {
      {"last line, a later start", true, di::DIK_A, "a.avi", STARTUP_LEVEL_LOAD},
      {"last line, the first start, Space", false, di::DIK_SPACE, "a.avi", STARTUP_LEVEL_LOAD},
      {"last line, the first start, a letter", false, di::DIK_A, "a.avi", STARTUP_MAKER_LOGO},
      {"a final line break", true, di::DIK_A, "a.avi\r\n", STARTUP_MAKER_LOGO},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Afresh(c.seen);
    g_skip_with = c.key;
    Movie("a.avi");
    List(c.list);
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(startup_movie_state, c.state);
    EXPECT_EQ(startup_menu_starts, 0);
    if (c.state != STARTUP_LEVEL_LOAD) continue;
    g_skip_with = -1;
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(level_content.loads, 1);
    EXPECT_EQ(startup_menu_starts, 1);
    EXPECT_EQ(menu_state.menu_mode, 1);
    EXPECT_EQ(startup_movie_state, 0);
  }
}

// Each refused line (out of misc, or no file there) is named in the log; empty lines are not.
TEST_F(StartupSequence, ListLinesStayInMiscAndEmptyLinesPlayNothing) {
  dir_.Write("secret.avi", {1});
  Movie("ok.avi");
  List("\r\n..\\secret.avi\r\nok.avi\r\n\\secret.avi\r\nc:\\secret.avi\r\nnone.avi\r\n\r\n");
  std::vector<std::string> lines;
  plog::SetSink([&](plog::Level level, std::string_view text) {
    if (level >= plog::Level::Info) lines.emplace_back(text);
  });
  EXPECT_EQ(Step(), 1);
  plog::SetSink(nullptr);
  ASSERT_EQ(g_played.size(), 1u);
  EXPECT_TRUE(platform::strings::EndsWithNoCase(g_played[0], "misc\\ok.avi")) << g_played[0];
  ASSERT_EQ(lines.size(), 4u);
  const char* const refused[] = {"..\\secret.avi", "\\secret.avi", "c:\\secret.avi", "none.avi"};
  for (size_t i = 0; i < lines.size(); ++i)
    EXPECT_NE(lines[i].find("\"" + std::string(refused[i]) + "\" of misc\\startupvids.txt is refused: "),
              std::string::npos)
        << lines[i];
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
