// Level1 of a copy of the sample game, as the game runs it headless: its archives mounted,
// every hook table filled, the system meshes and the player's object made, the clock manual,
// ready for a new game (KREPA_StartNewGame). The copy goes with the test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/base/build_config.h"
#include "app/base/config_values.h"
#include "app/base/game_clock.h"
#include "app/base/menu_values.h"
#include "app/base/root_directory.h"
#include "app/files/lookup.h"
#include "app/textures/texture.h"
#include "engine/animation/animation.h"
#include "engine/lights/lights.h"
#include "engine/navigation/path_queue.h"
#include "game/characters/inventory/inventory.h"
#include "game/characters/player/player.h"
#include "game/characters/player/player_avatar.h"
#include "game/objects/lifecycle/object_creation.h"
#include "game/objects/lifecycle/object_lifecycle.h"
#include "game/objects/table/objects.h"
#include "game/objects/scripts/script_timers.h"
#include "game/persistence/level_change.h"
#include "game/persistence/level_content.h"
#include "platform/clock/clock.h"
#include "platform/fs/fs.h"
#include "platform/random/random.h"
#include "platform/strings/strings.h"
#include "shell/core/hook_tables.h"
#include "shell/core/startup.h"
#include "shell/core/system_meshes.h"
#include "shell/core/system_textures.h"
#include "tests/support/temp_dir.h"
#include "tests/support/sample_game.h"

namespace stdfs = std::filesystem;

class Level1Game : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::clock::SetManualTime(true);
    // The random choices of the play (the fights' blows, the cuts' throws) as in a process of
    // its own, whatever the tests before drew.
    platform::random::Seed(1);
    saved_config_ = g_config;
    g_config = nullptr;
    KREPA_DeleteAllTextures();  // an empty texture list, as at the program's start
    saved_dir_ = platform::fs::GameDirectory();
    saved_root_ = KREPA_RootDirectory;
    orv_test::CopySampleGame(dir_.path());
    platform::fs::SetGameDirectory(dir_.path().string());
    platform::fs::InvalidateCache();
    KREPA_RootDirectory = platform::strings::UpperAscii(platform::fs::CurrentDirectoryGamePath());
    PAK_ResetLookup();
    ASSERT_TRUE(KREPA_MountArchives());
    KREPA_SetBuildConfiguration(true);
    KREPA_FillHookTables();
    HOLVA_InitLights();
    KREPA_LoadSystemMeshes();
    ORV_TIMER_InitTable(100);
    ORV_PLAYER_CreateObject();
    current_save_folder = 1;
    menu_state = MENU_STATE{};
  }
  void TearDown() override {
    HOLVA_PathQueueStop();
    ORV_LEVELFILE_ClearLevel(0);
    if (IO_RECORD* self = ORV_INTERACTIVE_Get(0)) {
      self->mesh = nullptr;  // the shared body stays with the player's code
      ORV_INTERACTIVE_ReleaseIO(self);
    }
    HOLVA_FreeAllAnimations();
    ORV_INTERACTIVE_FreeSharedModels();
    // The texture list goes with the copy of the game: its entries name the copy's files, which
    // go with the test, and a later test's level would find them by name and reload nothing.
    KREPA_DeleteAllTextures();
    KREPA_RootDirectory = saved_root_;
    PAK_ResetLookup();
    platform::fs::SetGameDirectory(saved_dir_);
    g_config = saved_config_;
    menu_state = MENU_STATE{};
    platform::clock::SetManualTime(false);
  }
  orv_test::TempDir dir_{"orv_level1_game"};

 private:
  CONFIG_VALUES* saved_config_ = nullptr;
  std::string saved_dir_, saved_root_;
};

