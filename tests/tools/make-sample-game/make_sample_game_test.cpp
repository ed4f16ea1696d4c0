// The sample game directory's own files are written afresh, also when it lost its main
// archive; what the player keeps there (the settings, the save folders) stays, the game's
// cache of converted levels goes; a folder that is not a sample game directory is never
// touched.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

namespace stdfs = std::filesystem;

int Generate(const stdfs::path& out) {
  const std::string cmd = std::string("'") + ORV_BINARY_DIR + "/bin/make-sample-game' '" + out.string() +
                          "' /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf > /dev/null 2>&1";
  const int rc = std::system(cmd.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

TEST(MakeSampleGame, RewritesItsOwnFilesAndKeepsThePlayersAndOtherFolders) {
  if (!stdfs::exists("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")) GTEST_SKIP() << "no fixture font";
  orv_test::TempDir d;
  const stdfs::path game = d.path() / "sample-game";
  ASSERT_EQ(Generate(game), 0);
  ASSERT_TRUE(stdfs::exists(game / "data.pak"));
  // What a player leaves there, the game's level cache, and a stale file of the generator's.
  std::ofstream(game / "cfg.ini") << "[VIDEO]\nfull_screen=1\n";
  std::ofstream(game / "cfg_default.ini") << "changed";
  stdfs::create_directories(game / "Save" / "Cur0000");
  std::ofstream(game / "Save" / "Cur0000" / "player.sav") << "kept";
  stdfs::create_directories(game / "Game" / "LEVELS");
  std::ofstream(game / "misc" / "stale.txt") << "old";
  ASSERT_EQ(Generate(game), 0);
  EXPECT_EQ(d.Slurp("sample-game/cfg.ini"), "[VIDEO]\nfull_screen=1\n");
  EXPECT_EQ(d.Slurp("sample-game/Save/Cur0000/player.sav"), "kept");
  EXPECT_NE(d.Slurp("sample-game/cfg_default.ini"), "changed");
  EXPECT_FALSE(stdfs::exists(game / "Game"));
  EXPECT_FALSE(stdfs::exists(game / "misc" / "stale.txt"));
  // A sample game directory that lost its main archive is still one: it is written afresh.
  stdfs::remove(game / "data.pak");
  ASSERT_EQ(Generate(game), 0);
  EXPECT_TRUE(stdfs::exists(game / "data.pak"));

  const stdfs::path other = d.path() / "documents";
  stdfs::create_directories(other);
  std::ofstream(other / "letter.txt") << "keep me";
  EXPECT_EQ(Generate(other), 1);
  EXPECT_TRUE(stdfs::exists(other / "letter.txt"));
  EXPECT_FALSE(stdfs::exists(other / "data.pak"));
}

}  // namespace
