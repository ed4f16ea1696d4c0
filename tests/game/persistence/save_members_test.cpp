// The members' encoding and their way into and out of the main container: round trips, the
// complement over whole byte pairs, and the read failures of missing and damaged members.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "app/files/compress.h"
#include "game/persistence/save_members.h"
#include "tests/game/persistence/save_fixture.h"

namespace {

using SaveMembers = SaveTest;

// A repeatable pattern that varies slowly: byte 33 is 231 ^ 1 = 230. Repeatability lets a test
// compare separately built streams.
std::vector<u8> Plain(size_t size) {
  std::vector<u8> out(size);
  for (size_t i = 0; i < size; ++i) out[i] = static_cast<u8>((i * 7) ^ (i >> 5));
  return out;
}

// Gives the compressed stream before complementing, as the reference for stored bytes.
// ImplodeAlloc's buffer belongs to the caller, so it is copied and then freed.
std::vector<u8> Imploded(const std::vector<u8>& plain) {
  size_t n = 0;
  u8* p = ImplodeAlloc(plain.data(), plain.size(), &n);
  std::vector<u8> out(p, p + n);
  std::free(p);
  return out;
}

TEST_F(SaveMembers, PlainMembersRoundTripAsTheirStreamComplementedAtEvenOffsets) {
  for (const size_t size : {size_t{0}, size_t{1}, size_t{65536}}) {
    SCOPED_TRACE(size);
    const std::vector<u8> plain = Plain(size);
    ASSERT_EQ(ORV_CHANGELEVEL_WriteMember("lvl007.sav", plain.data(), plain.size()), 1);
    const std::vector<u8> stored = Stored("lvl007.sav");
    if (size == 0) {
      EXPECT_TRUE(stored.empty()) << "an empty member is stored as no bytes";
    } else {
      const std::vector<u8> stream = Imploded(plain);
      ASSERT_EQ(stored.size(), stream.size());
      // The last byte is left out here, since whether it is complemented depends on the stream's
      // length being odd or even; the next test covers the odd case.
      for (size_t i = 0; i + 1 < stream.size(); ++i)
        ASSERT_EQ(stored[i], i % 2 == 0 ? static_cast<u8>(~stream[i]) : stream[i]) << i;
    }
    // Starts with leftover bytes, so a read that appended instead of replacing would fail.
    std::vector<u8> back = {1, 2, 3};
    ASSERT_EQ(ORV_CHANGELEVEL_ReadMember("LVL007.SAV", &back), 1) << "names are looked up without case";
    EXPECT_EQ(back, plain);
  }
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(SaveMembers, AnOddLengthStreamKeepsItsLastByte) {
  // Only whole pairs are changed: 0x00 at offset 0 becomes 0xFF, 0x0F at offset 1 stays, and 0xF0
  // at offset 2 stays because it has no partner.
  std::vector<u8> bytes = {0x00, 0x0F, 0xF0};
  ORV_CHANGELEVEL_Complement(bytes.data(), bytes.size());
  EXPECT_EQ(bytes, (std::vector<u8>{0xFF, 0x0F, 0xF0}));
  // A member whose stream is of odd length comes back whole.
  for (size_t size = 1;; ++size) {
    const std::vector<u8> plain = Plain(size);
    const std::vector<u8> stream = Imploded(plain);
    // The compressed length can't be chosen directly, so sizes are tried from 1 upwards until one
    // gives an odd stream. That one is checked and ends the loop.
    if (stream.size() % 2 == 0) continue;
    std::vector<u8> stored;
    ASSERT_TRUE(ORV_CHANGELEVEL_EncodeMember(plain.data(), plain.size(), &stored));
    EXPECT_EQ(stored.back(), stream.back());
    std::vector<u8> back;
    ASSERT_TRUE(ORV_CHANGELEVEL_DecodeMember(stored.data(), stored.size(), &back));
    EXPECT_EQ(back, plain);
    break;
  }
}

TEST_F(SaveMembers, MissingShortAndUndecodableMembersAreReadFailures) {
  const std::vector<u8> plain = Plain(5000);
  ASSERT_EQ(ORV_CHANGELEVEL_WriteMember("whole.sav", plain.data(), plain.size()), 1);
  std::vector<u8> stored = Stored("whole.sav");
  // Half the stored bytes: the stream begins properly but breaks off before its end.
  Store("truncated.sav", std::vector<u8>(stored.begin(), stored.begin() + static_cast<long>(stored.size() / 2)));
  std::vector<u8> no_dictionary = stored;
  no_dictionary[1] = 7;  // a dictionary of 7 bits is none of the three (odd offset: stored as it is)
  Store("nodict.sav", no_dictionary);
  // An empty member is not damaged in itself. It fails below only because that case asks for at
  // least one byte, and succeeds at the end of the test with the default minimum.
  Store("empty.sav", {});
  const struct {
    const char* name;
    s64 min_size;
  } cases[] = {{"missing.sav", 0}, {"truncated.sav", 0}, {"nodict.sav", 0}, {"empty.sav", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    boxes_.clear();
    std::vector<u8> back;
    EXPECT_EQ(ORV_CHANGELEVEL_ReadMember(c.name, &back, c.min_size), -1);
    // One message per failed read, whichever step failed.
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], std::string("Unable to Open ") + c.name + " for Read...");
  }
  std::vector<u8> back;
  EXPECT_EQ(ORV_CHANGELEVEL_ReadMember("empty.sav", &back), 1) << "an empty member read back empty";
  EXPECT_TRUE(back.empty());
}

TEST_F(SaveMembers, AWriteTheContainerRefusesFails) {
  const std::vector<u8> plain = Plain(10);
  SaveBlock_Close(&block_);  // no write session any more
  EXPECT_EQ(ORV_CHANGELEVEL_WriteMember("Globals.sav", plain.data(), plain.size()), -1);
  // With no main block at all the write must also return -1 rather than use the null pointer.
  save_main_block = nullptr;
  EXPECT_EQ(ORV_CHANGELEVEL_WriteMember("Globals.sav", plain.data(), plain.size()), -1);
}

TEST_F(SaveMembers, TheReadBufferGrowsAndNeverShrinksUntilFreed) {
  // The buffer outlives single reads, so capacity left by earlier tests is dropped first;
  // otherwise the exact 100 below would not hold.
  ORV_CHANGELEVEL_FreeReadBuffer();
  ASSERT_NE(ORV_CHANGELEVEL_GetReadBuffer(100), nullptr);
  EXPECT_EQ(ORV_CHANGELEVEL_ReadBufferCapacity(), 100u);
  // A smaller request keeps the capacity of 100, while 4000 raises it to exactly that, with no
  // rounding up.
  ORV_CHANGELEVEL_GetReadBuffer(40);
  EXPECT_EQ(ORV_CHANGELEVEL_ReadBufferCapacity(), 100u);
  ORV_CHANGELEVEL_GetReadBuffer(4000);
  EXPECT_EQ(ORV_CHANGELEVEL_ReadBufferCapacity(), 4000u);
  ORV_CHANGELEVEL_FreeReadBuffer();
  EXPECT_EQ(ORV_CHANGELEVEL_ReadBufferCapacity(), 0u);
}

}  // namespace
