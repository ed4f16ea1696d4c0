#include "app/sys/files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/base/root_directory.h"
#include "app/sys/paths.h"
#include "app/sys/signature.h"
#include "app/sys/time.h"
#include "platform/base/le.h"
#include "platform/fs/fs.h"
#include "tests/support/temp_dir.h"

namespace stdfs = std::filesystem;

namespace {

class SysFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    stdfs::create_directories(game_);
    platform::fs::SetGameDirectory(game_.string());
  }
  orv_test::TempDir tmp_{"orv_sys"};
  const stdfs::path game_ = tmp_ / "Game";
};

TEST_F(SysFiles, LooseTests) {
  tmp_.Put("Game/Save/Cur0001/GSAVE.SAV");
  EXPECT_TRUE(LooseFileExists("SAVE\\CUR0001\\gsave.sav"));
  EXPECT_FALSE(LooseFileExists("SAVE\\CUR0001"));  // a folder is no file
  struct Case {
    const char* path;
    bool exists;
  } cases[] = {
      {"SAVE\\CUR0001\\", true},  {"save\\cur0001", true}, {"SAVE\\CUR0001\\GSAVE.SAV", true},  // a plain file counts
      {"SAVE\\CUR0001\\GSAVE.SAV\\", false}, {"SAVE\\CUR0002\\", false}, {"SAVE\\CUR*", true},
      {"SAVE\\*.TXT", false},     {"..\\", false},
  };
  for (const Case& c : cases) EXPECT_EQ(LooseDirectoryExists(c.path), c.exists) << c.path;
}

TEST_F(SysFiles, PathsUnderTheUpperCasedRootResolve) {
  const std::string saved = KREPA_RootDirectory;
  KREPA_RootDirectory = PathStandardize(platform::fs::CurrentDirectoryGamePath());
  tmp_.Put("Game/Graph/Obj3D/Textures/stone.bmp");
  EXPECT_TRUE(LooseFileExists(MakeRootPath("GRAPH\\OBJ3D\\TEXTURES\\STONE.BMP")));
  EXPECT_TRUE(LooseFileExists(PathStandardize(MakeRootPath("graph\\levels\\..\\obj3d\\textures\\stone.bmp"))));
  EXPECT_TRUE(LooseDirectoryExists(MakeRootPath("\\Graph\\")));  // "%s\\..." doubles the separator
  tmp_.Put("secret.txt");
  EXPECT_FALSE(LooseFileExists(MakeRootPath("..\\SECRET.TXT")));
  EXPECT_TRUE(LooseFileExists(MakeRootPath("..\\GAME\\GRAPH\\OBJ3D\\TEXTURES\\STONE.BMP")));  // back inside
  KREPA_RootDirectory = saved;
}

TEST_F(SysFiles, CreatePathDirectoriesMakesTheDirectoryPart) {
  EXPECT_TRUE(CreatePathDirectories(platform::fs::CurrentDirectoryGamePath() + "Save\\Cur0003\\"));
  EXPECT_TRUE(stdfs::is_directory(game_ / "Save/Cur0003"));
  // The file name is not made, so the answer for a path with one is false.
  EXPECT_FALSE(CreatePathDirectories("Graph\\Levels\\level.dlf"));
  EXPECT_TRUE(stdfs::is_directory(game_ / "Graph/Levels"));
  EXPECT_FALSE(CreatePathDirectories("nodir.txt"));
  EXPECT_FALSE(CreatePathDirectories("..\\Outside\\"));
  EXPECT_FALSE(stdfs::exists(tmp_ / "Outside"));
}

TEST_F(SysFiles, DeleteDirectoryTreeRemovesDotFilesAndNeverFollowsLinks) {
  tmp_.Put("Game/Save/Cur0001/.lock");
  tmp_.Put("Game/Save/Cur0001/GSAVE.SAV");
  tmp_.Put("Game/Save/Cur0001/.cache/x.ftl");
  tmp_.Put("Game/Save/Cur0001/Sub/Deeper/..hidden");
  tmp_.Put("Game/Save/Cur0001x.txt");  // a sibling that shares the prefix
  tmp_.Put("Elsewhere/keep.txt");
  stdfs::create_directory_symlink(tmp_ / "Elsewhere", game_ / "Save/Cur0001/link");
  EXPECT_EQ(DeleteDirectoryTree("SAVE\\CUR0001"), 1);  // no trailing backslash: still this folder only
  EXPECT_FALSE(stdfs::exists(game_ / "Save/Cur0001"));
  EXPECT_TRUE(stdfs::exists(game_ / "Save/Cur0001x.txt"));
  EXPECT_TRUE(stdfs::exists(tmp_ / "Elsewhere/keep.txt"));
  EXPECT_FALSE(LooseDirectoryExists("SAVE\\CUR0001\\"));
  // Never the game directory, nor anything outside it.
  EXPECT_EQ(DeleteDirectoryTree(""), 1);
  EXPECT_EQ(DeleteDirectoryTree(platform::fs::CurrentDirectoryGamePath()), 1);
  EXPECT_EQ(DeleteDirectoryTree("..\\Elsewhere\\"), 1);
  EXPECT_TRUE(stdfs::exists(game_ / "Save/Cur0001x.txt"));
  EXPECT_TRUE(stdfs::exists(tmp_ / "Elsewhere/keep.txt"));
  // Nor a folder that a link above it leads out of the game directory.
  tmp_.Put("Far/Cur0000/GSAVE.SAV");
  stdfs::create_directory_symlink(tmp_ / "Far", game_ / "Linked");
  EXPECT_EQ(DeleteDirectoryTree("LINKED\\CUR0000\\"), 1);
  EXPECT_TRUE(stdfs::exists(tmp_ / "Far/Cur0000/GSAVE.SAV"));
}

TEST_F(SysFiles, WholeLoadsAndRawHandles) {
  size_t size = 9;
  EXPECT_EQ(FileLoadMalloc("MISSING.BIN", &size), nullptr);  // level 4: silent, nothing loaded
  EXPECT_EQ(size, 0u);
  s32 h = RawFileCreate("Cache.ftl");
  ASSERT_GT(h, 0);
  EXPECT_EQ(RawFileWrite(h, "abcdef", 6), 6);
  EXPECT_EQ(RawFileTell(h), 6);
  EXPECT_EQ(RawFileCommitClose(h), 0);
  void* text = FileLoadMallocText("CACHE.FTL", &size);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(size, 8u);
  EXPECT_EQ(std::string(static_cast<char*>(text), size), std::string("abcdef\0\0", 8));
  std::free(text);
  void* bin = FileLoadMalloc("cache.ftl", &size);
  EXPECT_EQ(size, 6u);
  std::free(bin);
  tmp_.Put("Game/empty.bin", "");
  void* empty = FileLoadMalloc("EMPTY.BIN", &size);
  EXPECT_NE(empty, nullptr);  // an empty file is loaded, not a failure
  EXPECT_EQ(size, 0u);
  std::free(empty);
  h = RawFileOpenRead("CACHE.FTL");
  ASSERT_GT(h, 0);
  EXPECT_EQ(RawFileSeek(h, -2, kRawSeekEnd), 4);
  char two[3] = {};
  EXPECT_EQ(RawFileRead(h, two, 2), 2);
  EXPECT_STREQ(two, "ef");
  EXPECT_EQ(RawFileWrite(h, "x", 1), -1);  // read only
  EXPECT_EQ(RawFileSeek(h, 0, 7), -1);
  EXPECT_EQ(RawFileClose(h), 0);
  EXPECT_EQ(RawFileClose(0), -1);
  EXPECT_EQ(RawFileOpenRead("missing"), 0);
}

TEST(LocalDateTime, MonthsFromOneAndFourDigitYears) {
  LOCAL_DATE_TIME t;
  GetLocalDateTime(t);
  EXPECT_GE(t.month, 1);
  EXPECT_LE(t.month, 12);
  EXPECT_GE(t.year, 2000);
  EXPECT_LE(t.year, 9999);
  EXPECT_GE(t.day, 1);
  EXPECT_LE(t.day, 31);
  EXPECT_LE(t.hour, 23);
}

// The signature block, byte for byte. The file holds 600 bytes: 250 of 1 and 6 of 0
// (sum 250), 256 of 0xFF (sum -256), 88 of 0x80 (sum -11264).
class Signature : public SysFiles {
 protected:
  std::vector<u8> Expected(const std::string& path, u32 block_size, float version, size_t sum_word,
                           std::vector<s32> sums) {
    const auto info = platform::fs::GetFileInfo(path);
    EXPECT_TRUE(info);
    std::vector<u8> b(block_size, 0);
    le::putf(&b[0], version);
    le::put32(&b[4], block_size);
    le::put64(&b[8], info->creation_time);
    le::put64(&b[16], info->last_write_time);
    le::put32(&b[24], static_cast<u32>(info->size));
    std::copy(path.begin(), path.end(), b.begin() + 28);
    for (size_t k = 0; k < sums.size(); ++k) le::put32(&b[(sum_word + k) * 4], static_cast<u32>(sums[k]));
    return b;
  }
  static std::string Content() { return std::string(250, '\1') + std::string(6, '\0') + std::string(256, '\xFF') + std::string(88, '\x80'); }
};

TEST_F(Signature, ByteExactForEveryPathLengthRemainder) {
  struct Case {
    const char* path;  // 29 + length: remainders 1, 2, 3, 0
    size_t sum_word;
  } cases[] = {{"ABCD", 8}, {"ABCDE", 9}, {"ABCDEF", 9}, {"ABCDEFG", 9}};
  for (const Case& c : cases) {
    tmp_.Put(stdfs::path("Game") / c.path, Content());
    std::vector<u8> block(512, 0xCC);
    ASSERT_EQ(BuildFileSignature(c.path, block.data(), 512, 0.141f), 0) << c.path;
    EXPECT_EQ(block, Expected(c.path, 512, 0.141f, c.sum_word, {250, -256, -11264})) << c.path;
  }
  // For remainder 1 the first sum overwrites the path's NUL: byte 32 is 250, not 0.
  std::vector<u8> block(512);
  BuildFileSignature("ABCD", block.data(), 512, 0.141f);
  EXPECT_EQ(block[32], 250);
}

TEST_F(Signature, EmptyAndExactPieceFilesAndShortBlocks) {
  tmp_.Put("Game/EMPTY.TEO", "");
  tmp_.Put("Game/FULL.TEO", std::string(256, '\x02'));
  std::vector<u8> block(512, 0xCC);
  ASSERT_EQ(BuildFileSignature("EMPTY.TEO", block.data(), 512, 0.83257f), 0);
  EXPECT_EQ(block, Expected("EMPTY.TEO", 512, 0.83257f, 10, {}));  // a = 38, s = 10
  ASSERT_EQ(BuildFileSignature("FULL.TEO", block.data(), 512, 0.83257f), 0);
  EXPECT_EQ(block, Expected("FULL.TEO", 512, 0.83257f, 9, {512, 0}));  // a = 37, s = 9
  // A file longer than the block covers is summed as far as the block reaches.
  tmp_.Put("Game/A", Content());
  std::vector<u8> small(40, 0xCC);  // a = 30, s = 8: room for sums 8 and 9 only
  ASSERT_EQ(BuildFileSignature("A", small.data(), 40, 1.0f), 0);
  EXPECT_EQ(small, Expected("A", 40, 1.0f, 8, {250, -256}));
  // A path longer than the block is cut at its end.
  const std::string deep = "DIR_WITH_A_LONG_NAME\\AND_A_LONGER_FILE_NAME.TEO";
  tmp_.Put(stdfs::path("Game") / "DIR_WITH_A_LONG_NAME" / "AND_A_LONGER_FILE_NAME.TEO", "q");
  std::vector<u8> tiny(48, 0xCC);
  ASSERT_EQ(BuildFileSignature(deep, tiny.data(), 48, 1.0f), 0);
  EXPECT_EQ(std::string(tiny.begin() + 28, tiny.end()), deep.substr(0, 20));
  // Failures leave the block alone.
  std::vector<u8> untouched(512, 0xCC);
  EXPECT_EQ(BuildFileSignature("MISSING.TEO", untouched.data(), 512, 1.0f), 1);
  tmp_.Put("Game/Folder/x");
  EXPECT_EQ(BuildFileSignature("FOLDER", untouched.data(), 512, 1.0f), 1);
  EXPECT_EQ(untouched, std::vector<u8>(512, 0xCC));
}

}  // namespace
