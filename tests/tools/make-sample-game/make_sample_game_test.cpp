// The sample game directory is written afresh: what a game run left there goes (also when it
// lost its main archive), and a folder that is not a sample game directory is never cleared.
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

TEST(MakeSampleGame, RewritesItsDirectoryAfreshAndLeavesOtherFoldersAlone) {
  if (!stdfs::exists("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")) GTEST_SKIP() << "no fixture font";
  orv_test::TempDir d;
  const stdfs::path game = d.path() / "sample-game";
  ASSERT_EQ(Generate(game), 0);
  ASSERT_TRUE(stdfs::exists(game / "data.pak"));
  // What a game run leaves behind.
  std::ofstream(game / "cfg.ini") << "[VIDEO]\nfull_screen=1\n";
  stdfs::create_directories(game / "Save" / "Cur0000");
  ASSERT_EQ(Generate(game), 0);
  EXPECT_FALSE(stdfs::exists(game / "cfg.ini"));
  EXPECT_FALSE(stdfs::exists(game / "Save"));
  EXPECT_TRUE(stdfs::exists(game / "cfg_default.ini"));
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
