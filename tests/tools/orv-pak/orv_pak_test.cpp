// The archive writer and the orv-pak commands: folder -> archive -> folder round trips,
// stored and imploded, through the library and through the executable.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#include "app/files/archive.h"
#include "app/files/compress.h"
#include "tests/app/files/archive_fixture.h"
#include "tools/orv-pak/pak_tool.h"
#include "tools/orv-pak/pak_writer.h"

namespace {

namespace stdfs = std::filesystem;
using pak_test::Bytes;
using pak_test::Pattern;

// Every folder and file below root: relative path -> content ("/" marks a folder).
std::map<std::string, std::vector<u8>> Tree(const stdfs::path& root) {
  // A folder becomes a key with a trailing slash and no bytes, so comparing two trees also catches
  // a lost empty folder, and "misc/Empty Folder/" can't be mistaken for an empty file. The map
  // sorts its keys, so the order in which the directory is walked doesn't affect the comparison.
  std::map<std::string, std::vector<u8>> out;
  for (const auto& e : stdfs::recursive_directory_iterator(root)) {
    std::string rel = e.path().lexically_relative(root).generic_string();
    if (e.is_directory()) {
      out[rel + "/"] = {};
    } else {
      std::ifstream in(e.path(), std::ios::binary);
      out[rel] = std::vector<u8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  }
  return out;
}

// A folder with nested directories, mixed case, names that differ only in case in
// different directories, empty files and folders, and data that needs each dictionary.
void FillSource(const pak_test::TempDir& d) {
  std::string text;
  // The lines repeat after 97 and come to over 100,000 bytes of text, long enough for matches far
  // back in the data.
  for (int i = 0; i < 4000; ++i) text += "line " + std::to_string(i % 97) + " of the sample text\n";
  d.Write("src/Readme.TXT", Bytes("top level"));
  d.Write("src/graph/Obj3D/Sword.FTL", Pattern(5000, 7));
  d.Write("src/graph/obj3d_2/sword.ftl", Bytes("differs from Sword.FTL only in case and folder"));
  d.Write("src/Graph2/README.txt", Bytes("another readme"));
  // A long run of zeros, which the round trip test expects to shrink from 40000 bytes to under
  // 1000 when imploded.
  d.Write("src/graph/levels/level10/fast.fts", std::vector<u8>(40000, 0));
  d.Write("src/graph/levels/level10/text.txt", Bytes(text));
  d.Write("src/sfx/big.bin", Pattern(200000, 3));
  d.Write("src/sfx/empty.wav", {});
  stdfs::create_directories(d.path() / "src/misc/Empty Folder");
}

// One way of packing. The name becomes the suffix of the test's name, so it may hold only letters,
// digits and underscores.
struct Mode {
  const char* name;
  bool store;
};

class OrvPakRoundTrip : public ::testing::TestWithParam<Mode> {};

// Runs once per mode. The tree comparison is the main check; the rest reads the same archive
// through the game's own lookup, the listing and the packed dump, so an error shared by create and
// extract would still show.
TEST_P(OrvPakRoundTrip, FolderArchiveFolderIsByteExact) {
  pak_test::TempDir d;
  FillSource(d);
  std::ostringstream err;
  ASSERT_EQ(PAK_ToolCreate(d.path() / "src", d.path() / "out.pak", GetParam().store, err), 0) << err.str();
  ASSERT_EQ(PAK_ToolExtract(d.path() / "out.pak", d.path() / "dst", err), 0) << err.str();
  EXPECT_EQ(Tree(d.path() / "src"), Tree(d.path() / "dst"));

  // The game reads the archive: lookups without case, the size of every entry.
  auto a = PAK_ArchiveCreate();
  std::vector<u8> bytes = d.Read("out.pak");
  ASSERT_TRUE(PAK_ArchiveOpenSource(a.get(), std::make_unique<CPakMemorySource>(bytes), "out.pak"));
  // The file was added as graph/Obj3D/Sword.FTL. The lookup uses backslashes and another case, and
  // must report the unpacked size of 5000 in both modes.
  EXPECT_EQ(PAK_ArchiveGetSize(a.get(), "GRAPH\\obj3d\\sword.ftl"), 5000);
  EXPECT_EQ(PAK_ArchiveGetSize(a.get(), "sfx\\big.bin"), 200000);
  const PAK_ENTRY* e = PAK_ArchiveFindEntry(a.get(), "graph\\levels\\level10\\FAST.FTS");
  ASSERT_NE(e, nullptr);
  // The flag must be set exactly when the mode doesn't store.
  EXPECT_EQ((e->flags & PAK_FLAG_IMPLODED) != 0, !GetParam().store);
  if (!GetParam().store) {
    EXPECT_LT(e->stored_size, 1000u);  // imploded for real
  }

  std::ostringstream list;
  ASSERT_EQ(PAK_ToolList(d.path() / "out.pak", list, err), 0);
  // A listing line holds the size, the stored size, the method and the path as first written, for
  // example "5000 N imploded graph\Obj3D\Sword.FTL". N is taken from the archive because it
  // depends on the compressor.
  EXPECT_NE(list.str().find(std::string("5000 ") + std::to_string(PAK_ArchiveFindEntry(a.get(), "graph\\Obj3D\\Sword.FTL")->stored_size) +
                            (GetParam().store ? " stored" : " imploded") + " graph\\Obj3D\\Sword.FTL\n"),
            std::string::npos)
      << list.str();

  // The imploded files as stored: each explodes to its file.
  ASSERT_EQ(PAK_ToolPacked(d.path() / "out.pak", d.path() / "packed", err), 0) << err.str();
  // The dump is one flat folder where underscores join the path parts. Stored entries are left
  // out, so an archive made in store mode gives no files at all.
  const auto packed = Tree(d.path() / "packed");
  EXPECT_EQ(packed.empty(), GetParam().store);
  if (!GetParam().store) {
    const std::vector<u8>& sword = packed.at("graph_Obj3D_Sword.FTL");
    size_t n = 0;
    // The result is a malloc block owned by the caller, hence std::free below and not delete.
    u8* raw = ExplodeAlloc(sword.data(), sword.size(), &n);
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(std::vector<u8>(raw, raw + n), Pattern(5000, 7));
    std::free(raw);
  }
}

// The generator turns the mode's name into the test's name, giving Modes/OrvPakRoundTrip with the
// endings /stored and /imploded.
INSTANTIATE_TEST_SUITE_P(Modes, OrvPakRoundTrip, ::testing::Values(Mode{"stored", true}, Mode{"imploded", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Two paths clash when they match without case at a level where both name a file or both name a
// folder. In "Data\x.txt" and "data\y.txt" the files differ, yet the folders already clash.
TEST(OrvPakWriter, PathsEqualWithoutCaseAreRefused) {
  struct Case {
    const char* first;
    const char* second;
    bool ok;
  } cases[] = {
      {"a\\X.txt", "a\\x.txt", false},       // the same file to the game
      {"Data\\x.txt", "data\\y.txt", false},  // the same folder to the game
      {"d\\Sub\\x", "D\\sub\\y", false},
      {"a\\x.txt", "b\\X.TXT", true},  // different folders
      {"a\\x", "a\\x\\y", true},       // a file and a folder of one name may coexist
  };
  for (const Case& c : cases) {
    // A fresh writer for each pair, so that paths from earlier cases can't cause a refusal.
    PAK_WRITER w;
    std::string error;
    ASSERT_TRUE(PAK_WriterAddFile(&w, c.first, "1", 1, true, &error)) << error;
    EXPECT_EQ(PAK_WriterAddFile(&w, c.second, "2", 1, true, &error), c.ok) << c.first << " / " << c.second;
    if (!c.ok) {
      EXPECT_FALSE(error.empty());
    }
  }
  PAK_WRITER w;
  // Refused in turn: an empty path, an empty part, a parent step, a "." part, a trailing backslash
  // without a file name, and a forward slash as separator.
  for (const char* bad : {"", "a\\\\b", "..\\x", "a\\.\\b", "a\\", "a/b"})
    EXPECT_FALSE(PAK_WriterAddFile(&w, bad, "x", 1, true)) << bad;
}

// Needs a file system that tells case apart; elsewhere the second write would replace the first
// and nothing would collide.
TEST(OrvPakTool, CaseCollisionInAFolderFailsClearly) {
  pak_test::TempDir d;
  d.Write("src/dir/File.txt", Bytes("1"));
  d.Write("src/dir/file.TXT", Bytes("2"));
  std::ostringstream err;
  EXPECT_EQ(PAK_ToolCreate(d.path() / "src", d.path() / "out.pak", false, err), 1);
  EXPECT_NE(err.str().find("without regard to case"), std::string::npos) << err.str();
}

// The target is two levels down, so an entry that climbs out with "..\" would land in
// out/escape.txt, still inside the temporary folder where the test can look for it.
TEST(OrvPakTool, ExtractNeverLeavesTheTargetFolder) {
  pak_test::RawArchive r;
  r.AddStored("..\\", "escape.txt", Bytes("x"));
  r.AddStored("ok\\", "..", Bytes("x"));
  r.AddStored("ok\\", "fine.txt", Bytes("fine"));
  // Put straight into the block's file list with its own numbers, without going through AddStored.
  // Extraction must report it and leave no broken.bin behind.
  r.Block("ok\\").files.push_back({"broken.bin", 0xFFFFFF00u, 0, 5, 5});
  pak_test::TempDir d;
  d.Write("evil.pak", r.Finish());
  std::ostringstream err;
  // The result is 1 because some entries failed, but fine.txt must still come out: a bad entry
  // doesn't stop the others.
  EXPECT_EQ(PAK_ToolExtract(d.path() / "evil.pak", d.path() / "out" / "dst", err), 1);
  EXPECT_FALSE(stdfs::exists(d.path() / "out" / "escape.txt"));
  EXPECT_EQ(d.Read("out/dst/ok/fine.txt"), Bytes("fine"));
  EXPECT_FALSE(stdfs::exists(d.path() / "out/dst/ok/broken.bin"));
  EXPECT_NE(err.str().find("damaged"), std::string::npos);
  EXPECT_EQ(PAK_ToolExtract(d.path() / "missing.pak", d.path() / "x", err), 1);
}

TEST(OrvPakTool, NativeWritesReportBytesLostAtClose) {
  pak_test::TempDir d;
  EXPECT_TRUE(PAK_ToolWriteNative(d.path() / "a.bin", "abc", 3));
  EXPECT_EQ(d.Read("a.bin"), Bytes("abc"));
  // A full device takes the bytes into the stream's buffer and refuses them at close.
  if (stdfs::exists("/dev/full")) {
    EXPECT_FALSE(PAK_ToolWriteNative("/dev/full", "abc", 3));
  }
  // The parent folder doesn't exist and isn't created, so the write must report failure.
  EXPECT_FALSE(PAK_ToolWriteNative(d.path() / "missing" / "a.bin", "abc", 3));
}

// ---- The executable ----

int RunTool(const std::string& args, std::string* out = nullptr) {
  // Error output is merged into standard output, so the caller's text also holds messages such as
  // the usage.
  std::string cmd = std::string(ORV_BINARY_DIR) + "/bin/orv-pak " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return -1;
  char buf[4096];
  std::string text;
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
  // Called once reading has reached the end of the output; pclose then waits for the tool and
  // yields its status.
  int status = pclose(p);
  if (out) *out = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(OrvPakExecutable, CreateListExtract) {
  pak_test::TempDir d;
  FillSource(d);
  // Only the folder is quoted. The shell joins what follows, so q + "/src" becomes '/tmp/x'/src,
  // one argument.
  std::string q = "'" + d.path().string() + "'";
  std::string out;
  for (const char* store : {"", "--store "}) {
    SCOPED_TRACE(store);
    ASSERT_EQ(RunTool(std::string("create ") + store + q + "/src " + q + "/a.pak", &out), 0) << out;
    ASSERT_EQ(RunTool("list " + q + "/a.pak", &out), 0) << out;
    EXPECT_NE(out.find(" graph\\levels\\level10\\fast.fts\n"), std::string::npos) << out;
    EXPECT_NE(out.find("0 "), std::string::npos);
    // The second pass reuses the folder names, so files left from the first could hide one that
    // was not extracted.
    stdfs::remove_all(d.path() / "dst");
    ASSERT_EQ(RunTool("extract " + q + "/a.pak " + q + "/dst", &out), 0) << out;
    EXPECT_EQ(Tree(d.path() / "src"), Tree(d.path() / "dst"));
    stdfs::remove_all(d.path() / "chk");
    // The check command names the files it goes through and leaves them in the given folder, which
    // must match the source too.
    ASSERT_EQ(RunTool("check " + q + "/a.pak " + q + "/chk", &out), 0) << out;
    EXPECT_NE(out.find("graph\\levels\\level10\\text.txt\n"), std::string::npos) << out;
    EXPECT_EQ(Tree(d.path() / "src"), Tree(d.path() / "chk"));
  }
  // Exit status 2 means wrong arguments, 1 means a command that was understood but failed.
  EXPECT_EQ(RunTool("", &out), 2);
  EXPECT_NE(out.find("usage"), std::string::npos);
  EXPECT_EQ(RunTool("create only-one-arg"), 2);
  EXPECT_EQ(RunTool("list " + q + "/nothing.pak", &out), 1);
}

}  // namespace
