// The sound layer's default file hooks over the real archive reader and file system.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "app/base/build_config.h"
#include "app/files/lookup.h"
#include "app/sound/sound_files.h"
#include "platform/fs/fs.h"
#include "tests/app/files/archive_fixture.h"

namespace {

// Each test runs in a fresh folder whose SFX.PAK and loose files carry different names, so a
// result shows which source answered.
class SoundFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pak_test::RawArchive sfx;
    sfx.AddStored("sfx\\environment\\", "Cave.sef", pak_test::Bytes("cave"));
    sfx.AddStored("sfx\\environment\\", "alley.sef", pak_test::Bytes("alley"));
    sfx.AddStored("sfx\\", "bell.wav", pak_test::Bytes("ring"));
    dir_.Write("SFX.PAK", sfx.Finish());
    dir_.Write("sfx/environment/Loose.SEF", pak_test::Bytes("loose"));
    dir_.Write("sfx/environment/notes.txt", pak_test::Bytes("not an environment"));
    platform::fs::SetGameDirectory(dir_.path().string());
    // The folder's contents and the game directory have just changed, so listings and lookup state
    // kept from an earlier test are dropped before any path is resolved.
    platform::fs::InvalidateCache();
    PAK_ResetLookup();
    root_ = platform::fs::CurrentDirectoryGamePath();
    // The root is put in capitals while names on disk keep mixed case, so each path built from it
    // also tests matching without case.
    std::transform(root_.begin(), root_.end(), root_.begin(), [](unsigned char c) { return std::toupper(c); });
  }
  // The configuration outlives a test, and the first one ends in the editing configuration.
  void TearDown() override { KREPA_SetBuildConfiguration(true); }

  pak_test::TempDir dir_;
  std::string root_;
};

TEST_F(SoundFilesTest, EnvironmentsComeFromTheSoundArchiveInTheGameAndFromLooseFilesInTheEditor) {
  std::vector<std::string> names;
  KREPA_SetBuildConfiguration(true);
  ORV_SOUND_ListEnvironments(root_, &names);
  // Sorting is by byte value, so the capital C puts Cave.sef before alley.sef.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Cave.sef", "alley.sef"}));
  // The archive was in the lookup's list only while its directories were read.
  EXPECT_FALSE(ORV_SOUND_GameFileExists(root_ + "sfx\\bell.wav"));

  KREPA_SetBuildConfiguration(false);
  // The vector still holds the two archive names, so this also shows that the call replaces its
  // contents. The .SEF extension matches in capitals, and notes.txt is left out.
  ORV_SOUND_ListEnvironments(root_, &names);
  EXPECT_EQ(names, (std::vector<std::string>{"Loose.SEF"}));
}

TEST_F(SoundFilesTest, TheLibraryReadsPackMembersAndLooseFilesWithoutCase) {
  const SELTIK::sklFileSource* files = ORV_SOUND_LibraryFiles();
  void* pack = files->open_pack((root_ + "sfx.pak").c_str(), files->user);
  ASSERT_NE(pack, nullptr);
  std::vector<u8> out;
  EXPECT_TRUE(files->read_pack_file(pack, "SFX\\BELL.WAV", &out, files->user));
  EXPECT_EQ(out, pak_test::Bytes("ring"));
  EXPECT_FALSE(files->read_pack_file(pack, "sfx\\missing.wav", &out, files->user));
  files->close_pack(pack, files->user);
  EXPECT_EQ(files->open_pack((root_ + "none.pak").c_str(), files->user), nullptr);

  EXPECT_TRUE(files->read_file((root_ + "SFX\\ENVIRONMENT\\loose.sef").c_str(), &out, files->user));
  EXPECT_EQ(out, pak_test::Bytes("loose"));
  EXPECT_FALSE(files->read_file((root_ + "..\\outside.wav").c_str(), &out, files->user));
}

}  // namespace
