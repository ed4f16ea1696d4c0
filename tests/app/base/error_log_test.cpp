/*
 * Checks the error log on real files. Each test gets a new temporary folder as its game directory,
 * and root_ holds that folder as a game path, to which the tests add the log's name. The open log
 * outlives a test, so TearDown closes it before the folder is deleted.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/base/error_boxes.h"
#include "platform/fs/fs.h"

namespace {

class ErrorLogTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "orv_error_log_XXXXXX").string();
    // mkdtemp writes the final name over the X's in place, so dir_ is taken from tmpl only
    // afterwards.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    platform::fs::SetGameDirectory(dir_);
    root_ = platform::fs::CurrentDirectoryGamePath();
  }
  void TearDown() override {
    OpenErrorLog("");  // off again for the next test
    std::filesystem::remove_all(dir_);
  }
  std::string Read(const char* name) {
    // Binary mode, so line ends are compared as written. A missing file also reads as an empty
    // string.
    std::ifstream in(std::filesystem::path(dir_) / name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  std::string dir_, root_;
};

}  // namespace

TEST_F(ErrorLogTest, WritesNothingUntilOpened) {
  EXPECT_FALSE(WriteErrorLog("early"));
  EXPECT_TRUE(std::filesystem::is_empty(dir_));
}

TEST_F(ErrorLogTest, OpenTruncatesAndEachLineIsAppended) {
  { std::ofstream(std::filesystem::path(dir_) / "ERROR_Log.txt") << "old run\n"; }
  const std::string path = root_ + "ERROR_Log.txt";
  ASSERT_TRUE(OpenErrorLog(path.c_str()));
  EXPECT_EQ(Read("ERROR_Log.txt"), "");
  EXPECT_TRUE(WriteErrorLog("Script: unknown command"));
  // A null message still writes its line, with nothing after the prefix.
  EXPECT_TRUE(WriteErrorLog(nullptr));
  EXPECT_EQ(Read("ERROR_Log.txt"), "Error: Script: unknown command\nError: \n");
}

TEST_F(ErrorLogTest, ALogThatCannotBeCreatedStaysOff) {
  const std::string path = root_ + "NO_SUCH_FOLDER\\ERROR_Log.txt";
  EXPECT_FALSE(OpenErrorLog(path.c_str()));
  EXPECT_FALSE(WriteErrorLog("lost"));
  const std::string outside = root_ + "..\\ERROR_Log.txt";  // outside the game directory
  EXPECT_FALSE(OpenErrorLog(outside.c_str()));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(dir_).parent_path() / "ERROR_Log.txt"));
}
