// Interoperability with the independent implementation (libstorm): our streams read back
// byte for byte by it, its streams by us, over every size class, and our output on
// ordinary data and on inputs of the real files' kinds no larger than its at the same
// dictionary size.
#include <gtest/gtest.h>

#include "platform/dcl/dcl.h"
#include "tests/platform/dcl/codec_io.h"
#include "tests/platform/dcl/dcl_fixtures.h"
#include "tests/platform/dcl/real_kinds.h"
#include "tests/platform/dcl/storm_ref.h"

namespace {

using namespace platform::dcl;
using namespace dcl_fixtures;

struct Case {
  std::string name;
  std::vector<u8> data;
};

std::vector<Case> SizeClasses() {
  std::vector<Case> c;
  // Mostly sizes on and just past powers of two, up to 128 KiB, where window or buffer handling
  // would change over.
  for (size_t n : {0, 1, 2, 3, 255, 256, 257, 1023, 1024, 1025, 2047, 2048, 2049, 4095, 4096, 4097,
                   32768, 32769, 131072, 131073}) {
    c.push_back({"text " + std::to_string(n), Text(n, n + 17)});
  }
  c.push_back({"random 1 MiB", Random(1 << 20, 11)});
  c.push_back({"zeros 300000", Zeros(300000)});
  c.push_back({"records 200000", Records(200000, 12)});
  c.push_back({"text 400000", Text(400000, 13)});
  for (u32 d : {1024u, 2048u, 4096u}) c.push_back({"far copies " + std::to_string(d), FarCopies(60000, d, d)});
  return c;
}

// The two packed streams are never compared with each other, since encoders may choose different
// matches for the same data; what must agree is the bytes that come out of decoding.
TEST(Interop, StreamsCrossBothWaysByteForByte) {
  std::vector<char> storm_work;
  for (const Case& c : SizeClasses()) {
    for (u32 dict : {1024u, 2048u, 4096u}) {
      SCOPED_TRACE(testing::Message() << c.name << " dict " << dict);
      std::vector<u8> ours;
      ASSERT_EQ(codec_io::Implode(c.data, dict, &ours), CMP_NO_ERROR);
      std::vector<u8> back;
      ASSERT_EQ(storm_ref::Explode(ours, &back, storm_work), 0u);
      // Compared inside EXPECT_TRUE so that a mismatch on inputs of up to a megabyte does not
      // print the vectors' contents.
      EXPECT_TRUE(back == c.data);

      const std::vector<u8> theirs = storm_ref::Implode(c.data, dict, storm_work);
      // Even empty input has a header and an end marker, so an empty result can only mean that
      // packing failed.
      ASSERT_FALSE(theirs.empty());
      ASSERT_EQ(codec_io::Explode(theirs, &back), CMP_NO_ERROR);
      EXPECT_TRUE(back == c.data);
      std::vector<u8> buf(c.data.size());
      size_t n = 0;
      ASSERT_EQ(ExplodeBuffer(theirs.data(), theirs.size(), buf.data(), buf.size(), &n), CMP_NO_ERROR);
      EXPECT_EQ(n, c.data.size());
      EXPECT_TRUE(buf == c.data);
    }
  }
}

TEST(Interop, OurOutputIsNoLargerOnOrdinaryData) {
  std::vector<char> storm_work;
  // The decoy input repeats every 268 bytes: 18 bytes of the block, 50 random ones, then the whole
  // 200-byte block. At a block's start the decoy is 68 back and matches 18 bytes, while the
  // previous block is 268 back and matches all 200, so stopping at the nearest match costs size.
  const std::vector<Case> inputs = {
      {"text 5000", Text(5000, 21)},         {"text 60000", Text(60000, 22)},
      {"text 300000", Text(300000, 23)},     {"records 3000", Records(3000, 24)},
      {"records 90000", Records(90000, 25)}, {"records 400000", Records(400000, 26)},
      {"zeros 100000", Zeros(100000)},       {"far copies", FarCopies(50000, 4096, 27)},
      {"decoy copies", DecoyCopies(60000, 28)},
  };
  for (const Case& c : inputs) {
    // The far copies lie 4096 back, so only the largest dictionary can use them; with the other
    // two that input packs much like random data.
    for (u32 dict : {1024u, 2048u, 4096u}) {
      std::vector<u8> ours;
      ASSERT_EQ(codec_io::Implode(c.data, dict, &ours), CMP_NO_ERROR);
      const std::vector<u8> theirs = storm_ref::Implode(c.data, dict, storm_work);
      EXPECT_LE(ours.size(), theirs.size()) << c.name << " dict " << dict;
    }
  }
}

}  // namespace

// Inputs of the real files' kinds: every stream reads back with either decoder, through both
// of ours, and ours is never larger than the independent implementation's.
TEST(Interop, RealFileKindsRoundTripNoLarger) {
  std::vector<char> storm_work;
  const std::vector<Case> inputs = {
      {"header", CHeader(200000, 31)}, {"program", Program(300000, 32)}, {"font", Font(150000, 33)},
      {"sound", Wave(120000, 34)},     {"manual", Manual(100000, 35)},
  };
  for (const Case& c : inputs) {
    for (u32 dict : {1024u, 2048u, 4096u}) {
      SCOPED_TRACE(testing::Message() << c.name << " dict " << dict);
      std::vector<u8> ours, back;
      ASSERT_EQ(codec_io::Implode(c.data, dict, &ours), CMP_NO_ERROR);
      // The same vector receives three decodes in turn; codec_io::Explode clears it first, so
      // nothing from an earlier decode can pass for a result.
      ASSERT_EQ(codec_io::Explode(ours, &back), CMP_NO_ERROR);
      EXPECT_TRUE(back == c.data);
      ASSERT_EQ(storm_ref::Explode(ours, &back, storm_work), 0u);
      EXPECT_TRUE(back == c.data);
      // Sized to the original exactly, so the bounded decoder has to finish without spare room.
      std::vector<u8> buf(c.data.size());
      size_t n = 0;
      ASSERT_EQ(ExplodeBuffer(ours.data(), ours.size(), buf.data(), buf.size(), &n), CMP_NO_ERROR);
      EXPECT_TRUE(buf == c.data);
      const std::vector<u8> theirs = storm_ref::Implode(c.data, dict, storm_work);
      ASSERT_EQ(codec_io::Explode(theirs, &back), CMP_NO_ERROR);
      EXPECT_TRUE(back == c.data);
      // On failure the message shows our size divided by theirs: 1.02 would mean our stream is 2
      // percent larger.
      EXPECT_LE(ours.size(), theirs.size()) << static_cast<double>(ours.size()) / static_cast<double>(theirs.size());
    }
  }
}
