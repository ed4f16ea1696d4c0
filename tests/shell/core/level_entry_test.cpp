// Level entry: the first frame's resets and switches, the fades, the screen shake, the rumble
// volume and the light flares.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/base/frame_times.h"
#include "app/base/game_clock.h"
#include "engine/scene/render/atmosphere.h"
#include "shell/core/frame_services.h"
#include "shell/core/frame_step.h"
#include "shell/core/level_entry.h"
#include "shell/core/screen_effects.h"
#include "game/characters/character_services.h"
#include "game/interface/interface_services.h"
#include "game/persistence/level_content.h"
#include "app/base/root_directory.h"
#include "app/files/lookup.h"
#include "game/menus/menu_services.h"
#include "game/persistence/level_file.h"
#include "platform/clock/clock.h"
#include "platform/fs/fs.h"
#include "platform/strings/strings.h"
#include "platform/window/msgbox.h"
#include "tests/support/temp_dir.h"

namespace {

class LevelEntry : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::clock::SetManualTime(true);
    ORV_TIME_Reset();
    level_entry = LEVEL_ENTRY_SWITCHES{};
    level_content = LEVEL_CONTENT{};
    loading_bar = LOADING_BAR{};
    player = PLAYER_STATE{};
    keep_atmosphere = false;
    for (float& v : last_valid_position) v = 0;
  }
  void TearDown() override {
    ORV_ATMOSPHERE_Reset();
    platform::clock::SetManualTime(false);
  }
};

TEST_F(LevelEntry, FirstFrameResetsTheLevelAndClosesTheLoadingScreen) {
  first_frame_pending = true;
  CurrentAtmosphere.fog_colour[0] = 0.5f;
  const s32 entries = level_counter;
  EXPECT_EQ(KREPA_FirstFrame(), 2);
  EXPECT_FALSE(first_frame_pending);
  EXPECT_EQ(first_frame_state, 0);
  EXPECT_EQ(level_counter, entries + 1);
  EXPECT_FLOAT_EQ(CurrentAtmosphere.fog_colour[0], 0) << "the atmosphere is reset";
  EXPECT_EQ(loading_bar.level, -1) << "the loading screen closed";
}

TEST_F(LevelEntry, SwitchesOfTheLevelEntry) {
  struct Case {
    const char* what;
    bool restoring, loading, fast, start, teleport, keep_atmosphere;
    float want_y;
    bool atmosphere_kept;
  } cases[] = {
      {"a restored level", true, false, false, false, false, false, 0, false},
      {"a loading level", false, true, false, false, false, false, 0, false},
      {"a kept atmosphere stays once", false, true, false, false, false, true, 0, true},
      {"a fast scene with a start position", false, false, true, true, false, false, 300, false},
      {"a fast scene without one lifts the eyes", false, false, true, false, false, false, PLAYER_EYE_HEIGHT, false},
      {"a teleport wins", false, false, true, true, true, false, 77, false},
  };
  for (const Case& c : cases) {
    SetUp();
    level_entry.restoring_saved_level = c.restoring;
    level_entry.level_loading = c.loading;
    level_entry.has_fast_scene = c.fast;
    level_entry.gave_start_position = c.start;
    level_entry.teleport_to_target = c.teleport;
    level_entry.target_pos[1] = 77;
    level_content.start_pos[1] = 300;
    keep_atmosphere = c.keep_atmosphere;
    CurrentAtmosphere.fog_colour[0] = 0.5f;
    KREPA_FirstFrame();
    EXPECT_EQ(CurrentAtmosphere.fog_colour[0] == 0.5f, c.atmosphere_kept) << c.what;
    EXPECT_FALSE(keep_atmosphere) << c.what << ": the keep switch holds for one entry";
    EXPECT_FLOAT_EQ(player.pos[1], c.want_y) << c.what;
    EXPECT_FALSE(level_entry.restoring_saved_level || level_entry.level_loading || level_entry.has_fast_scene ||
                 level_entry.teleport_to_target)
        << c.what << ": the switches are cleared";
    TearDown();
  }
}

// No background: there is no floor under the player.
TEST_F(LevelEntry, ASavedGameSetsItsTimeAndNoFloorGoesBackToTheLastValidPosition) {
  level_entry.saved_game_loaded = true;
  level_entry.saved_game_time = 123456;
  last_valid_position[0] = 1, last_valid_position[1] = 2, last_valid_position[2] = 3;
  KREPA_FirstFrame();
  EXPECT_NEAR(ORV_TIME_Get(true), 123456, 1);
  EXPECT_FLOAT_EQ(FrameTime, 123456);
  EXPECT_FLOAT_EQ(player.pos[2], 3);
}

// A new game whose level files are missing or damaged: a box names the file, nothing of the
// level shown before is replaced, no first frame runs on it again, and the main menu is back.
TEST_F(LevelEntry, ANewGameWhoseLevelCannotBeReadNamesTheFileAndBringsTheMenuBack) {
  LEVEL_DATA level;
  level.user = "orv";
  const std::vector<u8> klf = KLF_Write(level);
  struct Case {
    const char* what;
    std::string klf, llf;  // empty: no such file
    const char* named;
  } cases[] = {
      {"no level file", "", "", "LEVEL1.KLF"},
      {"a damaged level file", "not a level file at all", "", "LEVEL1.KLF"},
      {"a damaged lighting file", std::string(klf.begin(), klf.end()), "not lights", "LEVEL1.LLF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    orv_test::TempDir game;
    if (!c.klf.empty()) game.Put("graph/levels/level1/level1.klf", c.klf);
    if (!c.llf.empty()) game.Put("graph/levels/level1/level1.llf", c.llf);
    platform::fs::SetGameDirectory(game.path().string());
    platform::fs::InvalidateCache();
    PAK_ResetLookup();
    KREPA_RootDirectory = platform::strings::UpperAscii(platform::fs::CurrentDirectoryGamePath());
    std::vector<platform::window::MessageBoxRequest> boxes;
    platform::window::SetMessageBoxHook([&](const platform::window::MessageBoxRequest& b) {
      boxes.push_back(b);
      return platform::window::IDOK;
    });
    level_content.loads = 4;  // the level shown before
    first_frame_pending = false;
    menu_state = MENU_STATE{};
    menu_state.no_game_running = true;
    menu_state.new_game_request = true;
    EXPECT_EQ(KREPA_LoadFirstLevel(), -1);
    platform::window::SetMessageBoxHook(nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(platform::strings::UpperAscii(boxes[0].text).find(c.named), std::string::npos) << boxes[0].text;
    EXPECT_EQ(boxes[0].caption, "Orv Doltrin - Error");
    EXPECT_EQ(level_content.loads, 4);
    EXPECT_FALSE(first_frame_pending);
    EXPECT_FALSE(level_entry.level_loading);
    EXPECT_EQ(menu_state.menu_mode, 1);
    EXPECT_TRUE(menu_state.no_game_running);
    EXPECT_FALSE(menu_state.new_game_request);
  }
  KREPA_RootDirectory.clear();
  PAK_ResetLookup();
}

TEST(ScreenFade, FullAtTheStartHalfAtHalfTimeThenEnds) {
  screen_fade = SCREEN_FADE{};
  screen_fade.direction = 1;
  screen_fade.duration = 1000;
  screen_fade.start = 1000;
  EXPECT_LT(KREPA_FadeCover(1000), 0) << "nothing at elapsed 0";
  EXPECT_NEAR(KREPA_FadeCover(1000.5f), 1.0f, 1e-3) << "fully covered as it starts";
  EXPECT_FLOAT_EQ(KREPA_FadeCover(1500), 0.5f);
  EXPECT_LT(KREPA_FadeCover(2001), 0);
  EXPECT_EQ(screen_fade.direction, 0) << "a fade-in ends";
  screen_fade.direction = -1;
  EXPECT_FLOAT_EQ(KREPA_FadeCover(1500), 0.5f);
  EXPECT_FLOAT_EQ(KREPA_FadeCover(5000), 1.0f) << "a fade-out stays covered";
  EXPECT_EQ(screen_fade.direction, -1);
  screen_fade = SCREEN_FADE{};
}

TEST(ScreenShake, ShakesAddUpWithinTheirLimits) {
  FrameTime = 100;
  screen_shake = SCREEN_SHAKE{};
  KREPA_AddScreenShake(100, 1000, 10, 1);
  KREPA_AddScreenShake(100, 1000, 20, 1);
  EXPECT_FLOAT_EQ(screen_shake.intensity, 200);
  EXPECT_EQ(screen_shake.duration, 2000);
  EXPECT_FLOAT_EQ(screen_shake.frequency, 15);
  screen_shake = SCREEN_SHAKE{};
  KREPA_AddScreenShake(150, 1000, 10, 0);
  KREPA_AddScreenShake(150, 1000, 10, 0);
  EXPECT_FLOAT_EQ(screen_shake.intensity, SHAKE_MAX_INTENSITY);
  EXPECT_EQ(screen_shake.duration, SHAKE_MAX_DURATION);
  FrameTime = 100 + SHAKE_MAX_DURATION;
  KREPA_ApplyScreenShake();
  EXPECT_FLOAT_EQ(screen_shake.intensity, 0) << "ends at its duration";
  screen_shake = SCREEN_SHAKE{};
  FrameTime = 0;
  for (float i : {-1.0f, 0.0f, 1.0f, 2.0f, 220.0f}) {
    const float v = KREPA_RumbleVolume(i);
    EXPECT_GE(v, 0.0f) << i;
    EXPECT_LE(v, 1.0f) << i;
  }
  EXPECT_FLOAT_EQ(KREPA_RumbleVolume(1), 0.5f);
}

TEST(LightFlares, FadeInOverAFifthOfASecondOutThreeTimesAsFast) {
  const float step = 1 * 0.004f;  // 1 ms frames
  float f = 0;
  int ms = 0;
  while (f < FLARE_MAX_INTENSITY && ms < 1000) f = KREPA_StepFlare(f, true, step), ++ms;
  EXPECT_NEAR(ms, 200, 1);
  EXPECT_FLOAT_EQ(KREPA_StepFlare(f, true, step), FLARE_MAX_INTENSITY) << "held at 0.8";
  ms = 0;
  while (f > 0 && ms < 1000) f = KREPA_StepFlare(f, false, step), ++ms;
  EXPECT_NEAR(ms, 67, 1);
  EXPECT_FLOAT_EQ(f, 0);
}

}  // namespace
