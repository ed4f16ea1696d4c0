// The name table, the scramble and the directory encoding of the archive format.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/files/archive_format.h"
#include "tests/app/files/archive_fixture.h"

namespace {

TEST(PakKey, IsOurOwnUpperCaseAndDigitKey) {
  ASSERT_EQ(std::strlen(PAK_SCRAMBLE_KEY), PAK_SCRAMBLE_KEY_LENGTH);
  for (size_t i = 0; i < PAK_SCRAMBLE_KEY_LENGTH; ++i) {
    char c = PAK_SCRAMBLE_KEY[i];
    EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) << i;
  }
}

TEST(PakScramble, KeyPositionWrapsAndContinues) {
  std::vector<u8> zeros(300, 0);
  PAK_Scramble(zeros.data(), zeros.size());
  for (size_t i = 0; i < zeros.size(); ++i) EXPECT_EQ(zeros[i], static_cast<u8>(PAK_SCRAMBLE_KEY[i % 118])) << i;
  // Scrambling in two pieces with the key position carried over equals one pass.
  std::vector<u8> a = pak_test::Pattern(300), b = a;
  PAK_Scramble(a.data(), a.size());
  PAK_Scramble(b.data(), 77);
  PAK_Scramble(b.data() + 77, 223, 77);
  EXPECT_EQ(a, b);
}

TEST(PakHash, SlotCountForDirectorySizes) {
  struct Case {
    u32 n, slots;
  } cases[] = {{0, 1}, {1, 2}, {2, 4}, {3, 4}, {4, 8}, {5, 8}, {6, 8}, {7, 16}, {12, 16}, {13, 32}, {100, 256}};
  for (const Case& c : cases) EXPECT_EQ(PAK_HashSlotsFor(c.n), c.slots) << c.n;
}

TEST(PakHash, TableSizedAheadNeverGrows) {
  for (u32 n : {1u, 3u, 6u, 12u, 48u, 97u}) {
    PAK_HASH_TABLE t;
    PAK_HashCreate(&t, PAK_HashSlotsFor(n));
    u32 slots = t.slot_count;
    std::vector<int> values(n);
    for (u32 i = 0; i < n; ++i) ASSERT_TRUE(PAK_HashAdd(&t, "file" + std::to_string(i) + ".bmp", &values[i]));
    EXPECT_EQ(t.slot_count, slots) << n;
  }
}

TEST(PakHash, DoublesBeyondThreeQuartersAndFindsEveryName) {
  PAK_HASH_TABLE t;
  PAK_HashCreate(&t, 4);
  std::vector<int> values(40);
  for (int i = 0; i < 40; ++i) ASSERT_TRUE(PAK_HashAdd(&t, "Name_" + std::to_string(i), &values[i]));
  EXPECT_EQ(t.count, 40u);
  EXPECT_EQ(t.slot_count, 64u);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(PAK_HashFind(&t, "NAME_" + std::to_string(i)), &values[i]) << i;
  EXPECT_EQ(PAK_HashFind(&t, "name_40"), nullptr);
  PAK_HashFree(&t);
  EXPECT_EQ(PAK_HashFind(&t, "name_1"), nullptr);
}

TEST(PakHash, MissInSparseTableAnswersNull) {
  PAK_HASH_TABLE t;
  PAK_HashCreate(&t, 1024);
  int v = 0;
  PAK_HashAdd(&t, "a.txt", &v);
  EXPECT_EQ(PAK_HashFind(&t, "A.TXT"), &v);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(PAK_HashFind(&t, "missing" + std::to_string(i)), nullptr);
}

TEST(PakHash, HighBitCharactersHashAsSignedBytes) {
  // Names with bytes above 0x7F give negative hashes; they must still be found.
  PAK_HASH_TABLE t;
  PAK_HashCreate(&t, 2);
  std::vector<int> values(20);
  for (int i = 0; i < 20; ++i) PAK_HashAdd(&t, std::string("\xE9t\xE9") + std::to_string(i), &values[i]);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(PAK_HashFind(&t, std::string("\xE9T\xE9") + std::to_string(i)), &values[i]);
}

TEST(PakHash, NameHashOfKnownNames) {
  // Worked out from the definition: sum of c[k] * (L + 1 + k), signed bytes.
  struct Case {
    const char* name;
    s32 hash;
  } cases[] = {
      {"", 0},
      {"a", 97 * 2},                                   // 194
      {"ab", 97 * 3 + 98 * 4},                         // 683
      {"a.b", 97 * 4 + 46 * 5 + 98 * 6},               // 1206
      {"\xE9t", -23 * 3 + 116 * 4},                    // 395: 0xE9 is -23
      {"\xE9\xE9", -23 * 3 + -23 * 4},                 // -161
      {"x\xFF", 120 * 3 + -1 * 4},                     // 356
  };
  for (const Case& c : cases) EXPECT_EQ(PAK_NameHash(c.name), c.hash) << c.name;
  // The first probe of a name lands at hash AND mask.
  PAK_HASH_TABLE t;
  PAK_HashCreate(&t, 1024);
  int v = 0;
  PAK_HashAdd(&t, "\xE9\xE9", &v);
  EXPECT_TRUE(t.slots[static_cast<u32>(-161) & 1023].used);
}

TEST(PakHash, DoublesExactlyWhenThreeQuartersAreTaken) {
  // Before an insert the table doubles when slots * 0.75 is not greater than the count.
  struct Case {
    u32 slots, names, slots_after;
  } cases[] = {{4, 3, 4}, {4, 4, 8}, {8, 6, 8}, {8, 7, 16}, {2, 2, 2}, {2, 3, 4}};
  for (const Case& c : cases) {
    PAK_HASH_TABLE t;
    PAK_HashCreate(&t, c.slots);
    std::vector<int> values(c.names);
    for (u32 i = 0; i < c.names; ++i) ASSERT_TRUE(PAK_HashAdd(&t, "n" + std::to_string(i), &values[i]));
    EXPECT_EQ(t.slot_count, c.slots_after) << c.slots << " slots, " << c.names << " names";
  }
}

TEST(PakDirectoryCodec, RoundTrips) {
  std::vector<PAK_DIR_BLOCK> blocks = {
      {"", {{"root.txt", 4, 0, 10, 10}}},
      {"graph\\obj3d\\", {{"a.ftl", 14, 1, 100, 30}, {"B.FTL", 44, 0, 0, 0}}},
      {"empty\\", {}},
  };
  std::vector<u8> enc = PAK_EncodeDirectory(blocks);
  std::vector<PAK_DIR_BLOCK> dec;
  ASSERT_TRUE(PAK_ParseDirectory(enc.data(), enc.size(), dec));
  ASSERT_EQ(dec.size(), 3u);
  EXPECT_EQ(dec[1].path, "graph\\obj3d\\");
  ASSERT_EQ(dec[1].files.size(), 2u);
  EXPECT_EQ(dec[1].files[0].name, "a.ftl");
  EXPECT_EQ(dec[1].files[0].flags, 1u);
  EXPECT_EQ(dec[1].files[0].uncompressed_size, 100u);
  EXPECT_EQ(dec[1].files[0].stored_size, 30u);
  EXPECT_TRUE(dec[2].files.empty());
}

TEST(PakDirectoryCodec, DamageIsRefusedAtEveryCut) {
  std::vector<PAK_DIR_BLOCK> blocks = {{"dir\\", {{"name.bin", 4, 0, 3, 3}, {"other", 7, 0, 1, 1}}}};
  std::vector<u8> enc = PAK_EncodeDirectory(blocks);
  std::vector<PAK_DIR_BLOCK> dec;
  // Every strict prefix is cut inside a block or record.
  for (size_t cut = 1; cut < enc.size(); ++cut) {
    std::vector<u8> part(enc.begin(), enc.begin() + cut);
    EXPECT_FALSE(PAK_ParseDirectory(part.data(), part.size(), dec)) << cut;
  }
  // A file count that could not fit in the bytes left is refused before anything is reserved.
  std::vector<u8> huge = {'d', '\\', 0, 0xFF, 0xFF, 0xFF, 0x7F};
  std::string error;
  EXPECT_FALSE(PAK_ParseDirectory(huge.data(), huge.size(), dec, &error));
  EXPECT_NE(error.find("count"), std::string::npos);
  // A name longer than any lookup could name is damage, and the error says why.
  std::vector<u8> long_name(PAK_MAX_NAME + 10, 'x');
  long_name.push_back(0);
  EXPECT_FALSE(PAK_ParseDirectory(long_name.data(), long_name.size(), dec, &error));
  EXPECT_EQ(error, "directory path longer than 1024 characters");
  std::vector<u8> long_file = {0, 1, 0, 0, 0};
  long_file.insert(long_file.end(), 2000, 'f');
  long_file.push_back(0);
  long_file.insert(long_file.end(), 16, 0);
  EXPECT_FALSE(PAK_ParseDirectory(long_file.data(), long_file.size(), dec, &error));
  EXPECT_EQ(error, "file name longer than 1024 characters");
  long_file.resize(5 + 2000);  // no terminator at all
  EXPECT_FALSE(PAK_ParseDirectory(long_file.data(), long_file.size(), dec, &error));
  EXPECT_EQ(error, "file name without terminator");
  // The empty directory is valid and empty.
  EXPECT_TRUE(PAK_ParseDirectory(nullptr, 0, dec));
  EXPECT_TRUE(dec.empty());
}

}  // namespace
