/*
 * Exercises the registry calls against a store kept as a text file under XDG_CONFIG_HOME, which
 * the fixture points into a temporary folder. CreateKey gives a handle, values are written and
 * read through it by name, and CloseKey ends its use. The tests cover persistence across handles,
 * names matched without case, a store that cannot be read, and an environment that offers no place
 * for one.
 */
#include "platform/registry/registry.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace reg = platform::registry;

namespace {

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1); }
  void TearDown() override { unsetenv("XDG_CONFIG_HOME"); }
  orv_test::TempDir dir_{"orv_registry"};
};

TEST_F(RegistryTest, ValuesPersistInTheUsersConfigurationFolder) {
  EXPECT_EQ(reg::StorePath(), (dir_ / "config/orv/registry.txt").string());
  reg::HKEY k = reg::CreateKey("Software\\Brisom_Studios\\Krepa");
  ASSERT_TRUE(k);
  EXPECT_FALSE(reg::GetString(k, "LastWorkingDir"));  // nothing stored yet
  ASSERT_TRUE(reg::SetString(k, "LastWorkingDir", "c:\\orv\\"));
  ASSERT_TRUE(reg::SetDword(k, "WND_IO_DlgProc_POSX", 0xFFFFFFFFu));
  // The store is line-based text, so outer blanks, a line break and a backslash come back intact
  // only if they are escaped or quoted.
  ASSERT_TRUE(reg::SetString(k, "Odd", " two\r\nlines \\ "));
  reg::CloseKey(k);

  // Another handle, another spelling of the key and the names.
  reg::HKEY again = reg::CreateKey("SOFTWARE\\brisom_studios\\KREPA");
  EXPECT_EQ(reg::GetString(again, "lastworkingdir").value_or("?"), "c:\\orv\\");
  EXPECT_EQ(reg::GetDword(again, "WND_IO_DLGPROC_POSX").value_or(1), 0xFFFFFFFFu);
  EXPECT_EQ(reg::GetString(again, "Odd").value_or("?"), " two\r\nlines \\ ");
  EXPECT_FALSE(reg::GetDword(again, "LastWorkingDir"));  // the other kind
  EXPECT_FALSE(reg::GetString(again, "WND_IO_DlgProc_POSX"));
  ASSERT_TRUE(reg::SetDword(again, "WND_IO_DlgProc_POSX", 12));
  EXPECT_EQ(reg::GetDword(again, "WND_IO_DlgProc_POSX").value_or(0), 12u);
  EXPECT_FALSE(reg::SetString(again, "bad=name", "x"));
  reg::CloseKey(again);

  // Keys are apart.
  reg::HKEY other = reg::CreateKey("Software\\Brisom_Studios\\Kalmire");
  EXPECT_FALSE(reg::GetString(other, "LastWorkingDir"));
  reg::CloseKey(other);

  std::ifstream f(reg::StorePath());
  const std::string text((std::istreambuf_iterator<char>(f)), {});
  EXPECT_NE(text.find("[Software\\Brisom_Studios\\Krepa]"), std::string::npos) << text;
  // In the file itself this reads sz:"c:\\orv\\", with the kind before the value and each
  // backslash doubled.
  EXPECT_NE(text.find("LastWorkingDir=sz:\"c:\\\\orv\\\\\""), std::string::npos) << text;
}

TEST_F(RegistryTest, AStoreThatCannotBeReadIsNeverReplaced) {
  // A pipe where the store should be: reading it would block, writing over it would lose
  // whatever was meant to be there. Reads find nothing, writes fail, the pipe stays.
  std::filesystem::create_directories(dir_ / "config/orv");
  ASSERT_EQ(mkfifo(reg::StorePath().c_str(), 0600), 0);
  // Getting a key succeeds even here; the unreadable store shows only in the reads and writes that
  // follow.
  reg::HKEY k = reg::CreateKey("Software\\Brisom_Studios\\Krepa");
  ASSERT_TRUE(k);
  EXPECT_FALSE(reg::GetString(k, "LastWorkingDir"));
  EXPECT_FALSE(reg::SetString(k, "LastWorkingDir", "c:\\orv\\"));
  EXPECT_TRUE(std::filesystem::is_fifo(reg::StorePath()));
  reg::CloseKey(k);
}

TEST_F(RegistryTest, NoLocationMeansNoKey) {
  const char* home = getenv("HOME");
  // Copied before unsetenv, because the pointer from getenv need not stay valid once the
  // environment changes.
  const std::string saved = home ? home : "";
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("HOME");
  EXPECT_EQ(reg::CreateKey("Software\\X"), nullptr);
  EXPECT_FALSE(reg::SetDword(nullptr, "v", 1));
  EXPECT_FALSE(reg::GetDword(nullptr, "v"));
  if (home) setenv("HOME", saved.c_str(), 1);
}

}  // namespace
