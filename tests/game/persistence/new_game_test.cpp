// A new game's reset: the player's attributes and objects, and the working save folder emptied
// only when it lies below the game's save root.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/base/root_directory.h"
#include "app/sys/paths.h"
#include "game/characters/player/player.h"
#include "game/characters/player/torch.h"
#include "game/persistence/level_change.h"
#include "game/persistence/new_game.h"
#include "platform/fs/fs.h"
#include "platform/strings/strings.h"
#include "tests/game/objects/objects_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

namespace stdfs = std::filesystem;

// Runs the new-game reset and the save-root test against a temporary game directory. The game
// directory, the root string and the save suffix are process-wide, so SetUp keeps the first two
// before redirecting them and TearDown puts them back. The order in SetUp matters: the root is
// derived from the game directory, which must therefore be set first. The tests then choose a save
// root through the suffix and compare the answer, or the real disk, with what is expected.
class NewGame : public ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    saved_dir_ = platform::fs::GameDirectory();
    saved_root_ = KREPA_RootDirectory;
    platform::fs::SetGameDirectory(dir_.path().string());
    KREPA_RootDirectory = PathStandardize(platform::fs::CurrentDirectoryGamePath());
    // Dropped once the directory has changed, so that no lookup made under the previous one
    // answers for the new one.
    platform::fs::InvalidateCache();
    current_save_folder = 1;
    save_folder_suffix[0] = 0;
  }
  void TearDown() override {
    // The suffix is a global and keeps the last value a test gave it, which would move the save
    // root of the next.
    save_folder_suffix[0] = 0;
    KREPA_RootDirectory = saved_root_;
    platform::fs::SetGameDirectory(saved_dir_);
    platform::fs::InvalidateCache();
    ObjectsTest::TearDown();
  }
  void Suffix(const char* s) { platform::strings::CopyBounded(save_folder_suffix, sizeof save_folder_suffix, s); }
  orv_test::TempDir dir_{"orv_new_game"};
  std::string saved_dir_, saved_root_;
};

TEST_F(NewGame, TheWorkingSaveFolderStartsEmptyAndTheObjectsGo) {
  dir_.Put("Save/Cur0001/Gsave.sav", "an old game");
  // Slot 0 is the player's, which the reset keeps; the box made next must go, so the count falls
  // to 1.
  ORV_INTERACTIVE_AllocIO(0);
  IO_RECORD* box = Make("graph\\obj3d\\interactive\\fix_inter\\box\\box.teo", 1, IO_FIX);
  ASSERT_NE(box, nullptr);
  player.level = 5;
  player.experience = 9000;
  ORV_PLAYER_NewGameReset();
  EXPECT_TRUE(stdfs::is_directory(dir_ / "Save/Cur0001"));
  EXPECT_FALSE(stdfs::exists(dir_ / "Save/Cur0001/Gsave.sav"));
  EXPECT_EQ(interactive_table.count, 1) << "only the player stays";
  EXPECT_NE(ORV_INTERACTIVE_Get(0), nullptr);
  EXPECT_EQ(player.level, 0);
  EXPECT_EQ(player.experience, 0);
  EXPECT_EQ(player_torch, nullptr);
}

// A suffix that steps out of the save root names another folder: it is neither deleted nor
// made.
TEST_F(NewGame, AFolderOutsideTheSaveRootIsLeftAlone) {
  // With folder number 1, the suffix turns "Save" into "Save\..\Graph\Cur0001\", which resolves to
  // this existing folder. A reset that emptied the path unchecked would delete keep.txt.
  dir_.Put("Graph/Cur0001/keep.txt", "the game's own data");
  Suffix("\\..\\Graph");
  ORV_PLAYER_NewGameReset();
  EXPECT_TRUE(stdfs::exists(dir_ / "Graph/Cur0001/keep.txt"));
}

TEST_F(NewGame, WhatLiesInTheSaveRoot) {
  const std::string root = KREPA_RootDirectory;
  const struct {
    const char* what;
    const char* suffix;
    std::string folder;
    bool inside;
  } cases[] = {
      {"the running game's folder", "", root + "Save\\Cur0000\\", true},
      {"with a suffix", "_x", root + "Save_x\\Cur0003\\", true},
      {"an empty path", "", "", false},
      {"the save root itself", "", root + "Save\\", false},
      {"a parent step in the suffix", "\\..\\Graph", root + "Save\\..\\Graph\\Cur0000\\", false},
      {"a parent step below the root", "", root + "Save\\Cur0000\\..\\..\\", false},
      {"another game's save root", "", "\\ELSEWHERE\\Save\\Cur0000\\", false},
      {"the game directory", "", root, false},
  };
  for (const auto& c : cases) {
    // Set before the question, since the root compared against depends on the current suffix:
    // "Save_x\Cur0003\" is inside only under "_x". A matching beginning is not enough either, as a
    // parent step is refused even where the suffix itself supplies it.
    Suffix(c.suffix);
    EXPECT_EQ(ORV_CHANGELEVEL_InSaveRoot(c.folder), c.inside) << c.what;
  }
}

}  // namespace
