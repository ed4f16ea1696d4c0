// The file lookup: modes, the override, the search order, the root prefix, handles of both
// kinds and the missing-file log, over a temporary game directory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "app/files/lookup.h"
#include "platform/fs/fs.h"
#include "tests/app/files/archive_fixture.h"
#include "platform/strings/strings.h"

namespace {

using pak_test::Bytes;
using pak_test::RawArchive;

// Runs the file lookup against a temporary game directory that holds two archives and some loose
// files, with names chosen to exist in one place, in both archives, or both archived and loose.
// SetUp builds and mounts these, and the tests then change the global lookup mode and compare what
// loads, existence checks and handles report. Paths are the game root plus a relative part, and
// the lookup strips the root before it searches the archives. Mode, mounted archives, prefix and
// log are global state, so the fixture resets the lookup before and after a test.
class PakLookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The directory must be set before root_ is read from it below.
    platform::fs::SetGameDirectory(dir_.path().string());
    platform::fs::InvalidateCache();
    PAK_ResetLookup();
    root_ = platform::fs::CurrentDirectoryGamePath();
    // Upper case makes root_ differ from the spelling on disk, so the tests also exercise matching
    // without case. The cast to unsigned char is needed because toupper is undefined for negative
    // char values.
    for (char& c : root_) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

    RawArchive first;
    first.AddStored("graph\\", "shared.txt", Bytes("first archive"));
    first.AddStored("graph\\", "Only1.txt", Bytes("only in first"));
    first.AddStored("graph\\", "loose.txt", Bytes("archived"));
    first.AddStored("graph\\", "empty.bin", {});
    first.AddStored("", "top.txt", Bytes("0123456789"));
    dir_.Write("data.pak", first.Finish());
    RawArchive second;
    second.AddStored("graph\\", "shared.txt", Bytes("second archive"));
    second.AddStored("sfx\\environment\\", "cave.sef", Bytes("cave"));
    dir_.Write("Data2.PAK", second.Finish());
    dir_.Write("graph/Loose.TXT", Bytes("loose"));
    dir_.Write("graph/onlyloose.txt", Bytes("only loose"));
    // dir_.Write puts the files on disk without going through platform::fs, so names cached
    // earlier have to be dropped before mounting.
    platform::fs::InvalidateCache();

    // The latest PAK_AddArchive call decides the root prefix. This one passes null and the next
    // passes root_, so root_ is in force when a test starts.
    PAK_AddArchive(root_ + "DATA.PAK", nullptr);
    PAK_AddArchive(root_ + "data2.pak", root_.c_str());
  }
  // Runs before dir_ is destroyed, so the log is closed while its directory still exists.
  void TearDown() override {
    PAK_ResetLookup();
    PAK_CloseNotFoundLog();
  }

  // Loads a path below the root as a string. A failed load gives "<null>", so it cannot be
  // mistaken for an empty file, and must also have set the size to 0.
  std::string Load(const std::string& rel) {
    size_t size = 0;
    void* buf = PAK_FileLoadMalloc(root_ + rel, &size);
    if (!buf) {
      EXPECT_EQ(size, 0u);
      return "<null>";
    }
    std::string s(static_cast<char*>(buf), size);
    std::free(buf);
    return s;
  }

  pak_test::TempDir dir_;
  std::string root_;
};

TEST_F(PakLookupTest, MountingSetsLooseFirstAndTheSearchOrder) {
  EXPECT_EQ(PAK_LookupMode, PAK_MODE_LOOSE_FIRST);
  EXPECT_EQ(PAK_ManagerArchives().size(), 2u);
  // The name is in both archives, and the one mounted first wins.
  EXPECT_EQ(Load("graph\\shared.txt"), "first archive");
  EXPECT_EQ(Load("GRAPH\\ONLY1.TXT"), "only in first");
  EXPECT_EQ(Load("sfx\\environment\\cave.sef"), "cave");
  EXPECT_EQ(Load("graph\\loose.txt"), "loose");  // loose files override archived ones
  EXPECT_EQ(Load("graph\\onlyloose.txt"), "only loose");
  EXPECT_EQ(Load("graph\\none.txt"), "<null>");
  // The flag overrides the mode, which this test leaves at loose first: the archived copy now wins
  // and a file that is only loose is not found.
  PAK_ArchivesOnly = true;
  EXPECT_EQ(Load("graph\\loose.txt"), "archived");
  EXPECT_EQ(Load("graph\\onlyloose.txt"), "<null>");
  EXPECT_EQ(PAK_FileExists(root_ + "graph\\onlyloose.txt"), 0);
  PAK_ArchivesOnly = false;
}

// Three names tell the modes apart: the one in both places shows which side is searched first, the
// other two show whether a side is searched at all. Mode 7 is not a known mode and finds nothing.
TEST_F(PakLookupTest, EveryModeSearchesItsOwnWay) {
  struct Case {
    int mode;
    const char* loose_txt;  // archived and loose
    const char* only_loose;
    const char* only_archived;
  } cases[] = {
      {PAK_MODE_LOOSE_ONLY, "loose", "only loose", "<null>"},
      {PAK_MODE_ARCHIVES_ONLY, "archived", "<null>", "only in first"},
      {PAK_MODE_ARCHIVES_FIRST, "archived", "only loose", "only in first"},
      {PAK_MODE_LOOSE_FIRST, "loose", "only loose", "only in first"},
      {7, "<null>", "<null>", "<null>"},
  };
  for (const Case& c : cases) {
    PAK_LookupMode = c.mode;
    EXPECT_EQ(Load("graph\\loose.txt"), c.loose_txt) << c.mode;
    EXPECT_EQ(Load("graph\\onlyloose.txt"), c.only_loose) << c.mode;
    EXPECT_EQ(Load("graph\\only1.txt"), c.only_archived) << c.mode;
    // PAK_FileExists has to agree with the load, so the expected flag is derived from the same
    // column.
    EXPECT_EQ(PAK_FileExists(root_ + "graph\\only1.txt"), std::strcmp(c.only_archived, "<null>") != 0) << c.mode;
    PAK_FILE* f = PAK_Open(root_ + "graph\\onlyloose.txt", "rb");
    EXPECT_EQ(f != nullptr, std::strcmp(c.only_loose, "<null>") != 0) << c.mode;
    // f is null in the modes that do not find the loose file, so this also calls PAK_Close with
    // null.
    PAK_Close(f);
  }
}

TEST_F(PakLookupTest, TextLoadsEndInTwoZeros) {
  // The first file is taken from disk and the second from an archive; both paths must add the
  // zeros.
  for (const char* rel : {"graph\\loose.txt", "graph\\only1.txt"}) {
    size_t size = 0;
    char* buf = static_cast<char*>(PAK_FileLoadMallocText(root_ + rel, &size));
    ASSERT_NE(buf, nullptr) << rel;
    size_t len = std::strlen(buf);
    // The reported size includes the two zeros: "loose" has 5 characters and gives 7.
    EXPECT_EQ(size, len + 2) << rel;
    EXPECT_EQ(buf[len + 1], 0);
    std::free(buf);
  }
  size_t size = 7;
  EXPECT_EQ(PAK_PackedLoadMallocText(root_ + "graph\\empty.bin", &size), nullptr);  // size 0: absent
  EXPECT_EQ(size, 0u);
}

TEST_F(PakLookupTest, RootPrefixIsRemovedOnlyWhenThePathStartsWithIt) {
  EXPECT_EQ(PAK_RootPrefix(), root_);
  // With loose files out of the search, a hit can come from an archive alone.
  PAK_LookupMode = PAK_MODE_ARCHIVES_ONLY;
  EXPECT_EQ(PAK_PackedFileExists(root_ + "top.txt"), 1);
  std::string lower = root_;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_EQ(PAK_PackedFileExists(lower + "top.txt"), 1);
  // Another directory of the same length must not reach the archives.
  std::string other = root_;
  // Changes one character to a different one and keeps the length, so a prefix check that compared
  // lengths alone would wrongly accept the path.
  other[1] = other[1] == 'X' ? 'Y' : 'X';
  EXPECT_EQ(PAK_PackedFileExists(other + "top.txt"), 0);
  // A path without the root is refused, although top.txt is the entry's name inside the archive.
  EXPECT_EQ(PAK_PackedFileExists("top.txt"), 0);
  // Nothing is left to look up after the root is removed; the next path is one character shorter
  // than the prefix.
  EXPECT_EQ(PAK_PackedFileExists(root_), 0);
  EXPECT_EQ(PAK_PackedFileExists(root_.substr(0, root_.size() - 1)), 0);
  // One leading backslash of the relative part changes nothing.
  EXPECT_EQ(PAK_PackedFileExists(root_ + "\\top.txt"), 1);
  EXPECT_NE(PAK_PackedOpen(root_ + "\\graph\\only1.txt"), 0u);
  // The manager functions take the relative path directly, with no root, and also ignore one
  // leading slash of either kind.
  EXPECT_EQ(PAK_ManagerGetSize("\\top.txt"), 10);
  EXPECT_TRUE(PAK_ManagerFileExists("/top.txt"));
  // Overlong relative paths are refused.
  EXPECT_EQ(PAK_PackedFileExists(root_ + std::string(300, 'a')), 0);
}

TEST_F(PakLookupTest, RelativePathsAreLimitedTo255Characters) {
  // Both files exist in the archive: only the length decides.
  const std::string at_limit = "long\\" + std::string(250, 'a');  // 255 characters
  const std::string over = "long\\" + std::string(251, 'b');     // 256
  RawArchive r;
  // The entry name is stored without its directory, so the 5 characters of the "long\" part are
  // cut off.
  r.AddStored("long\\", at_limit.substr(5), Bytes("fits"));
  r.AddStored("long\\", over.substr(5), Bytes("too long"));
  dir_.Write("long.pak", r.Finish());
  platform::fs::InvalidateCache();
  PAK_AddArchive(root_ + "long.pak", root_.c_str());
  // The manager itself finds the 256-character name. The refusals below therefore come from the
  // functions that take a full path, not from a missing entry.
  ASSERT_TRUE(PAK_ManagerFileExists(over));
  PAK_LookupMode = PAK_MODE_ARCHIVES_ONLY;
  EXPECT_EQ(PAK_PackedFileExists(root_ + at_limit), 1);
  EXPECT_EQ(Load(at_limit), "fits");
  EXPECT_EQ(PAK_PackedFileExists(root_ + over), 0);
  EXPECT_EQ(Load(over), "<null>");
  EXPECT_EQ(PAK_PackedOpen(root_ + over), 0u);
}

TEST_F(PakLookupTest, MissesAreLoggedOnlyWhileTheLogIsOpen) {
  PAK_LookupMode = PAK_MODE_ARCHIVES_ONLY;
  EXPECT_EQ(PAK_FileExists(root_ + "graph\\gone.txt"), 0);  // log not open: nothing written
  PAK_OpenNotFoundLog(root_ + "PAK_NOT_FOUND.txt");
  EXPECT_EQ(PAK_FileExists(root_ + "graph\\gone1.txt"), 0);
  EXPECT_EQ(Load("graph\\gone2.txt"), "<null>");
  EXPECT_EQ(PAK_FileExists(root_), 0);  // never looked up, never logged
  EXPECT_EQ(PAK_FileExists(root_ + "top.txt"), 1);
  // The log is still open here, so a line must reach the disk when it is written, not when the log
  // is closed.
  std::vector<u8> log = dir_.Read("PAK_NOT_FOUND.txt");
  // Two lines are expected: the miss before opening, the bare root and the file that was found
  // leave no trace.
  EXPECT_EQ(std::string(log.begin(), log.end()),
            "Not Found " + root_ + "graph\\gone1.txt\nNot Found " + root_ + "graph\\gone2.txt\n");
}

TEST_F(PakLookupTest, EmptyEntryIsAbsentToTheSizeQuery) {
  // A size of 0 is reported like a missing file, so callers that need to tell an empty entry from
  // an absent one must ask PAK_ManagerFileExists.
  EXPECT_EQ(PAK_ManagerGetSize("graph\\empty.bin"), -1);
  EXPECT_TRUE(PAK_ManagerFileExists("graph\\empty.bin"));
}

TEST_F(PakLookupTest, RemountingMovesTheArchiveToTheEnd) {
  // Mounting a path again, compared without case, does not add a second copy. The archive goes to
  // the end of the search order, so shared.txt now comes from the other archive.
  PAK_AddArchive(root_ + "data.pak", root_.c_str());
  auto archives = PAK_ManagerArchives();
  ASSERT_EQ(archives.size(), 2u);
  EXPECT_TRUE(platform::strings::EqualsNoCase(archives[1]->path, root_ + "data.pak"));
  EXPECT_EQ(Load("graph\\shared.txt"), "second archive");
  PAK_AddArchive(root_ + "missing.pak", nullptr);  // mounts nothing, sets the prefix
  EXPECT_EQ(PAK_ManagerArchives().size(), 2u);
  EXPECT_EQ(PAK_RootPrefix(), "");
}

TEST_F(PakLookupTest, LooseHandlesBehaveAsStreams) {
  PAK_FILE* f = PAK_Open(root_ + "graph\\loose.txt", "rb");
  ASSERT_NE(f, nullptr);
  char buf[16];
  // Six bytes are asked for and five exist: two whole items are counted, but the odd byte is
  // consumed too, so the position becomes 5.
  EXPECT_EQ(PAK_Read(buf, 2, 3, f), 2u);  // whole items of "loose"
  EXPECT_EQ(PAK_Tell(f), 5);
  EXPECT_EQ(PAK_Seek(f, -2, 2), 0);  // origin 2 adds a signed offset to the end
  EXPECT_EQ(PAK_Read(buf, 1, 8, f), 2u);
  EXPECT_EQ(std::string(buf, 2), "se");
  EXPECT_EQ(PAK_Seek(f, -10, 0), -1);
  EXPECT_EQ(PAK_Close(f), 0);
}

TEST_F(PakLookupTest, ArchiveHandlesFollowTheArchiveRules) {
  PAK_FILE* f = PAK_Open(root_ + "top.txt", "rb");
  ASSERT_NE(f, nullptr);
  char buf[16];
  // In an archive handle, origin 2 subtracts the offset from the end: 10 - 3 = 7. A loose handle
  // needs a negative offset for the same place.
  EXPECT_EQ(PAK_Seek(f, 3, 2), 0);  // counted back from the end
  EXPECT_EQ(PAK_Tell(f), 7);
  // Eight bytes are asked for and three remain. The result is 3 bytes, where a loose handle would
  // count one whole item.
  EXPECT_EQ(PAK_Read(buf, 2, 4, f), 3u);  // bytes, up to the end
  EXPECT_EQ(std::string(buf, 3), "789");
  EXPECT_EQ(PAK_Read(buf, 1, 1, f), 0u);
  // Eleven back from the end of ten bytes lies before the start. An archive handle reports this as
  // 1, a loose one reports a bad seek as -1.
  EXPECT_EQ(PAK_Seek(f, 11, 2), 1);
  // The mode changing later does not change where the handle goes.
  PAK_LookupMode = PAK_MODE_LOOSE_ONLY;
  EXPECT_EQ(PAK_Seek(f, 0, 0), 0);
  EXPECT_EQ(PAK_Read(buf, 1, 4, f), 4u);
  EXPECT_EQ(std::string(buf, 4), "0123");
  EXPECT_EQ(PAK_Close(f), 0);
  // Handles outlive an unmount safely: they are refused, never dereferenced.
  PAK_LookupMode = PAK_MODE_LOOSE_FIRST;
  PAK_FILE* g = PAK_Open(root_ + "top.txt", "rb");
  ASSERT_NE(g, nullptr);
  // Unmounts the archives while g is still open; afterwards reads give 0 and the other calls give
  // -1.
  PAK_ManagerDestroy();
  EXPECT_EQ(PAK_Read(buf, 1, 4, g), 0u);
  EXPECT_EQ(PAK_Tell(g), -1);
  EXPECT_EQ(PAK_Close(g), -1);
}

TEST_F(PakLookupTest, DirectoriesLooseOrArchived) {
  EXPECT_EQ(PAK_DirectoryExists(root_ + "graph"), 1);
  EXPECT_EQ(PAK_DirectoryExists(root_ + "sfx\\environment"), 1);  // archived only
  EXPECT_EQ(PAK_DirectoryExists(root_ + "sfx\\environment\\"), 1);
  EXPECT_EQ(PAK_DirectoryExists(root_ + "sfx\\nothing"), 0);
  auto dirs = PAK_ManagerFindDirectories("graph\\");
  // Both archives contain the directory, and it is returned once for each of them.
  EXPECT_EQ(dirs.size(), 2u);
  PAK_LookupMode = PAK_MODE_LOOSE_ONLY;
  EXPECT_EQ(PAK_DirectoryExists(root_ + "sfx\\environment"), 0);
}

}  // namespace
