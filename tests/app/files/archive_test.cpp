// The archive reader over archives built in memory: lookups, whole reads, handles, seeks,
// and damaged archives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>

#include "app/files/compress.h"
#include "app/files/archive.h"
#include "platform/fs/fs.h"
#include "platform/window/msgbox.h"
#include "tests/app/files/archive_fixture.h"

namespace {

using pak_test::Bytes;
using pak_test::RawArchive;

// Builds an archive from bytes held in memory and hands back its owner, or null when the open is
// refused. The damage tests rely on that null, so a refusal must reach them as a plain result.
std::unique_ptr<PAK_ARCHIVE> Open(const std::vector<u8>& bytes) {
  auto a = PAK_ArchiveCreate();
  if (!PAK_ArchiveOpenSource(a.get(), std::make_unique<CPakMemorySource>(bytes), "mem.pak")) return nullptr;
  return a;
}

// A refused read comes back as the text "<null>", which keeps it apart from a successful read of
// an empty file, whose result is "". The buffer is released with free, so it has to be malloc
// memory.
std::string ReadAll(PAK_ARCHIVE* a, const std::string& path) {
  size_t size = 0;
  void* buf = PAK_ArchiveReadAlloc(a, path, &size);
  if (!buf) return "<null>";
  std::string s(static_cast<char*>(buf), size);
  std::free(buf);
  return s;
}

// Opens one small archive afresh for each test. Its entries are chosen to collide: names differing
// only in case, one.txt in two directories, an empty file, and a directory without files.
class PakArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RawArchive r;
    r.AddStored("", "root.txt", Bytes("at the root"));
    // The same file name is stored here and in the root with different text, so a lookup that
    // loses the directory part returns the wrong content instead of passing by luck.
    r.AddStored("g\\", "one.txt", Bytes("one-letter directory"));
    r.AddStored("", "one.txt", Bytes("root one"));
    r.AddStored("graph\\obj3d\\", "Sword.FTL", Bytes("0123456789"));
    r.AddStored("graph\\empty\\", "zero.bin", {});
    r.Block("graph\\nofiles\\");
    // The same directory in a second block, with a repeated name that must be dropped.
    r.blocks.push_back({"GRAPH\\OBJ3D\\", {}});
    // The record fields are name, offset, flags, uncompressed size and stored size. AddData grows
    // only the byte buffer, never the block list, so the reference from back() stays valid while
    // the record is built.
    r.blocks.back().files.push_back({"shield.ftl", r.AddData(Bytes("shield")), 0, 6, 6});
    // Four bytes against the ten of the first Sword.FTL: the size alone shows which record a
    // lookup has used.
    r.blocks.back().files.push_back({"SWORD.ftl", r.AddData(Bytes("dup!")), 0, 4, 4});
    a_ = Open(r.Finish());
    ASSERT_TRUE(a_);
  }
  std::unique_ptr<PAK_ARCHIVE> a_;
};

TEST_F(PakArchiveTest, PathsFindTheirDirectories) {
  EXPECT_EQ(ReadAll(a_.get(), "root.txt"), "at the root");
  EXPECT_EQ(ReadAll(a_.get(), "one.txt"), "root one");
  EXPECT_EQ(ReadAll(a_.get(), "g\\one.txt"), "one-letter directory");
  EXPECT_EQ(ReadAll(a_.get(), "GRAPH\\Obj3d\\sword.ftl"), "0123456789");
  EXPECT_EQ(ReadAll(a_.get(), "graph\\obj3d\\Shield.FTL"), "shield");
  EXPECT_EQ(ReadAll(a_.get(), "graph\\obj3d\\missing.ftl"), "<null>");
  // The file exists one level further down, and in the next line root.txt exists one level up. A
  // lookup must search neither the children nor the parents of the directory named.
  EXPECT_EQ(ReadAll(a_.get(), "graph\\sword.ftl"), "<null>");
  EXPECT_EQ(ReadAll(a_.get(), "nodir\\root.txt"), "<null>");
}

TEST_F(PakArchiveTest, SecondBlockJoinsTheNodeAndFirstRecordWins) {
  PAK_DIRECTORY* d = PAK_ArchiveFindDirectory(a_.get(), "graph\\obj3d\\");
  ASSERT_NE(d, nullptr);
  // The two blocks hold three records, Sword.FTL, shield.ftl and SWORD.ftl. The last repeats the
  // first when case is ignored, so two remain.
  EXPECT_EQ(d->files.size(), 2u);
  // A node keeps just its own path segment, with the closing backslash and the spelling of the
  // first block. The full path is put together by PAK_DirectoryBuildPath.
  EXPECT_EQ(d->name, "obj3d\\");
  EXPECT_EQ(PAK_ArchiveGetSize(a_.get(), "graph\\obj3d\\sword.ftl"), 10);
  std::string full;
  PAK_DirectoryBuildPath(d, full);
  EXPECT_EQ(full, "graph\\obj3d\\");
}

TEST_F(PakArchiveTest, SizesOfEmptyDirectoriesAndEntries) {
  // A directory without files answers 0 for whatever name is asked, while an unknown directory, or
  // an unknown name among existing files, answers -1. A size of 0 therefore does not prove that
  // the file exists; the read of the same path below fails.
  EXPECT_EQ(PAK_ArchiveGetSize(a_.get(), "graph\\nofiles\\x.txt"), 0);
  EXPECT_EQ(PAK_ArchiveGetSize(a_.get(), "graph\\nowhere\\x.txt"), -1);
  EXPECT_EQ(PAK_ArchiveGetSize(a_.get(), "graph\\empty\\zero.bin"), 0);
  EXPECT_EQ(PAK_ArchiveGetSize(a_.get(), "graph\\empty\\other.bin"), -1);
  EXPECT_EQ(ReadAll(a_.get(), "graph\\nofiles\\x.txt"), "<null>");
  EXPECT_EQ(ReadAll(a_.get(), "graph\\empty\\zero.bin"), "");
  char buf[4];
  // Capacity 0 is enough for an empty file, so success here must not depend on having copied
  // something.
  EXPECT_TRUE(PAK_ArchiveReadInto(a_.get(), "graph\\empty\\zero.bin", buf, 0));
  EXPECT_FALSE(PAK_ArchiveReadInto(a_.get(), "root.txt", buf, sizeof buf));  // capacity below the size
}

TEST_F(PakArchiveTest, HandleReadsClampAtTheEnd) {
  PAK_ARCHIVE_HANDLE h = PAK_ArchiveFopen(a_.get(), "graph\\obj3d\\sword.ftl", "rb");
  ASSERT_NE(h, 0u);
  char buf[16] = {};
  EXPECT_EQ(PAK_ArchiveFread(a_.get(), buf, 2, 3, h), 6u);  // bytes, not items
  EXPECT_EQ(std::string(buf, 6), "012345");
  EXPECT_EQ(PAK_ArchiveFread(a_.get(), buf, 1, 10, h), 4u);  // crosses the end
  EXPECT_EQ(std::string(buf, 4), "6789");
  // A read at the end gives 0 and leaves the position at 10, the file size, rather than moving
  // beyond it.
  EXPECT_EQ(PAK_ArchiveFread(a_.get(), buf, 1, 1, h), 0u);
  EXPECT_EQ(PAK_ArchiveFtell(a_.get(), h), 10);
  EXPECT_EQ(PAK_ArchiveFclose(a_.get(), h), 0);
  // A second close must be answered with -1, and the read after it with 0 bytes: a closed handle
  // stays harmless to use by mistake.
  EXPECT_EQ(PAK_ArchiveFclose(a_.get(), h), -1);
  EXPECT_EQ(PAK_ArchiveFread(a_.get(), buf, 1, 1, h), 0u);
}

// The cases run on one handle, so each starts where the previous one stopped. Origin 2 counts
// backwards from the end: offset 3 in ten bytes gives 10 - 3 = 7, and -1 would lie past the end. A
// refused seek returns 1 and keeps the position. An unknown origin such as 7 returns 0 and moves
// nothing.
TEST_F(PakArchiveTest, SeeksByOrigin) {
  PAK_ARCHIVE_HANDLE h = PAK_ArchiveFopen(a_.get(), "graph\\obj3d\\sword.ftl", nullptr);
  struct Case {
    s64 offset;
    int origin;
    int rc;
    s64 pos;
  } cases[] = {
      {4, 0, 0, 4},   {10, 0, 0, 10}, {11, 0, 1, 10}, {-1, 0, 1, 10}, {-3, 1, 0, 7},  {3, 1, 0, 10},
      {1, 1, 1, 10},  {-11, 1, 1, 10}, {0, 2, 0, 10},  {10, 2, 0, 0},  {11, 2, 1, 0},  {3, 2, 0, 7},
      {-1, 2, 1, 7},  {5, 7, 0, 7},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PAK_ArchiveFseek(a_.get(), h, c.offset, c.origin), c.rc) << c.offset << "/" << c.origin;
    EXPECT_EQ(PAK_ArchiveFtell(a_.get(), h), c.pos) << c.offset << "/" << c.origin;
  }
  char buf[4];
  // The last case left the position at 7, so three of the four bytes asked for remain.
  EXPECT_EQ(PAK_ArchiveFread(a_.get(), buf, 1, 4, h), 3u);
  EXPECT_EQ(std::string(buf, 3), "789");
}

TEST_F(PakArchiveTest, TwoHundredFiftySixthHandleIsRefused) {
  std::vector<PAK_ARCHIVE_HANDLE> hs;
  for (int i = 0; i < PAK_MAX_HANDLES; ++i) {
    hs.push_back(PAK_ArchiveFopen(a_.get(), "root.txt", "rb"));
    ASSERT_NE(hs.back(), 0u) << i;
  }
  EXPECT_EQ(PAK_ArchiveFopen(a_.get(), "root.txt", "rb"), 0u);
  ASSERT_EQ(PAK_ArchiveFclose(a_.get(), hs[100]), 0);
  PAK_ARCHIVE_HANDLE again = PAK_ArchiveFopen(a_.get(), "one.txt", "rb");
  ASSERT_NE(again, 0u);
  // The slot is reused, yet the closed handle stays closed.
  EXPECT_EQ(again & 0xFF, hs[100] & 0xFF);
  EXPECT_EQ(PAK_ArchiveFtell(a_.get(), hs[100]), -1);
  EXPECT_EQ(PAK_ArchiveFtell(a_.get(), again), 0);
}

TEST_F(PakArchiveTest, HandlesOfOtherOrClosedArchivesAreRefused) {
  // An archive with no entries at all still opens, and has no handles of its own that could match
  // h by chance.
  auto other = Open(pak_test::RawArchive{}.Finish());
  ASSERT_TRUE(other);
  PAK_ARCHIVE_HANDLE h = PAK_ArchiveFopen(a_.get(), "root.txt", "rb");
  char buf[4];
  EXPECT_FALSE(PAK_ArchiveOwns(other.get(), h));
  EXPECT_EQ(PAK_ArchiveFread(other.get(), buf, 1, 4, h), 0u);
  EXPECT_EQ(PAK_ArchiveFseek(other.get(), h, 0, 0), 1);
  EXPECT_EQ(PAK_ArchiveFtell(other.get(), h), -1);
  EXPECT_EQ(PAK_ArchiveFclose(other.get(), h), -1);
  // The refused calls on the other archive, the close among them, must not have touched the handle
  // in its real owner.
  EXPECT_EQ(PAK_ArchiveFtell(a_.get(), h), 0);
  // Closing the archive makes its handles stale, also after the object opens another file.
  PAK_ArchiveClose(a_.get());
  EXPECT_EQ(PAK_ArchiveFtell(a_.get(), h), -1);
  RawArchive r;
  r.AddStored("", "root.txt", Bytes("again"));
  // The same object is opened again with a root.txt inside, so the old handle would have something
  // to read if its number became valid again.
  ASSERT_TRUE(PAK_ArchiveOpenSource(a_.get(), std::make_unique<CPakMemorySource>(r.Finish()), "again.pak"));
  EXPECT_FALSE(PAK_ArchiveOwns(a_.get(), h));
  EXPECT_EQ(PAK_ArchiveFread(a_.get(), buf, 1, 4, h), 0u);
}

// ---- Damaged archives ----

TEST(PakArchiveDamage, BadHeadersAreRefused) {
  RawArchive r;
  r.AddStored("d\\", "f", Bytes("data"));
  std::vector<u8> good = r.Finish();
  // The undamaged bytes must open first; otherwise the refusals below could have a cause other
  // than the damage.
  ASSERT_TRUE(Open(good));

  std::vector<std::pair<std::string, std::vector<u8>>> cases;
  cases.push_back({"empty file", {}});
  cases.push_back({"three bytes", {1, 2, 3}});
  // The header holds the directory offset, and the directory begins with its four-byte size. Two
  // cuts fall near the end of the directory, and offset + 2 falls in the middle of the size field.
  for (size_t cut : {good.size() - 1, good.size() - 5, static_cast<size_t>(le::get32(good.data())) + 2})
    cases.push_back({"cut at " + std::to_string(cut), std::vector<u8>(good.begin(), good.begin() + cut)});
  std::vector<u8> off = good;
  le::put32(off.data(), 0xFFFFFFF0u);
  cases.push_back({"directory offset past the end", off});
  // Taken literally, the directory offset is 0 and the size found there is 0 as well, which would
  // pass for a valid empty directory. Such a file must be refused all the same.
  cases.push_back({"a file of zeros", std::vector<u8>(4096, 0)});
  std::vector<u8> size = good;
  le::put32(size.data() + le::get32(good.data()), 0x7FFFFFFFu);
  cases.push_back({"directory size past the end", size});
  std::vector<u8> garbage = good;
  // Starting 4 bytes in leaves the size field correct, so the refusal has to come from the
  // directory contents and not from a range check on the size.
  for (size_t i = le::get32(good.data()) + 4; i < garbage.size(); ++i) garbage[i] ^= 0x5A;
  cases.push_back({"directory without terminators", garbage});
  for (const auto& [what, bytes] : cases) EXPECT_FALSE(Open(bytes)) << what;
}

TEST(PakArchiveDamage, EntryDataPastTheEndIsNeverRead) {
  RawArchive r;
  r.AddStored("", "ok", Bytes("fine"));
  // Bad entries do not stop the archive from opening; they are refused when read, and "ok" beside
  // them stays readable. This one starts past the end, while "long" starts inside the data and
  // runs beyond it.
  r.Block("").files.push_back({"past", 0xFFFFFF00u, 0, 16, 16});
  r.Block("").files.push_back({"long", 4, 0, 0x7FFFFFFF, 0x7FFFFFFF});
  r.Block("").files.push_back({"bomb", 4, PAK_FLAG_IMPLODED, 0xF0000000u, 4});  // claims far more than possible
  auto a = Open(r.Finish());
  ASSERT_TRUE(a);
  EXPECT_EQ(ReadAll(a.get(), "ok"), "fine");
  for (const char* name : {"past", "long", "bomb"}) {
    EXPECT_EQ(ReadAll(a.get(), name), "<null>") << name;
    PAK_ARCHIVE_HANDLE h = PAK_ArchiveFopen(a.get(), name, "rb");
    // Opening a handle succeeds even for a damaged entry. The failure first shows as a read of 0
    // bytes, which looks the same as the end of a file.
    ASSERT_NE(h, 0u);
    char buf[8];
    EXPECT_EQ(PAK_ArchiveFread(a.get(), buf, 1, sizeof buf, h), 0u) << name;
    PAK_ArchiveFclose(a.get(), h);
  }
}

}  // namespace

// ---- Imploded entries ----

namespace {

std::vector<u8> Implode(const std::vector<u8>& data) {
  size_t size = 0;
  void* p = ImplodeAlloc(data.data(), data.size(), &size);
  EXPECT_NE(p, nullptr);
  std::vector<u8> out(static_cast<u8*>(p), static_cast<u8*>(p) + size);
  std::free(p);
  return out;
}

// The text is the expected content and bytes the finished archive. The stream offset and size
// describe the real stream, also when the directory record was made wrong.
struct ImplodedArchive {
  std::vector<u8> text;
  std::vector<u8> bytes;
  u32 stream_offset = 0, stream_size = 0;
};

// One imploded file "dir\text.txt"; record fields can be made wrong on purpose.
ImplodedArchive MakeImploded(s64 size_delta = 0, s64 stored_delta = 0, bool corrupt = false) {
  ImplodedArchive r;
  // A ten-character pattern repeats, which gives the compressor matches to find, and each 700
  // characters the letters shift by one: 'a' at index 0 is 'b' at index 700. Content from another
  // section is therefore noticed.
  for (int i = 0; i < 3000; ++i) r.text.push_back(static_cast<u8>("abcabcabd\n"[i % 10] + (i / 700)));
  std::vector<u8> stream = Implode(r.text);
  if (corrupt) stream[stream.size() / 2] ^= 0xFF;
  RawArchive a;
  r.stream_offset = a.AddData(stream);
  r.stream_size = static_cast<u32>(stream.size());
  a.AddData(pak_test::Pattern(64));  // whatever follows the stream in the archive
  // The sums are done in signed 64 bits so that a negative delta works before the cast: 3000 with
  // -1 gives 2999.
  a.Block("dir\\").files.push_back({"text.txt", r.stream_offset, PAK_FLAG_IMPLODED,
                                    static_cast<u32>(static_cast<s64>(r.text.size()) + size_delta),
                                    static_cast<u32>(static_cast<s64>(stream.size()) + stored_delta)});
  r.bytes = a.Finish();
  return r;
}

}  // namespace

TEST(PakArchiveImploded, WholeAndPiecewiseReadsGiveTheContent) {
  ImplodedArchive f = MakeImploded();
  auto a = Open(f.bytes);
  ASSERT_TRUE(a);
  EXPECT_EQ(PAK_ArchiveGetSize(a.get(), "dir\\text.txt"), static_cast<s64>(f.text.size()));
  EXPECT_EQ(ReadAll(a.get(), "DIR\\TEXT.TXT"), std::string(f.text.begin(), f.text.end()));
  // Pieces of varying length through a handle, as a checking tool reads them.
  PAK_ARCHIVE_HANDLE h = PAK_ArchiveFopen(a.get(), "dir\\text.txt", "rb");
  std::vector<u8> got;
  u32 seed = 5;
  for (;;) {
    seed = seed * 1103515245u + 12345u;
    // Lengths run from 1 to 700 and are the same in each run because the seed is fixed. The first
    // seed becomes 1222621274, its upper half is 18655, and 1 + 18655 % 700 gives 456.
    size_t want = 1 + (seed >> 16) % 700;
    std::vector<u8> piece(want);
    size_t n = PAK_ArchiveFread(a.get(), piece.data(), 1, want, h);
    if (n == 0) break;
    got.insert(got.end(), piece.begin(), piece.begin() + n);
  }
  EXPECT_EQ(got, f.text);
  // The loop left the handle at the end, so this goes backwards in a compressed entry; the tail
  // must still come out right.
  EXPECT_EQ(PAK_ArchiveFseek(a.get(), h, 10, 2), 0);
  u8 tail[16];
  ASSERT_EQ(PAK_ArchiveFread(a.get(), tail, 1, sizeof tail, h), 10u);
  EXPECT_TRUE(std::equal(tail, tail + 10, f.text.end() - 10));
}

TEST(PakArchiveImploded, DamagedEntriesAreNeverReportedAsRead) {
  struct Case {
    const char* what;
    s64 size_delta, stored_delta;
    bool corrupt;
  } cases[] = {
      {"uncompressed size too large", 1, 0, false},
      {"uncompressed size too small", -1, 0, false},
      {"stream cut short", 0, -3, false},
      {"corrupt stream", 0, 0, true},
  };
  for (const Case& c : cases) {
    ImplodedArchive f = MakeImploded(c.size_delta, c.stored_delta, c.corrupt);
    auto a = Open(f.bytes);
    ASSERT_TRUE(a) << c.what;
    EXPECT_EQ(ReadAll(a.get(), "dir\\text.txt"), "<null>") << c.what;
    // Eight spare bytes hold even the overstated size of 3001, so a refusal cannot come from a
    // lack of capacity.
    std::vector<u8> buf(f.text.size() + 8);
    EXPECT_FALSE(PAK_ArchiveReadInto(a.get(), "dir\\text.txt", buf.data(), buf.size())) << c.what;
    PAK_ARCHIVE_HANDLE h = PAK_ArchiveFopen(a.get(), "dir\\text.txt", "rb");
    // Just 16 bytes are asked for, yet the answer must be 0 although the damage may lie much
    // further on. An entry has to be checked as a whole before its first bytes are given out.
    EXPECT_EQ(PAK_ArchiveFread(a.get(), buf.data(), 1, 16, h), 0u) << c.what;
  }
}

// ---- The tree tools ----

TEST(PakArchiveTools, ExtractAndCheckWriteTheTreeAndReportWhatFails) {
  ImplodedArchive f = MakeImploded();
  RawArchive r;
  // Keeps the header and the stream and drops what followed, the old directory included. The
  // stream does not move, so its recorded offset still holds in the new archive.
  r.bytes = std::vector<u8>(f.bytes.begin(), f.bytes.begin() + f.stream_offset + f.stream_size);
  r.Block("dir\\").files.push_back({"text.txt", f.stream_offset, PAK_FLAG_IMPLODED,
                                    static_cast<u32>(f.text.size()), f.stream_size});
  r.AddStored("", "top.txt", Bytes("top"));
  r.AddStored("dir\\sub\\", "deep.bin", pak_test::Pattern(700));
  r.Block("dir\\empty\\");
  r.Block("dir\\").files.push_back({"broken.bin", 0xFFFFFF00u, 0, 5, 5});
  // Names that are not one plain segment are never written.
  r.AddStored("", "/abs.txt", Bytes("x"));
  r.AddStored("", "sub/slash.txt", Bytes("x"));
  r.AddStored("", "c:drive.txt", Bytes("x"));
  r.AddStored("..\\", "up.txt", Bytes("x"));
  auto a = Open(r.Finish());
  ASSERT_TRUE(a);

  std::vector<std::string> boxes;
  // The hook replaces real message boxes and writes into a local vector by reference, so it must
  // be removed before this test returns.
  platform::window::SetMessageBoxHook([&](const platform::window::MessageBoxRequest& m) {
    boxes.push_back(m.caption + ": " + m.text);
    return platform::window::IDOK;
  });
  for (bool check : {false, true}) {
    SCOPED_TRACE(check ? "check" : "extract");
    // A new directory for each round keeps the check from finding files that the extraction left
    // behind.
    pak_test::TempDir d;
    platform::fs::SetGameDirectory((d.path() / "game").string());
    std::filesystem::create_directories(d.path() / "game");
    boxes.clear();
    std::ostringstream out, err;
    const int failures = check ? PAK_ArchiveCheckTree(a.get(), "Out", a->root.get(), out, err)
                               : PAK_ArchiveExtractTree(a.get(), "Out", a->root.get(), out, err);
    // The five are broken.bin, the three refused file names and the "..\" directory. That
    // directory counts once, and up.txt inside it is not counted separately.
    EXPECT_EQ(failures, 5) << err.str();
    EXPECT_EQ(d.Read("game/Out/dir/text.txt"), f.text);
    EXPECT_EQ(d.Read("game/Out/top.txt"), Bytes("top"));
    EXPECT_EQ(d.Read("game/Out/dir/sub/deep.bin"), pak_test::Pattern(700));
    EXPECT_TRUE(std::filesystem::is_directory(d.path() / "game/Out/dir/empty"));
    EXPECT_FALSE(std::filesystem::exists(d.path() / "game/Out/dir/broken.bin"));
    // Unreadable data raises a box, with the path inside the archive and without "Out"; refused
    // names are reported in the error stream alone.
    EXPECT_EQ(boxes, std::vector<std::string>{"No Found!!: dir\\broken.bin"});
    for (const char* unsafe : {"/abs.txt", "sub/slash.txt", "c:drive.txt"})
      EXPECT_NE(err.str().find(std::string("skipped unsafe name \"") + unsafe + "\""), std::string::npos) << unsafe;
    EXPECT_NE(err.str().find("skipped unsafe directory \"..\\\""), std::string::npos) << err.str();
    // Writing sub/slash.txt would have created this folder. The legitimate sub lies under dir, so
    // it cannot be confused with this one.
    EXPECT_FALSE(std::filesystem::exists(d.path() / "game/Out/sub"));
    EXPECT_FALSE(std::filesystem::exists(d.path() / "game/up.txt"));
    EXPECT_FALSE(std::filesystem::exists(d.path() / "abs.txt"));
    EXPECT_NE(out.str().find("Out\\dir\\text.txt\n"), std::string::npos) << out.str();
    // The check reads every file again in pieces and ends each with the bytes left.
    EXPECT_EQ(out.str().find("\r") != std::string::npos, check) << out.str();
    EXPECT_NE(out.str().find("Out\\dir\\sub\\deep.bin\n"), std::string::npos);
  }
  platform::window::SetMessageBoxHook(nullptr);
}
