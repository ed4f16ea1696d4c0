/*
 * Checks the file layer on a real disk, handing it game-style paths (backslashes, free case, "..")
 * and comparing its answers with what the native calls see. Each fixture test points the
 * process-wide game directory at a fresh folder, plants files natively, and then goes through the
 * layer. Order inside a test matters: a lookup placed before a change leaves a cached listing
 * behind, and the checks after the change must see past it. The later tests cover raw handles,
 * file times and lookups from several threads at once.
 */
#include "platform/fs/fs.h"

#include "tests/support/temp_dir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = platform::fs;
namespace stdfs = std::filesystem;

namespace {

// A fresh game directory per test, inside a parent folder so that escapes can be seen.
class FsTest : public ::testing::Test {
 protected:
  // SetGameDirectory takes no object, so its setting is shared by the whole process. Each test
  // must set its own folder before the first lookup, or it would resolve against the folder of the
  // test before.
  void SetUp() override {
    outer_ = tmp_.path();
    root_ = outer_ / "Game";
    stdfs::create_directories(root_);
    fs::SetGameDirectory(root_.string());
  }

  // Writes natively, not through the layer, so the layer is not told of the new file. The tests
  // rely on missing parent folders being made on the way.
  void Put(const stdfs::path& rel, const std::string& text = "x") { tmp_.Put(stdfs::path("Game") / rel, text); }
  std::string Slurp(const stdfs::path& p) { return tmp_.Slurp(p); }
  // Names in a native folder, as on disk.
  std::vector<std::string> NativeNames(const stdfs::path& dir) {
    // Directory order is unspecified, so the names are sorted by bytes, which puts capitals first:
    // "NewFile.Txt" comes before "keep.txt". Expected lists must be written in that order.
    std::vector<std::string> v;
    for (auto& e : stdfs::directory_iterator(dir)) v.push_back(e.path().filename().string());
    std::sort(v.begin(), v.end());
    return v;
  }
  // The game directory in its game form, upper-cased as the start-up makes it.
  std::string GameRoot() {
    std::string s = fs::CurrentDirectoryGamePath();
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char above 127 may have.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
  }

  orv_test::TempDir tmp_{"orv_fs"};
  stdfs::path outer_, root_;
};

TEST_F(FsTest, UpperCasedBackslashPathsResolveOnACaseSensitiveDisk) {
  Put("Graph/Obj3D/Textures/Stone_01.bmp", "img");
  // The expected result is the spelling on disk, not the caller's, because a case-sensitive disk
  // would open nothing else.
  const std::string expect = (root_ / "Graph/Obj3D/Textures/Stone_01.bmp").string();
  // One file in five spellings: all capitals, forward slashes, doubled separators with a ".", and
  // twice with the game directory in front. GameRoot() already ends in a backslash, so the last
  // form also has a doubled separator right after the root.
  for (const std::string& p : {std::string("GRAPH\\OBJ3D\\TEXTURES\\STONE_01.BMP"),
                               std::string("graph/obj3d/textures/stone_01.bmp"),
                               std::string("Graph\\\\Obj3D\\.\\Textures\\STONE_01.BMP"),
                               GameRoot() + "GRAPH\\OBJ3D\\TEXTURES\\STONE_01.BMP",
                               GameRoot() + "\\GRAPH\\OBJ3D\\..\\OBJ3D\\TEXTURES\\STONE_01.BMP"}) {
    // value_or turns a failed lookup into a readable mismatch instead of an exception, so the loop
    // goes on to the other spellings.
    EXPECT_EQ(fs::ResolvePath(p).value_or("<none>"), expect) << p;
    EXPECT_TRUE(fs::FileExists(p)) << p;
  }
  std::vector<u8> bytes;
  ASSERT_TRUE(fs::ReadFile("GRAPH\\OBJ3D\\TEXTURES\\STONE_01.BMP", bytes));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "img");
  EXPECT_FALSE(fs::FileExists("GRAPH\\OBJ3D\\TEXTURES\\STONE_02.BMP"));
  // The exact spelling wins when two entries differ only by case.
  Put("Twin/Maps/x.txt");
  Put("Twin/maps/x.txt");
  // Matching is done folder by folder: "twin" finds "Twin" without case, then "maps" has an exact
  // match, which beats "Maps".
  EXPECT_EQ(fs::ResolvePath("twin\\maps").value_or(""), (root_ / "Twin/maps").string());
  // "MAPS" equals neither entry exactly. 'M' (0x4D) sorts before 'm' (0x6D), so "Maps" is taken
  // whatever order the disk lists them in.
  EXPECT_EQ(fs::ResolvePath("TWIN\\MAPS").value_or(""), (root_ / "Twin/Maps").string());  // first by bytes
}

TEST_F(FsTest, PathsLeavingTheGameDirectoryAreRefused) {
  std::ofstream(outer_ / "secret.txt") << "s";
  Put("Graph/a.txt");
  // The last entry needs its explicit length: 11 characters of path, a null and an "x" make 13.
  // Without the length the string would end at the null and name Graph/a.txt, which exists.
  const std::string refused[] = {
      "..\\secret.txt",
      "GRAPH\\..\\..\\SECRET.TXT",
      "GRAPH\\..\\..\\OTHER\\A.TXT",
      GameRoot() + "..\\SECRET.TXT",
      "\\etc\\passwd",
      "c:\\orv\\graph\\a.txt",
      std::string("GRAPH\\A.TXT\0x", 13),
  };
  for (const std::string& p : refused) {
    EXPECT_FALSE(fs::ResolvePath(p, fs::Resolve::ForCreateAll)) << p;
    EXPECT_FALSE(fs::FileExists(p)) << p;
    EXPECT_FALSE(fs::GetFileInfo(p)) << p;
    // The added letter gives a name that exists nowhere, so a refusal cannot be put down to an
    // entry already being there. The same holds for the folder below.
    EXPECT_FALSE(fs::WriteFile(p + "w", "x", 1)) << p;
    EXPECT_FALSE(fs::CreateDirectories(p + "d")) << p;
    EXPECT_EQ(fs::Open(p, fs::OpenMode::CreateReadWrite), 0) << p;
  }
  EXPECT_FALSE(fs::DeleteFile("..\\secret.txt"));
  // Proves that the refusals had no side effects: no new file or folder stands next to Game, and
  // secret.txt has survived the delete.
  EXPECT_EQ(NativeNames(outer_), (std::vector<std::string>{"Game", "secret.txt"}));
  // X does not exist, so a native lookup of X/.. would fail. The ".." has to be worked out on the
  // text of the path before the disk is asked.
  EXPECT_TRUE(fs::FileExists("GRAPH\\X\\..\\A.TXT"));  // ".." inside the game directory is fine
  EXPECT_TRUE(fs::FileExists("GRAPH\\..\\..\\GAME\\GRAPH\\A.TXT"));  // out and back in: inside
}

// Every change (made, written, deleted, removed, renamed) is refused where a link below the
// game directory leads it out, and the folder beyond is left as it was; reads follow links,
// a link itself may go, and a link that stays inside changes nothing.
TEST_F(FsTest, ChangesNeverFollowALinkOutOfTheGameDirectory) {
  const stdfs::path away = outer_ / "Elsewhere";
  tmp_.Put("Elsewhere/Cur0000/keep.sav", "kept");
  tmp_.Put("Elsewhere/top.txt", "top");
  Put("Graph/a.txt");
  // The links cover four situations: a folder outside, a file outside, a folder inside, and a
  // target that does not exist yet.
  stdfs::create_directory_symlink(away, root_ / "Save");
  stdfs::create_symlink(away / "top.txt", root_ / "Shot.bmp");
  stdfs::create_directory_symlink(root_ / "Graph", root_ / "Inner");
  stdfs::create_symlink(away / "made.bmp", root_ / "Dangling.bmp");  // a write would make it there
  // Records each path beyond the link with its contents, so comparing two snapshots shows anything
  // made, lost or rewritten there.
  auto snapshot = [&] {
    std::vector<std::string> v;
    for (auto& e : stdfs::recursive_directory_iterator(away))
      v.push_back(e.path().string() + "=" + (e.is_regular_file() ? Slurp(e.path()) : "dir"));
    std::sort(v.begin(), v.end());
    return v;
  };
  const std::vector<std::string> before = snapshot();
  // The lambdas capture nothing, so they convert to plain function pointers. Each gives true when
  // its change went through, which is the failure here.
  struct Case {
    const char* what;
    bool (*change)();
  } cases[] = {
      {"a folder made", [] { return fs::CreateDirectory("SAVE\\NEW"); }},
      {"folders made", [] { return fs::CreateDirectories("Save\\Cur0001\\Deeper\\"); }},
      {"a file written", [] { return fs::WriteFile("Save\\x.sav", "x", 1); }},
      {"a linked file written", [] { return fs::WriteFile("SHOT.BMP", "x", 1); }},
      {"a dangling link written", [] { return fs::WriteFile("dangling.bmp", "x", 1); }},
      {"a file opened to write", [] { return fs::Open("Save\\Cur0000\\keep.sav", fs::OpenMode::ReadWrite) != 0; }},
      {"a file deleted", [] { return fs::DeleteFile("Save\\Cur0000\\keep.sav"); }},
      {"a folder removed", [] { return fs::RemoveDirectory("Save\\Cur0000"); }},
      {"a file renamed out", [] { return fs::RenameFile("Save\\Cur0000\\keep.sav", "moved.sav"); }},
      {"a file renamed in", [] { return fs::RenameFile("Graph\\a.txt", "Save\\a.txt"); }},
      {"asked", [] { return fs::ChangesStayInside("Save\\Cur0000\\"); }},
  };
  // All cases share one tree. Since each must be refused without effect, keep.sav and a.txt are
  // still there for the cases that follow.
  for (const Case& c : cases) EXPECT_FALSE(c.change()) << c.what;
  EXPECT_EQ(snapshot(), before);
  std::vector<u8> bytes;
  EXPECT_TRUE(fs::ReadFile("save\\cur0000\\keep.sav", bytes)) << "reads follow the link";
  // The refused rename into Save must also leave its source in place.
  EXPECT_TRUE(fs::FileExists("Graph\\a.txt"));
  EXPECT_TRUE(fs::WriteFile("Inner\\b.txt", "b", 1)) << "a link that stays inside";
  EXPECT_TRUE(stdfs::exists(root_ / "Graph/b.txt"));
  // Has to come after the cases above, which all but a few go through Save.
  EXPECT_TRUE(fs::DeleteFile("Save")) << "the link itself may go";
  // exists follows links, and the folder it led to is still there, so false can only mean that the
  // link itself is gone.
  EXPECT_FALSE(stdfs::exists(root_ / "Save"));
  EXPECT_EQ(snapshot(), before);
}

TEST_F(FsTest, OnlyRegularFilesAreFiles) {
  Put("Data/f.bin");
  EXPECT_TRUE(fs::DirectoryExists("DATA"));
  EXPECT_FALSE(fs::FileExists("DATA"));
  EXPECT_FALSE(fs::DirectoryExists("DATA\\F.BIN"));
  // Starts with one byte so that the empty check below proves a failed read clears the caller's
  // buffer.
  std::vector<u8> out{1};
  EXPECT_FALSE(fs::ReadFile("DATA", out));
  EXPECT_TRUE(out.empty());
  // POSIX open accepts a folder for reading, so the layer has to check the kind of entry itself to
  // give 0 here.
  EXPECT_EQ(fs::Open("DATA", fs::OpenMode::Read), 0);
  EXPECT_EQ(fs::Open("DATA", fs::OpenMode::CreateWrite), 0);
  EXPECT_FALSE(fs::WriteFile("DATA", "x", 1));
  EXPECT_FALSE(fs::DeleteFile("DATA"));
  EXPECT_FALSE(fs::FileExists("DATA\\F.BIN\\X"));  // a file is no folder
  auto info = fs::GetFileInfo("data");
  ASSERT_TRUE(info);
  EXPECT_TRUE(info->is_directory);
  // The name comes from the disk, not from the "data" that was asked for.
  EXPECT_EQ(info->name, "Data");
}

TEST_F(FsTest, CreatedNamesKeepTheCallersCaseBelowExistingFolders) {
  Put("save/keep.txt");
  EXPECT_FALSE(fs::FileExists("SAVE\\NewFile.Txt"));  // caches the listing of save/
  // The miss above left a listing of save/ without this name, so the write must bring that listing
  // up to date for the later lookups.
  ASSERT_TRUE(fs::WriteFile("SAVE\\NewFile.Txt", "abc", 3));
  // Both folders are missing and the path ends in a backslash; the call makes the whole chain and
  // ignores the empty last part.
  ASSERT_TRUE(fs::CreateDirectories("SAVE\\Cur0001\\Deep\\"));
  EXPECT_TRUE(fs::CreateDirectories("save\\cur0001"));  // exists already: true
  EXPECT_FALSE(fs::CreateDirectory("SAVE\\CUR0001"));   // exists already: false
  EXPECT_TRUE(fs::CreateDirectory("SAVE\\Cur0001\\Deep\\One"));
  EXPECT_EQ(NativeNames(root_ / "save"), (std::vector<std::string>{"Cur0001", "NewFile.Txt", "keep.txt"}));
  EXPECT_TRUE(stdfs::is_directory(root_ / "save/Cur0001/Deep/One"));
  // The cache knows what was made: lookups in any case find it.
  EXPECT_TRUE(fs::FileExists("SAVE\\NEWFILE.TXT"));
  EXPECT_TRUE(fs::DirectoryExists("SAVE\\CUR0001\\DEEP\\ONE"));
  // A second write to another spelling replaces the same file.
  ASSERT_TRUE(fs::WriteFile("save\\newfile.txt", "z", 1));
  // "z" alone shows that the write cut the old "abc" short, and the path shows that the file kept
  // its first spelling.
  EXPECT_EQ(Slurp(root_ / "save/NewFile.Txt"), "z");
  EXPECT_FALSE(fs::WriteFile("NOPE\\X.TXT", "x", 1));  // parents must exist
  // Deletes are seen at once.
  EXPECT_TRUE(fs::DeleteFile("SAVE\\NEWFILE.TXT"));
  EXPECT_FALSE(fs::FileExists("save\\NewFile.Txt"));
  EXPECT_FALSE(fs::RemoveDirectory("SAVE\\CUR0001"));  // not empty
  EXPECT_TRUE(fs::RemoveDirectory("SAVE\\CUR0001\\DEEP\\ONE"));
  EXPECT_FALSE(fs::DirectoryExists("SAVE\\CUR0001\\DEEP\\ONE"));
}

TEST_F(FsTest, EntriesMadeBehindItsBackAreFoundAfterAMiss) {
  Put("levels/a.txt");
  // This miss caches a listing without B.txt. The next lookup finds it missing there too and has
  // to read the folder again.
  EXPECT_FALSE(fs::FileExists("LEVELS\\B.TXT"));
  Put("levels/B.txt");
  EXPECT_TRUE(fs::FileExists("LEVELS\\B.TXT"));
  stdfs::remove(root_ / "levels/a.txt");
  // A cached listing may still hold a.txt, so a name found there is not enough for a yes; the disk
  // must confirm it.
  EXPECT_FALSE(fs::FileExists("LEVELS\\A.TXT"));
}

TEST(FsPattern, MatchesWithoutCase) {
  struct Case {
    const char* name;
    const char* pattern;
    bool match;
  } cases[] = {
      {"Hall.SEF", "*.sef", true}, {"hall.sefx", "*.sef", false}, {"hall", "*.*", true},
      {"a.b.c", "*.*", true},      {"Save", "SAVE.*", true},      {"save1", "SAVE.*", false},
      {"cur0001", "CUR????", true}, {"cur001", "CUR????", false}, {"x.txt", "*", true},
      {"abcabd", "*abd", true},    {"abc", "a*c*", true},         {"", "*", true},
      {"utext_english.ini", "UTEXT_*.INI", true},                 {"utext.ini", "UTEXT_*.INI", false},
  };
  for (const Case& c : cases) EXPECT_EQ(fs::MatchesPattern(c.name, c.pattern), c.match) << c.name << " " << c.pattern;
}

TEST_F(FsTest, ListingsMatchPatternsAndAreSortedWithoutCase) {
  Put("sfx/environment/Water.SEF", "1234");
  Put("sfx/environment/cave.sef");
  Put("sfx/environment/Readme");
  Put("sfx/environment/.hidden.sef");
  stdfs::create_directories(root_ / "sfx/environment/Sub");
  auto names = [](const std::vector<fs::FileInfo>& v) {
    std::vector<std::string> out;
    for (auto& i : v) out.push_back(i.name);
    return out;
  };
  auto sef = fs::ListDirectory("SFX\\ENVIRONMENT\\", "*.sef");
  // Compared without case, "cave" comes before "Water". By bytes 'W' (0x57) would come before 'c'
  // (0x63) and the order would turn round.
  EXPECT_EQ(names(sef), (std::vector<std::string>{".hidden.sef", "cave.sef", "Water.SEF"}));
  EXPECT_EQ(sef[2].size, 4u);
  EXPECT_FALSE(sef[2].is_directory);
  auto all = fs::ListDirectory("sfx\\environment");
  EXPECT_EQ(names(all), (std::vector<std::string>{".hidden.sef", "cave.sef", "Readme", "Sub", "Water.SEF"}));
  EXPECT_TRUE(all[3].is_directory);
  EXPECT_TRUE(fs::ListDirectory("SFX\\MISSING").empty());
  EXPECT_TRUE(fs::ListDirectory("SFX\\ENVIRONMENT\\CAVE.SEF").empty());  // not a folder
}

TEST_F(FsTest, RenameReplacesTheTargetAndKeepsItsName) {
  Put("cfg.ini", "old");
  ASSERT_TRUE(fs::WriteFile("cfg.ini.tmp", "new", 3));
  // The target exists as cfg.ini, so that spelling stays although the caller wrote capitals.
  ASSERT_TRUE(fs::RenameFile("CFG.INI.TMP", "CFG.INI"));
  EXPECT_EQ(NativeNames(root_), (std::vector<std::string>{"cfg.ini"}));
  EXPECT_EQ(Slurp(root_ / "cfg.ini"), "new");
  EXPECT_FALSE(fs::FileExists("cfg.ini.tmp"));
  // Only the case changes: the caller's spelling is taken.
  ASSERT_TRUE(fs::RenameFile("cfg.ini", "Cfg.Ini"));
  EXPECT_EQ(NativeNames(root_), (std::vector<std::string>{"Cfg.Ini"}));
  EXPECT_TRUE(fs::FileExists("CFG.INI"));
  // A folder moves with its contents; its old listing is forgotten.
  Put("Old/in.txt");
  // Fills the cached listing of Old, without which the miss after the rename would prove nothing.
  EXPECT_TRUE(fs::FileExists("OLD\\IN.TXT"));
  ASSERT_TRUE(fs::RenameFile("OLD", "New"));
  EXPECT_FALSE(fs::FileExists("OLD\\IN.TXT"));
  EXPECT_TRUE(fs::FileExists("NEW\\IN.TXT"));
  EXPECT_FALSE(fs::RenameFile("MISSING", "X"));
}

TEST_F(FsTest, RawHandlesAreDescriptorsPlusOne) {
  fs::RawHandle h = fs::Open("Cache.ftl", fs::OpenMode::CreateWrite);
  ASSERT_GT(h, 0);
  // F_GETFD fails on a number that is not an open descriptor. The offset of one lets 0 mean "no
  // handle" although 0 is a valid descriptor.
  EXPECT_NE(fcntl(h - 1, F_GETFD), -1);
  EXPECT_EQ(fs::Write(h, "hello world", 11), 11);
  EXPECT_EQ(fs::SeekTo(h, 0, fs::Seek::Current), 11);
  EXPECT_EQ(fs::FileSize(h), 11);
  EXPECT_EQ(fs::Read(h, nullptr, 0), 0);
  EXPECT_TRUE(fs::CommitClose(h));
  EXPECT_FALSE(fs::Close(0));
  EXPECT_EQ(fs::Read(0, nullptr, 1), -1);
  EXPECT_EQ(fs::Open("missing.bin", fs::OpenMode::Read), 0);
  // ReadWrite needs an existing file; the modes with Create in their names are the ones that make
  // it.
  EXPECT_EQ(fs::Open("missing.bin", fs::OpenMode::ReadWrite), 0);

  h = fs::Open("CACHE.FTL", fs::OpenMode::ReadWrite);
  ASSERT_GT(h, 0);
  // Five back from the end of 11 bytes is offset 6, the start of "world".
  EXPECT_EQ(fs::SeekTo(h, -5, fs::Seek::End), 6);
  char buf[16] = {};
  // Asks for 16 bytes with 5 left, so a short count is a normal result. The zeroed buffer ends the
  // string for the comparison below.
  EXPECT_EQ(fs::Read(h, buf, sizeof buf), 5);
  EXPECT_STREQ(buf, "world");
  EXPECT_EQ(fs::SeekTo(h, -1, fs::Seek::Set), -1);
  EXPECT_TRUE(fs::Close(h));
  // CreateReadWrite keeps what is there.
  h = fs::Open("cache.ftl", fs::OpenMode::CreateReadWrite);
  EXPECT_EQ(fs::FileSize(h), 11);
  fs::Close(h);
}

TEST_F(FsTest, TimesAreHundredNanosecondsSince1601) {
  Put("t.bin", "abc");
  auto info = fs::GetFileInfo("T.BIN");
  ASSERT_TRUE(info);
  EXPECT_EQ(info->name, "t.bin");
  EXPECT_EQ(info->size, 3u);
  // Converts Unix time: adds the seconds between 1601 and 1970, then multiplies by the ten million
  // ticks in a second.
  const u64 now = (static_cast<u64>(std::time(nullptr)) + 11644473600ull) * 10000000ull;
  const u64 minute = 60ull * 10000000ull;
  // time() drops the fraction of a second, so a file written at 10.9 s can look newer than a "now"
  // of 10. The minute either way absorbs that.
  EXPECT_LT(info->last_write_time, now + minute);
  EXPECT_GT(info->last_write_time, now - minute);
  EXPECT_LE(info->creation_time, info->last_write_time + minute);
  EXPECT_GT(info->creation_time, now - minute);
  auto game = fs::GetFileInfo("");
  ASSERT_TRUE(game);
  EXPECT_EQ(game->name, "Game");
  EXPECT_TRUE(game->is_directory);
}

TEST_F(FsTest, GameDirectoryHasAGameForm) {
  const std::string form = fs::CurrentDirectoryGamePath();
  // Callers append names directly to this form, as GameRoot() + "GRAPH" does, so the closing
  // backslash is part of the contract.
  EXPECT_EQ(form.back(), '\\');
  EXPECT_EQ(form.find('/'), std::string::npos);
  EXPECT_EQ(fs::GameDirectory(), root_.string());
  EXPECT_EQ(fs::ResolvePath("").value_or(""), root_.string());
  EXPECT_FALSE(fs::RemoveDirectory(""));  // never the game directory itself
}

TEST_F(FsTest, LookupsFromManyThreadsWhileFilesAreMade) {
  Put("Shared/base.txt");
  std::atomic<int> found{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      // Four threads of 200 lookups must give 800 hits: a single miss means that a reader saw the
      // listing half changed by the writes.
      for (int i = 0; i < 200; ++i) found += fs::FileExists("SHARED\\BASE.TXT") ? 1 : 0;
    });
  // EXPECT, not ASSERT: returning while the threads run would end the whole binary.
  for (int i = 0; i < 50; ++i) EXPECT_TRUE(fs::WriteFile("Shared\\F" + std::to_string(i), "x", 1));
  for (auto& t : threads) t.join();
  EXPECT_EQ(found.load(), 800);
  // F0 to F49 make 50; base.txt is left out by the pattern.
  EXPECT_EQ(fs::ListDirectory("SHARED", "F*").size(), 50u);
}

}  // namespace
