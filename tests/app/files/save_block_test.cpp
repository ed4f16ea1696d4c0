// The save-block container: both versions read, new and rewritten containers, overwrite in
// place, the crash-safe flush, and damaged containers.
#include <gtest/gtest.h>

#include <memory>

#include "app/files/save_block.h"
#include "platform/fs/fs.h"
#include "tests/app/files/archive_fixture.h"
#include "platform/strings/strings.h"

namespace {

using pak_test::Bytes;

// A container built byte by byte.
struct RawEntry {
  std::string name;
  u32 size;
  u32 count;  // as written (0 allowed)
  // Written as given and not checked against count, which lets tests build directories that
  // contradict themselves.
  std::vector<SAVE_CHUNK> chunks;
  u32 spare = 0;
};

// Layout: data size, data area, version, entry count, then for each entry the zero-terminated
// name, size, chunk count, spare word and its chunks as size and offset. Chunk offsets count from
// the start of the data area, not of the file. Nothing is validated, so the same helper builds
// sound and damaged containers.
std::vector<u8> RawContainer(const std::vector<u8>& data, u32 version, const std::vector<RawEntry>& entries) {
  le::ByteWriter w;
  w.u32_(static_cast<u32>(data.size()));
  w.bytes(data.data(), data.size());
  w.u32_(version);
  w.u32_(static_cast<u32>(entries.size()));
  for (const RawEntry& e : entries) {
    w.cstring(e.name);
    w.u32_(e.size);
    w.u32_(e.count);
    w.u32_(e.spare);
    for (const SAVE_CHUNK& c : e.chunks) {
      w.u32_(c.size);
      w.u32_(c.offset);
    }
  }
  return w.buffer();
}

// Reads a whole entry through the public calls. The two failure texts keep a missing entry, a
// failed read and an empty entry ("") apart in test output.
std::string ReadEntry(SAVE_BLOCK* sb, const std::string& name) {
  s64 size = SaveBlock_GetSize(sb, name);
  if (size < 0) return "<absent>";
  std::string out(static_cast<size_t>(size), '\0');
  if (!SaveBlock_Read(sb, name, out.data(), out.size())) return "<unreadable>";
  return out;
}

// Gives a test an empty game directory and one SAVE_BLOCK that it opens and closes as often as it
// needs. The block is named gsave.SAV while Put writes Gsave.sav, so opening a prepared container
// depends on finding it without case.
class SaveBlockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::fs::SetGameDirectory(dir_.path().string());
    platform::fs::InvalidateCache();
    SaveBlock_Create(&sb_, "gsave.SAV");  // found without case
  }
  void TearDown() override { SaveBlock_FreeEntries(&sb_); }
  // Replaces the container behind the back of platform::fs, so its cached names have to be dropped
  // afterwards.
  void Put(const std::vector<u8>& bytes) {
    dir_.Write("Gsave.sav", bytes);
    platform::fs::InvalidateCache();
  }
  std::vector<u8> File() const { return dir_.Read("Gsave.sav"); }
  // The temporary file beside the container, under any case.
  bool TempExists() const {
    // Lists the real directory instead of asking platform::fs, so the answer does not depend on
    // that layer's cache.
    for (const auto& e : std::filesystem::directory_iterator(dir_.path()))
      if (platform::strings::EqualsNoCase(e.path().filename().string(), "gsave.savdfg")) return true;
    return false;
  }

  pak_test::TempDir dir_;
  SAVE_BLOCK sb_;
};

TEST_F(SaveBlockTest, NewContainerKeepsRealChunksAndSpareWords) {
  // No container exists yet, so the session starts empty. The last argument selects overwriting;
  // false makes writes append.
  ASSERT_TRUE(SaveBlock_OpenWrite(&sb_, true, true));
  ASSERT_TRUE(SaveBlock_Write(&sb_, "pld.sav", "player", 6));
  ASSERT_TRUE(SaveBlock_Write(&sb_, "lvl000.sav", "ab", 2));
  // The first 6 bytes replace "player" in place. The other 7, "-longer", go to the end of the data
  // area at offset 6 + 2 = 8, behind the "ab" of the second entry.
  ASSERT_TRUE(SaveBlock_Write(&sb_, "PLD.SAV", "player-longer", 13));  // the same entry, one more chunk
  EXPECT_EQ(ReadEntry(&sb_, "pld.sav"), "player-longer");
  ASSERT_TRUE(SaveBlock_Flush(&sb_));
  EXPECT_TRUE(sb_.entries.empty());
  EXPECT_FALSE(TempExists());
  // The flush created the file under the spelling the caller gave.
  EXPECT_TRUE(std::filesystem::exists(dir_.path() / "gsave.SAV"));
  // A container that did not exist before keeps its chunks as they were written, with real chunk
  // counts. Its spare word is the chunk count times the name length plus 29, so pld.sav with two
  // chunks gives 2 * 36 = 72.
  std::vector<u8> want = RawContainer(Bytes("playerab-longer"), SAVE_BLOCK_VERSION,
                                      {{"pld.sav", 13, 2, {{6, 0}, {7, 8}}, 2 * (7 + 29)},
                                       {"lvl000.sav", 2, 1, {{2, 6}}, 1 * (10 + 29)}});
  EXPECT_EQ(dir_.Read("gsave.SAV"), want);
}

TEST_F(SaveBlockTest, RewriteOfExistingContainerIsGapFree) {
  // The first entry is split around the second: a.sav owns bytes 0 to 3 and 10 to 11, b.sav owns 4
  // to 9.
  std::vector<u8> old = RawContainer(Bytes("AAAAbbbbbbAA"), SAVE_BLOCK_VERSION,
                                     {{"a.sav", 6, 2, {{4, 0}, {2, 10}}}, {"b.sav", 6, 1, {{6, 4}}}});
  Put(old);
  ASSERT_TRUE(SaveBlock_OpenWrite(&sb_, true, true));
  EXPECT_EQ(ReadEntry(&sb_, "A.SAV"), "AAAAAA");                  // reads work in a write session
  ASSERT_TRUE(SaveBlock_Write(&sb_, "a.sav", "xyz", 3));          // shorter: its first chunk shrinks
  // Six bytes fill the old chunk at offset 4, and the remaining four go into a new chunk at offset
  // 12, the old end of the data.
  ASSERT_TRUE(SaveBlock_Write(&sb_, "B.sav", "0123456789", 10));  // longer: gains one chunk
  ASSERT_TRUE(SaveBlock_Write(&sb_, "c.sav", "new", 3));
  // Null data with a length above 0 is refused, and the entry keeps the "new" written just before,
  // as the flushed bytes show.
  EXPECT_FALSE(SaveBlock_Write(&sb_, "c.sav", nullptr, 3));
  EXPECT_EQ(ReadEntry(&sb_, "a.sav"), "xyz");
  EXPECT_EQ(ReadEntry(&sb_, "b.sav"), "0123456789");
  ASSERT_EQ(sb_.entries.size(), 3u);
  // Three bytes fit in the first chunk of four, so the second chunk is dropped.
  EXPECT_EQ(sb_.entries[0].chunks.size(), 1u);
  ASSERT_EQ(sb_.entries[1].chunks.size(), 2u);
  EXPECT_EQ(sb_.entries[1].chunks[1].offset, 12u);  // at the end of the data area
  EXPECT_EQ(File(), old);                           // nothing reaches the container before the flush
  ASSERT_TRUE(SaveBlock_Flush(&sb_));
  // Rewriting an existing container joins the chunks of an entry and packs the entries in
  // directory order, at offsets 0, 3 and 3 + 10 = 13. Chunk count and spare word are written as 0,
  // which readers take as one chunk.
  EXPECT_EQ(File(), RawContainer(Bytes("xyz0123456789new"), SAVE_BLOCK_VERSION,
                                 {{"a.sav", 3, 0, {{3, 0}}}, {"b.sav", 10, 0, {{10, 3}}}, {"c.sav", 3, 0, {{3, 13}}}}));
  EXPECT_FALSE(TempExists());
}

TEST_F(SaveBlockTest, AppendModeExtendsTheEntry) {
  Put(RawContainer(Bytes("old"), SAVE_BLOCK_VERSION, {{"x", 3, 1, {{3, 0}}}}));
  // False as the last argument keeps the old bytes of an entry and adds new data behind them.
  ASSERT_TRUE(SaveBlock_OpenWrite(&sb_, true, false));
  ASSERT_TRUE(SaveBlock_Write(&sb_, "X", "+new", 4));
  EXPECT_EQ(ReadEntry(&sb_, "x"), "old+new");
  ASSERT_TRUE(SaveBlock_Flush(&sb_));
  // Reopening shows that the joined entry survives the flush and not just the session.
  ASSERT_TRUE(SaveBlock_OpenRead(&sb_));
  EXPECT_EQ(ReadEntry(&sb_, "x"), "old+new");
}

TEST_F(SaveBlockTest, BothVersionsReadAndOldOneConvertsOnRewrite) {
  // Chunk count 0 is read as one chunk; the old version's first entry is dropped on
  // rewrite, and its entries take the sum of their chunks where that is larger.
  for (u32 version : {SAVE_BLOCK_VERSION_OLD, SAVE_BLOCK_VERSION}) {
    SCOPED_TRACE(version);
    Put(RawContainer(Bytes("HEADpayloadTAIL"), version,
                     {{"header", 4, 0, {{4, 0}}}, {"member", 7, 2, {{7, 4}, {4, 11}}}}));
    ASSERT_TRUE(SaveBlock_OpenRead(&sb_));
    EXPECT_EQ(sb_.version, version);
    EXPECT_EQ(ReadEntry(&sb_, "HEADER"), "HEAD");
    // Both versions read by the entry's own size: 7 bytes, although its chunks hold 7 + 4 = 11.
    EXPECT_EQ(ReadEntry(&sb_, "member"), "payload");
    SaveBlock_Close(&sb_);

    ASSERT_TRUE(SaveBlock_OpenWrite(&sb_, true, true));
    // A flush with nothing written still rewrites the container, and that is what converts the old
    // version.
    ASSERT_TRUE(SaveBlock_Flush(&sb_));
    ASSERT_TRUE(SaveBlock_OpenRead(&sb_));
    EXPECT_EQ(sb_.version, SAVE_BLOCK_VERSION);
    if (version == SAVE_BLOCK_VERSION_OLD) {
      EXPECT_FALSE(SaveBlock_Exists(&sb_, "header"));
      // The old version's entry grew from 7 to the 11 bytes its chunks hold, so the second chunk's
      // "TAIL" now belongs to it. The current version keeps the stated 7.
      EXPECT_EQ(ReadEntry(&sb_, "member"), "payloadTAIL");
    } else {
      EXPECT_EQ(ReadEntry(&sb_, "header"), "HEAD");
      EXPECT_EQ(ReadEntry(&sb_, "member"), "payload");
    }
    SaveBlock_Close(&sb_);
  }
}

TEST_F(SaveBlockTest, RoundTripOfManyEntries) {
  ASSERT_TRUE(SaveBlock_OpenWrite(&sb_, false, true));
  std::vector<std::vector<u8>> values;
  for (int i = 0; i < 50; ++i) {
    // Sizes run from 0 to 49 * 37 = 1813 bytes, so the first entry is empty.
    values.push_back(pak_test::Pattern(static_cast<size_t>(i * 37), static_cast<u32>(i)));
    ASSERT_TRUE(SaveBlock_Write(&sb_, "lvl" + std::to_string(i) + ".sav", values.back().data(), values.back().size()));
  }
  ASSERT_TRUE(SaveBlock_Flush(&sb_));
  // Reopen for writing, change every other entry, flush again (the rewrite path).
  ASSERT_TRUE(SaveBlock_OpenWrite(&sb_, true, true));
  for (int i = 0; i < 50; i += 2) {
    // The new sizes make some entries longer and others shorter: entry 10 goes from 370 to 440
    // bytes, entry 12 from 444 to 418.
    values[i] = pak_test::Pattern(static_cast<size_t>((50 - i) * 11), 99);
    ASSERT_TRUE(SaveBlock_Write(&sb_, "LVL" + std::to_string(i) + ".SAV", values[i].data(), values[i].size()));
  }
  ASSERT_TRUE(SaveBlock_Flush(&sb_));
  ASSERT_TRUE(SaveBlock_OpenRead(&sb_));
  // The rewrites used upper-case names, so a count of 50 shows that they replaced entries and
  // added none.
  ASSERT_EQ(sb_.entries.size(), 50u);
  for (int i = 0; i < 50; ++i) {
    std::string name = "lvl" + std::to_string(i) + ".sav";
    ASSERT_EQ(SaveBlock_GetSize(&sb_, name), static_cast<s64>(values[i].size()));
    std::vector<u8> got(values[i].size());
    ASSERT_TRUE(SaveBlock_Read(&sb_, name, got.data(), got.size()));
    EXPECT_EQ(got, values[i]) << i;
  }
}

TEST_F(SaveBlockTest, ClosingASessionLeavesTheOldContainer) {
  std::vector<u8> old = RawContainer(Bytes("keep"), SAVE_BLOCK_VERSION, {{"k", 4, 1, {{4, 0}}}});
  Put(old);
  ASSERT_TRUE(SaveBlock_OpenWrite(&sb_, true, true));
  // The write goes to the temporary file, which is why the container is still unchanged after the
  // close.
  ASSERT_TRUE(SaveBlock_Write(&sb_, "k", "gone", 4));
  EXPECT_TRUE(TempExists());
  SaveBlock_Close(&sb_);  // as after a crash before the flush: the old file is whole
  EXPECT_EQ(File(), old);
  EXPECT_FALSE(TempExists());
  // The close ended the session, so both calls must fail without touching the container.
  EXPECT_FALSE(SaveBlock_Write(&sb_, "k", "late", 4));  // no session
  EXPECT_FALSE(SaveBlock_Flush(&sb_));
}

TEST_F(SaveBlockTest, MissingFileAndUncreatableTemp) {
  EXPECT_FALSE(SaveBlock_OpenRead(&sb_));
  SAVE_BLOCK nowhere;
  SaveBlock_Create(&nowhere, "no\\such\\folder\\Gsave.sav");
  // The folder does not exist, so the temporary file cannot be created and opening has to fail at
  // once, before any data is accepted.
  EXPECT_FALSE(SaveBlock_OpenWrite(&nowhere, true, true));
  SAVE_BLOCK unnamed;
  // A null file name is allowed and replaced by a fixed default.
  SaveBlock_Create(&unnamed, nullptr);
  EXPECT_EQ(unnamed.file_name, "Save Block");
}

TEST_F(SaveBlockTest, ZeroLengthOverwriteKeepsOneChunk) {
  ASSERT_TRUE(SaveBlock_OpenWrite(&sb_, false, true));
  ASSERT_TRUE(SaveBlock_Write(&sb_, "a", "xyz", 3));
  ASSERT_TRUE(SaveBlock_Write(&sb_, "b", "123", 3));
  ASSERT_TRUE(SaveBlock_Write(&sb_, "a", "", 0));
  // A chunk count of 0 is read as one chunk. If the entry were written with no chunk at all, the
  // reader would take the first eight bytes of the next record as its size and offset.
  ASSERT_EQ(sb_.entries[0].chunks.size(), 1u);
  EXPECT_EQ(sb_.entries[0].chunks[0].size, 0u);
  ASSERT_TRUE(SaveBlock_Flush(&sb_));
  // The directory still lists a chunk for the empty entry, so the next record reads right.
  ASSERT_TRUE(SaveBlock_OpenRead(&sb_));
  EXPECT_EQ(ReadEntry(&sb_, "a"), "");
  EXPECT_EQ(ReadEntry(&sb_, "b"), "123");
}

TEST_F(SaveBlockTest, DamagedContainerIsKeptAsideAndItsSoundEntriesCarriedOver) {
  // One inconsistent record (size 20, its chunks adding up to 10) between two sound ones.
  std::vector<u8> old = RawContainer(Bytes("AAAAbbbbbbbbbbCC"), SAVE_BLOCK_VERSION,
                                     {{"a.sav", 4, 1, {{4, 0}}}, {"bad.sav", 20, 1, {{10, 4}}}, {"c.sav", 2, 1, {{2, 14}}}});
  Put(old);
  // Reading is strict: one bad record refuses the whole container. Opening for writing instead
  // carries over the records that hold together.
  EXPECT_FALSE(SaveBlock_OpenRead(&sb_));
  SaveBlock_Close(&sb_);
  ASSERT_TRUE(SaveBlock_OpenWrite(&sb_, true, true));
  // The flag tells the caller that entries may have been lost, since the open itself succeeds.
  EXPECT_TRUE(sb_.damaged);
  EXPECT_EQ(ReadEntry(&sb_, "a.sav"), "AAAA");
  EXPECT_EQ(ReadEntry(&sb_, "c.sav"), "CC");
  EXPECT_EQ(ReadEntry(&sb_, "bad.sav"), "<absent>");
  ASSERT_TRUE(SaveBlock_Write(&sb_, "new.sav", "N", 1));
  ASSERT_TRUE(SaveBlock_Flush(&sb_));
  // The flush moves the damaged bytes out of the way under the caller's spelling plus a suffix, so
  // nothing that failed to parse is destroyed.
  EXPECT_EQ(sb_.kept_aside, "gsave.SAV.damaged");
  EXPECT_EQ(dir_.Read("gsave.SAV.damaged"), old);  // byte for byte
  // The strict read works again, because the flush wrote a container from the sound entries and
  // the new one.
  ASSERT_TRUE(SaveBlock_OpenRead(&sb_));
  EXPECT_EQ(ReadEntry(&sb_, "a.sav"), "AAAA");
  EXPECT_EQ(ReadEntry(&sb_, "c.sav"), "CC");
  EXPECT_EQ(ReadEntry(&sb_, "new.sav"), "N");
  SaveBlock_Close(&sb_);

  // A second damaged container does not replace the first one kept aside.
  std::vector<u8> worse = old;
  le::put32(worse.data(), 0x7FFFFFFFu);  // data size past the end: nothing can be salvaged
  // The first flush left a gsave.SAV and Put writes Gsave.sav. Where file names are case-sensitive
  // both would exist, and the lookup without case could find the wrong one.
  std::filesystem::remove(dir_.path() / "gsave.SAV");  // the flush's spelling
  Put(worse);
  ASSERT_TRUE(SaveBlock_OpenWrite(&sb_, true, true));
  ASSERT_TRUE(SaveBlock_Write(&sb_, "z", "Z", 1));
  ASSERT_TRUE(SaveBlock_Flush(&sb_));
  // The name ending in .damaged is taken, so the next copy gets a number and the earlier one stays
  // byte for byte.
  EXPECT_EQ(sb_.kept_aside, "gsave.SAV.damaged2");
  EXPECT_EQ(dir_.Read("gsave.SAV.damaged"), old);
  EXPECT_EQ(dir_.Read("gsave.SAV.damaged2"), worse);
}

// The file layer's fault hook: fails the Nth write, any fsync or any rename on demand, and
// counts the fsyncs asked for.
int g_writes = 0, g_fail_write = 0, g_syncs = 0;
bool g_fail_sync = false, g_fail_rename = false;
// Returning true makes the operation fail. The counters have to be cleared before a run, because
// they carry on from the previous one.
bool Faults(platform::fs::FaultPoint p) {
  switch (p) {
    // The counter is raised before it is compared, so the first write is number 1 and a
    // g_fail_write of 0 fails none.
    case platform::fs::FaultPoint::Write: return ++g_writes == g_fail_write;
    // The comma counts the sync first and then returns the flag, so failed syncs are counted too.
    case platform::fs::FaultPoint::Sync: return ++g_syncs, g_fail_sync;
    case platform::fs::FaultPoint::Rename: return g_fail_rename;
    case platform::fs::FaultPoint::Create: return false;
  }
  return false;
}

TEST_F(SaveBlockTest, FlushFailsOnAnyWriteErrorAndTheOldContainerSurvives) {
  const std::vector<u8> old = RawContainer(Bytes("AAAAbb"), SAVE_BLOCK_VERSION, {{"a", 4, 1, {{4, 0}}}, {"b", 2, 1, {{2, 4}}}});
  struct Case {
    const char* what;
    // Number of the write to fail, counted from 1 within the flush; 0 for none. A full flush of
    // this container makes four writes, so 4 hits the last.
    int fail_write;
    bool fail_sync, fail_rename;
  } cases[] = {{"first write", 1, false, false}, {"second write", 2, false, false}, {"directory write", 4, false, false},
               {"fsync", 0, true, false},        {"rename", 0, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Restores the same starting container for every case, so one case cannot affect the next.
    Put(old);
    ASSERT_TRUE(SaveBlock_OpenWrite(&sb_, true, true));
    ASSERT_TRUE(SaveBlock_Write(&sb_, "a", "xyzw", 4));
    g_writes = g_syncs = 0;
    g_fail_write = c.fail_write;
    g_fail_sync = c.fail_sync;
    g_fail_rename = c.fail_rename;
    // Installed after the entry is written, so the write numbers count the flush alone.
    platform::fs::SetFaultHook(Faults);
    // The result is stored and checked later, so that the hook is already gone when the checks
    // read the files.
    const bool flushed = SaveBlock_Flush(&sb_);
    platform::fs::SetFaultHook(nullptr);
    EXPECT_FALSE(flushed);
    EXPECT_EQ(File(), old);
    EXPECT_FALSE(TempExists());
  }
  // Without faults: four writes, and both the file and its folder are flushed to the disk.
  Put(old);
  ASSERT_TRUE(SaveBlock_OpenWrite(&sb_, true, true));
  // The last case left g_fail_rename set, so the fault settings are cleared along with the
  // counters.
  g_writes = g_syncs = g_fail_write = 0;
  g_fail_sync = g_fail_rename = false;
  platform::fs::SetFaultHook(Faults);
  const bool flushed = SaveBlock_Flush(&sb_);
  platform::fs::SetFaultHook(nullptr);
  EXPECT_TRUE(flushed);
  EXPECT_EQ(g_writes, 4);
  EXPECT_EQ(g_syncs, 2);
}

// Feeds containers from memory, so no game directory is needed. Each one breaks a single rule of
// the format and must be refused when opened; the last two are valid and show that the checks are
// not too strict.
TEST(SaveBlockDamage, ImpossibleContainersAreRefused) {
  std::vector<u8> good = RawContainer(Bytes("abcdef"), SAVE_BLOCK_VERSION, {{"e", 6, 2, {{3, 0}, {3, 3}}}});
  std::vector<std::pair<std::string, std::vector<u8>>> cases;
  cases.push_back({"empty", {}});
  // The container holds no data at all; the next line then makes its first word claim 1000 bytes.
  cases.push_back({"data size past the end", RawContainer({}, 1, {})});
  le::put32(cases.back().second.data(), 1000);
  // Tries every shorter length of a valid container. Whichever field the cut falls in, the open
  // has to notice that bytes are missing.
  for (size_t cut = 1; cut < good.size(); ++cut)
    cases.push_back({"cut at " + std::to_string(cut), {good.begin(), good.begin() + cut}});
  cases.push_back({"entry count", RawContainer(Bytes("x"), SAVE_BLOCK_VERSION, {})});
  // The entry count lies behind the data size (4 bytes), the one data byte and the version (4
  // bytes), so at offset 9.
  le::put32(cases.back().second.data() + 4 + 1 + 4, 0x40000000u);
  // A chunk takes 8 bytes, and 0x20000000 * 8 is 2^32, which wraps to 0 in 32 bits. A length check
  // done in 32-bit arithmetic would let this count through.
  cases.push_back({"chunk count", RawContainer(Bytes("x"), SAVE_BLOCK_VERSION, {{"e", 1, 0x20000000u, {{1, 0}}}})});
  // One byte at offset 1 ends at 2, past a data area of one byte.
  cases.push_back({"chunk outside the data area", RawContainer(Bytes("x"), SAVE_BLOCK_VERSION, {{"e", 1, 1, {{1, 1}}}})});
  cases.push_back({"huge chunk", RawContainer(Bytes("x"), SAVE_BLOCK_VERSION, {{"e", 1, 1, {{0xFFFFFFFFu, 0}}}})});
  // Each chunk lies inside the two data bytes, but together they claim 4, so checking chunks one
  // at a time is not enough.
  cases.push_back({"overlapping chunks past the data area",
                   RawContainer(Bytes("xy"), SAVE_BLOCK_VERSION, {{"e", 4, 2, {{2, 0}, {2, 0}}}})});
  cases.push_back({"chunks shorter than the entry", RawContainer(Bytes("xy"), SAVE_BLOCK_VERSION, {{"e", 9, 1, {{2, 0}}}})});
  cases.push_back({"name over 255", RawContainer(Bytes("x"), SAVE_BLOCK_VERSION, {{std::string(256, 'n'), 1, 1, {{1, 0}}}})});
  std::vector<u8> unterminated = RawContainer(Bytes("x"), SAVE_BLOCK_VERSION, {});
  // Claims one entry, whose name then runs for 30 bytes to the end of the container with no zero
  // to stop it.
  le::put32(unterminated.data() + 4 + 1 + 4, 1);
  unterminated.insert(unterminated.end(), 30, 'n');
  cases.push_back({"name without terminator", unterminated});
  for (const auto& [what, bytes] : cases) {
    // A fresh block for each case, so nothing from a refused container carries over.
    SAVE_BLOCK sb;
    SaveBlock_Create(&sb, "mem");
    EXPECT_FALSE(SaveBlock_OpenReadSource(&sb, std::make_unique<CPakMemorySource>(bytes))) << what;
  }
  SAVE_BLOCK sb;
  SaveBlock_Create(&sb, "mem");
  ASSERT_TRUE(SaveBlock_OpenReadSource(&sb, std::make_unique<CPakMemorySource>(good)));
  EXPECT_EQ(ReadEntry(&sb, "E"), "abcdef");
  // 255 characters is the longest name accepted; the case with 256 above is refused.
  std::vector<u8> with_255 = RawContainer(Bytes("x"), SAVE_BLOCK_VERSION, {{std::string(255, 'n'), 1, 1, {{1, 0}}}});
  ASSERT_TRUE(SaveBlock_OpenReadSource(&sb, std::make_unique<CPakMemorySource>(with_255)));
}

}  // namespace
