// Level entry: the first frame's resets and switches and the lighting the level files give
// it, the switch between editing and playing, the fades, the screen shake and the rumble volume.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/base/frame_times.h"
#include "app/base/game_clock.h"
#include "app/base/menu_values.h"
#include "app/base/player_record.h"
#include "game/characters/paths/paths.h"
#include "engine/render/atmosphere.h"
#include "game/characters/player/player_avatar.h"
#include "shell/core/frame_step.h"
#include "shell/core/level_entry.h"
#include "shell/core/screen_effects.h"
#include "game/characters/character_hooks.h"
#include "game/interface/interface_services.h"
#include "game/objects/lifecycle/object_lifecycle.h"
#include "game/objects/table/objects.h"
#include "game/objects/scripts/script.h"
#include "game/persistence/level_content.h"
#include "app/base/build_config.h"
#include "app/base/root_directory.h"
#include "app/files/lookup.h"
#include "engine/lights/lights.h"
#include "game/magic/particle_pool.h"
#include "game/persistence/level_file.h"
#include "platform/clock/clock.h"
#include "platform/fs/fs.h"
#include "platform/strings/strings.h"
#include "platform/window/msgbox.h"
#include "shell/core/krepa.h"
#include "tests/engine/lights/light_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

// Each test starts on a hand-driven clock with the entry switches, level content, loading bar and
// player back at their defaults, because KREPA_FirstFrame and the switch to play read these
// globals. A table test also calls SetUp and TearDown itself for each row, so both must stay
// repeatable within one test.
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
    // The saved-game test fills this array and TearDown leaves it alone, so it is cleared here
    // rather than carried into the next test.
    for (float& v : last_valid_position) v = 0;
    // The full reset keeps the player while a level loads, as start-up wires it.
    ORV_CHARACTERS_Hooks().level_loading = [] { return level_entry.level_loading; };
  }
  void TearDown() override {
    // A fresh hook table drops the level_loading lambda set in SetUp, which would otherwise go on
    // answering from this file's level_entry in later tests.
    ORV_CHARACTERS_Hooks() = CHARACTERS_HOOKS{};
    ORV_ATMOSPHERE_Reset();
    platform::clock::SetManualTime(false);
  }
};

TEST_F(LevelEntry, FirstFrameResetsTheLevelAndClosesTheLoadingScreen) {
  first_frame_pending = true;
  // The value 0.5 is a marker: it differs from the 0 that the reset gives, so the check below can
  // tell a reset from an untouched atmosphere.
  CurrentAtmosphere.fog_colour[0] = 0.5f;
  // The counter runs on from test to test in the same process, so only its growth by one can be
  // checked.
  const s32 entries = level_counter;
  EXPECT_EQ(KREPA_FirstFrame(), 2);
  EXPECT_FALSE(first_frame_pending);
  EXPECT_EQ(first_frame_state, 0);
  EXPECT_EQ(level_counter, entries + 1);
  EXPECT_FLOAT_EQ(CurrentAtmosphere.fog_colour[0], 0) << "the atmosphere is reset";
  EXPECT_EQ(loading_bar.level, -1) << "the loading screen closed";
}

TEST_F(LevelEntry, SwitchesOfTheLevelEntry) {
  // The booleans up to keep_atmosphere are the switches set before the entry; want_y and
  // atmosphere_kept are what it must leave. Every row has a target height of 77 and a start height
  // of 300, so the player's final y tells which source was used: 300 for the start position, 77
  // for the teleport, PLAYER_EYE_HEIGHT for a fast scene with neither, and 0 when the player is
  // not placed. The last row sets both start and teleport and expects 77.
  struct Case {
    const char* what;
    bool restoring, loading, fast, start, teleport, keep_atmosphere;
    float want_y;
    bool atmosphere_kept;
  } cases[] = {
      {"a restored level", true, false, false, false, false, false, 0, false},
      {"a loading level", false, true, false, false, false, false, 0, false},
      // The switch into play that follows (a full reset) resets the atmosphere in any case;
      // only a restored level, which does not switch, keeps it.
      {"a kept atmosphere stays once in a restored level", true, false, false, false, false, true, 0, true},
      {"a kept atmosphere is reset by the switch into play", false, true, false, false, false, true, 0, false},
      {"a fast scene with a start position", false, false, true, true, false, false, 300, false},
      {"a fast scene without one lifts the eyes", false, false, true, false, false, false, PLAYER_EYE_HEIGHT, false},
      {"a teleport wins", false, false, true, true, true, false, 77, false},
  };
  for (const Case& c : cases) {
    // The entry clears its own switches and changes the player and atmosphere, so each row needs a
    // fresh state. The framework has already called SetUp once and calls TearDown once more after
    // the loop.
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
  // Three different numbers keep the axes apart: the z checked below can be 3 only if it was taken
  // from the third element.
  last_valid_position[0] = 1, last_valid_position[1] = 2, last_valid_position[2] = 3;
  KREPA_FirstFrame();
  EXPECT_NEAR(ORV_TIME_Get(true), 123456, 1);
  EXPECT_FLOAT_EQ(FrameTime, 123456);
  EXPECT_FLOAT_EQ(player.pos[2], 3);
}

TEST_F(LevelEntry, TheFirstFrameLightsTheLevelItsFilesGave) {
  // The grid made here belongs to this function, so the global pointer must be put back before the
  // function returns, or it would point to freed memory.
  BKG_GRID* saved = active_background;
  std::unique_ptr<BKG_GRID> grid = lighttest::MakeFloor(2, 0xFF101010);
  active_background = grid.get();
  // The floor is made with 0xFF101010, so a change to C0C0C0 shows that the list was applied. The
  // list's top byte is 00, yet the vertex must end with FF there.
  level_content.pending_colours.assign(16, 0x00C0C0C0);
  HOLVA_InitLights();
  LIGHT_RECORD* lit = lighttest::AddStaticLight({50, -100, 50}, 10, 100, 1, {1, 1, 1});
  LIGHT_RECORD* out = lighttest::AddStaticLight({150, -100, 50}, 10, 100, 1, {1, 1, 1});
  lit->selected = out->selected = 1;
  out->extras = LIGHT_START_EXTINGUISHED;
  // The light holds a dynamic slot before the entry, so the -1 expected below proves that putting
  // it out also gives the slot back.
  out->dyn_slot = HOLVA_GetFreeDynLight();
  scene_light_sources[3].in_use = 1;
  KREPA_FirstFrame();
  EXPECT_TRUE(level_content.pending_colours.empty());
  EXPECT_EQ(BKG_Tile(grid.get(), 1, 1)->polys[0].v[2].color, 0xFFC0C0C0u) << "the lighting file's colours";
  EXPECT_EQ(lit->selected, 0);
  EXPECT_EQ(lit->status, 1);
  EXPECT_EQ(out->status, 0) << "a light marked to start extinguished goes out as play starts";
  EXPECT_EQ(out->dyn_slot, -1);
  EXPECT_EQ(scene_light_sources[3].in_use, 0) << "the light sources of the previous scene are forgotten";
  HOLVA_InitLights();
  HOLVA_FreeBackground(grid.get());
  active_background = saved;
}

TEST_F(LevelEntry, SwitchingBetweenEditingAndPlaying) {
  // The first three inputs choose the switch and the rest is the expected state. A negative life
  // means that the life is not compared. The value of inits is 2 when both handlers of the
  // object's script run once, and 0 when editing starts and neither may run.
  struct Case {
    const char* what;
    int edit;
    bool game_configuration, loading;
    bool edit_mode, play_mode, held;
    float life;
    s32 inits;  // the ON INIT and ON INITEND the level's object hears
  } const cases[] = {
      {"play", 0, true, false, false, false, false, 100, 2},
      {"edit, game configuration: never the editing mode", 1, true, false, false, true, true, 100, 0},
      {"edit, editing configuration without a window", 1, false, false, false, true, true, -1, 0},  // the preset hero
      {"play while a level loads: the player is left alone", 0, true, true, false, false, false, 42, 2},
  };
  ORV_INTERACTIVE_Init(10);
  IO_RECORD* hidden = ORV_INTERACTIVE_AllocIO(1);
  // Both handlers add to the same global variable, so one number shows whether the pair ran: 1
  // would mean that one of them was missed or that only one was sent.
  const std::string text = "ON INIT {\n ++ #inits\n ACCEPT\n}\nON INITEND {\n ++ #inits\n ACCEPT\n}\n";
  ORV_SCRIPT_FromBytes(&hidden->class_script, text.data(), static_cast<s32>(text.size()));
  const float origin[3] = {100, -50, 200};
  PATH_ZONE* zone = ORV_PATHS_Create("zone", origin);
  zone->pathways = static_cast<PATHWAY*>(std::calloc(1, sizeof(PATHWAY)));  // one point, at the origin
  zone->pathway_count = 1;
  ORV_PATHS_Append(zone);
  for (const Case& c : cases) {
    zone->bounds_low[0] = zone->bounds_high[0] = 999;  // stale: the editor moved the zone
    player.jump_state = 2;
    ORV_SCRIPT_SetLong(&script_globals, &script_global_count, "#inits", 0);
    // Editing rows start from a used-up object and playing rows from a hidden one, so that both
    // states are seen to return to the scene.
    hidden->presence = c.edit ? IO_USED_UP : IO_HIDDEN;
    KREPA_SetBuildConfiguration(c.game_configuration);
    level_entry.level_loading = c.loading;
    // The flag starts true in every row while every row expects false, so the switch itself has to
    // clear it.
    frame_step.edit_mode = true;
    // A life of 42 is neither the 100 of a reset player nor a default, so the row with a loading
    // level can show that the full reset passed the player by.
    player.life = 42;
    // An editing row leaves the clock held; releasing it here makes the held state checked below
    // the work of this row's switch alone.
    ORV_TIME_Resume();
    particles[5].exist = 1;
    live_particles = 1;
    KREPA_SwitchPlayMode(c.edit, 1);
    EXPECT_EQ(frame_step.edit_mode, c.edit_mode) << c.what;
    EXPECT_EQ(frame_step.editor_play_mode, c.play_mode) << c.what;
    EXPECT_EQ(GameClock.held != 0, c.held) << c.what;
    if (c.life >= 0) {
      EXPECT_FLOAT_EQ(player.life, c.life) << c.what;
    }
    EXPECT_EQ(live_particles, 0) << c.what << ": the world is reset";
    EXPECT_EQ(hidden->presence, IO_IN_SCENE) << c.what << ": hidden and used-up objects are shown again";
    EXPECT_EQ(ORV_SCRIPT_GetLong(script_globals, script_global_count, "#inits"), c.inits)
        << c.what << ": play starts with the objects' init events";
    // In a playing row the bounds stay at the stale 999, so the left side is false, as is c.edit
    // != 0. In an editing row they are worked out again from the zone's single zeroed point at its
    // origin, whose x is 100, so low and high are both 100.
    EXPECT_EQ(zone->bounds_low[0] == 100 && zone->bounds_high[0] == 100, c.edit != 0)
        << c.what << ": editing recomputes the paths' bounds";
    EXPECT_EQ(player.jump_state, 0) << c.what << ": the player stands";
  }
  ORV_PATHS_FreeAll();
  ORV_INTERACTIVE_FreeAll();
  KREPA_SetBuildConfiguration(true);
  ORV_TIME_Resume();
  frame_step.editor_play_mode = false;
  EXPECT_EQ(KREPA_SendGameReady(), 1) << "no object refuses";
}

// A new game whose level files are missing or damaged, or whose scene cannot be had: a box
// names the file, nothing of the level shown before is replaced, no first frame runs on it
// again, no fast scene is written, and the main menu is back.
TEST_F(LevelEntry, ANewGameWhoseLevelCannotBeReadNamesTheFileAndBringsTheMenuBack) {
  LEVEL_DATA level;
  level.user = "orv";
  const std::vector<u8> klf = KLF_Write(level);
  // Works on a copy, so the plain level written to klf above keeps having no scene.
  auto with_scene = [&](const char* scene_path) {
    LEVEL_DATA l = level;
    l.has_scene = true;
    l.scene_path = scene_path;
    const std::vector<u8> b = KLF_Write(l);
    return std::string(b.begin(), b.end());
  };
  // The three strings are file contents, not paths. A bad scene path is expected to be reported
  // against the level file, since that is where the path is stored.
  struct Case {
    const char* what;
    std::string klf, llf, scn;  // empty: no such file
    const char* named;
  } cases[] = {
      {"no level file", "", "", "", "LEVEL1.KLF"},
      {"a damaged level file", "not a level file at all", "", "", "LEVEL1.KLF"},
      {"a damaged lighting file", std::string(klf.begin(), klf.end()), "not lights", "", "LEVEL1.LLF"},
      {"a damaged scene file", with_scene("Graph\\Levels\\Level1\\"), "", "not a scene", "LEVEL1.SCN"},
      {"a scene path out of the game", with_scene("..\\..\\Elsewhere\\"), "", "", "LEVEL1.KLF"},
      {"a scene path to no scene", with_scene("Graph\\Levels\\Nowhere\\"), "", "", "LEVEL1.KLF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    orv_test::TempDir game;
    if (!c.klf.empty()) game.Put("graph/levels/level1/level1.klf", c.klf);
    if (!c.llf.empty()) game.Put("graph/levels/level1/level1.llf", c.llf);
    if (!c.scn.empty()) game.Put("graph/levels/level1/level1.scn", c.scn);
    platform::fs::SetGameDirectory(game.path().string());
    // Every row has its own temporary folder, so cached listings and lookups of the previous row
    // must go before the root is worked out and the level is loaded.
    platform::fs::InvalidateCache();
    PAK_ResetLookup();
    KREPA_RootDirectory = platform::strings::UpperAscii(platform::fs::CurrentDirectoryGamePath());
    std::vector<platform::window::MessageBoxRequest> boxes;
    // The hook answers in place of a real box, which would wait for a user. It refers to the local
    // list, so it is removed right after the load, before the ASSERT that could leave the function
    // early.
    platform::window::SetMessageBoxHook([&](const platform::window::MessageBoxRequest& b) {
      boxes.push_back(b);
      return platform::window::IDOK;
    });
    // The 4 stands for an earlier level; it must still be 4 after the refusal, showing that the
    // count of loads did not move.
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
    EXPECT_FALSE(std::filesystem::exists(game.path() / "Game")) << "a fast scene was written";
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
  // Half a unit of 1000 has passed, so the cover is 1 - 0.0005 = 0.9995, within the tolerance. A
  // negative result means that there is nothing to draw.
  EXPECT_NEAR(KREPA_FadeCover(1000.5f), 1.0f, 1e-3) << "fully covered as it starts";
  EXPECT_FLOAT_EQ(KREPA_FadeCover(1500), 0.5f);
  EXPECT_LT(KREPA_FadeCover(2001), 0);
  EXPECT_EQ(screen_fade.direction, 0) << "a fade-in ends";
  // The fade-in has just set the direction to 0, so it has to be set again; start and duration are
  // still 1000. At 1500 a fade-out has reached 500 / 1000 = 0.5, and at 5000 it is limited to 1.
  screen_fade.direction = -1;
  EXPECT_FLOAT_EQ(KREPA_FadeCover(1500), 0.5f);
  EXPECT_FLOAT_EQ(KREPA_FadeCover(5000), 1.0f) << "a fade-out stays covered";
  EXPECT_EQ(screen_fade.direction, -1);
  screen_fade = SCREEN_FADE{};
}

TEST(ScreenShake, ShakesAddUpWithinTheirLimits) {
  FrameTime = 100;
  screen_shake = SCREEN_SHAKE{};
  // With a last argument of 1, intensities and durations add up (100 + 100, 1000 + 1000) while the
  // frequency becomes the mean, (10 + 20) / 2 = 15.
  KREPA_AddScreenShake(100, 1000, 10, 1);
  KREPA_AddScreenShake(100, 1000, 20, 1);
  EXPECT_FLOAT_EQ(screen_shake.intensity, 200);
  EXPECT_EQ(screen_shake.duration, 2000);
  EXPECT_FLOAT_EQ(screen_shake.frequency, 15);
  screen_shake = SCREEN_SHAKE{};
  // With a last argument of 0 the plain sums would be 300 and 2000; the results expected are the
  // two limits.
  KREPA_AddScreenShake(150, 1000, 10, 0);
  KREPA_AddScreenShake(150, 1000, 10, 0);
  EXPECT_FLOAT_EQ(screen_shake.intensity, SHAKE_MAX_INTENSITY);
  EXPECT_EQ(screen_shake.duration, SHAKE_MAX_DURATION);
  // The shakes were added at time 100, so exactly the full duration has passed here: the end
  // itself already counts as over.
  FrameTime = 100 + SHAKE_MAX_DURATION;
  KREPA_ApplyScreenShake();
  EXPECT_FLOAT_EQ(screen_shake.intensity, 0) << "ends at its duration";
  screen_shake = SCREEN_SHAKE{};
  FrameTime = 0;
  // The inputs include a negative and a very large intensity, since the volume must stay within 0
  // to 1 for both.
  for (float i : {-1.0f, 0.0f, 1.0f, 2.0f, 220.0f}) {
    const float v = KREPA_RumbleVolume(i);
    EXPECT_GE(v, 0.0f) << i;
    EXPECT_LE(v, 1.0f) << i;
  }
  EXPECT_FLOAT_EQ(KREPA_RumbleVolume(1), 0.5f);
}

}  // namespace
