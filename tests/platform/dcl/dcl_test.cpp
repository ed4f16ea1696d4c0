// Our codec on its own: the reference vector, round trips through both interfaces and
// every read pattern, and the errors explode must report.
#include <gtest/gtest.h>

#include "platform/dcl/dcl.h"
#include "platform/dcl/dcl_tables.h"
#include "tests/platform/dcl/codec_io.h"
#include "tests/platform/dcl/dcl_fixtures.h"

namespace {

using namespace platform::dcl;
using namespace dcl_fixtures;

// The first two bytes are the header, mode 0 and dictionary code 4, which the round-trip test
// below ties to binary mode and 1024 bytes.
const std::vector<u8> kReference = {0x00, 0x04, 0x82, 0x24, 0x25, 0x8F, 0x80, 0x7F};
const std::string kReferenceText = "AIAIAIAIAIAIA";

TEST(Explode, ReferenceVectorThroughBothInterfaces) {
  std::vector<u8> out;
  ASSERT_EQ(codec_io::Explode(kReference, &out), CMP_NO_ERROR);
  EXPECT_EQ(std::string(out.begin(), out.end()), kReferenceText);

  u8 buf[13];
  size_t n = 99;
  ASSERT_EQ(ExplodeBuffer(kReference.data(), kReference.size(), buf, sizeof buf, &n), CMP_NO_ERROR);
  EXPECT_EQ(std::string(buf, buf + n), kReferenceText);
  // One byte short of room: refused, not truncated.
  EXPECT_EQ(ExplodeBuffer(kReference.data(), kReference.size(), buf, 12, &n), CMP_ABORT);
  // The refused call must reset n, which still held 13 from the call before.
  EXPECT_EQ(n, 0u);
}

struct Case {
  const char* name;
  std::vector<u8> data;
};

std::vector<Case> Inputs() {
  std::vector<Case> c;
  // Sizes on and either side of 256, 1024 and 4096, plus the empty input and a few tiny ones; n
  // also serves as the seed.
  for (size_t n : {0, 1, 2, 3, 255, 256, 257, 1023, 1024, 1025, 4095, 4096, 4097}) {
    c.push_back({"text", Text(n, n)});
  }
  c.push_back({"random", Random(70000, 3)});
  c.push_back({"zeros", Zeros(150000)});
  c.push_back({"records", Records(100000, 4)});
  c.push_back({"text", Text(200000, 5)});
  // Each of these meets every dictionary in the round trip, so copies 4096 back are also packed
  // with a 1024-byte window that cannot reach them.
  for (u32 d : {1024u, 2048u, 4096u}) c.push_back({"far", FarCopies(20000, d, d)});
  return c;
}

TEST(Codec, RoundTripsEveryInputDictionaryAndReadPattern) {
  for (const Case& c : Inputs()) {
    for (u32 dict : {1024u, 2048u, 4096u}) {
      SCOPED_TRACE(testing::Message() << c.name << " size " << c.data.size() << " dict " << dict);
      std::vector<u8> packed;
      ASSERT_EQ(codec_io::Implode(c.data, dict, &packed), CMP_NO_ERROR);
      // Two header bytes plus a 16-bit end marker (flag, 7-bit length code, 8 extra bits) make 4
      // bytes, which is all that empty input needs.
      ASSERT_GE(packed.size(), 4u);
      EXPECT_EQ(packed[0], 0);
      // The code is the base-2 logarithm of the dictionary size less 6: 4096 is 2 to the 12th,
      // which gives 6.
      EXPECT_EQ(packed[1], dict == 1024 ? 4 : dict == 2048 ? 5 : 6);
      // Short reads on either side change nothing.
      std::vector<u8> packed_slow;
      ASSERT_EQ(codec_io::Implode(c.data, dict, &packed_slow, 7), CMP_NO_ERROR);
      EXPECT_EQ(packed_slow, packed);

      std::vector<u8> out;
      ASSERT_EQ(codec_io::Explode(packed, &out), CMP_NO_ERROR);
      EXPECT_EQ(out, c.data);
      ASSERT_EQ(codec_io::Explode(packed, &out, 1), CMP_NO_ERROR);
      EXPECT_EQ(out, c.data);

      std::vector<u8> buf(c.data.size());
      size_t n = 0;
      ASSERT_EQ(ExplodeBuffer(packed.data(), packed.size(), buf.data(), buf.size(), &n), CMP_NO_ERROR);
      EXPECT_EQ(n, c.data.size());
      EXPECT_EQ(buf, c.data);
      // Empty data has no smaller buffer to try: size() - 1 would wrap round to the largest
      // size_t.
      if (!c.data.empty()) {
        EXPECT_EQ(ExplodeBuffer(packed.data(), packed.size(), buf.data(), buf.size() - 1, &n), CMP_ABORT);
      }
    }
  }
}

TEST(Codec, FindsRealMatches) {
  std::vector<u8> packed;
  ASSERT_EQ(codec_io::Implode(Zeros(100000), 4096, &packed), CMP_NO_ERROR);
  // The longest copy is 518 bytes, as 519 marks the end, so 100000 zeros need about 194 copies. At
  // distance 1 with this dictionary a longest copy takes 24 bits, about 582 bytes in all, so the
  // limit leaves little room for shorter matches.
  EXPECT_LT(packed.size(), 600u);
  ASSERT_EQ(codec_io::Implode(Text(100000, 1), 4096, &packed), CMP_NO_ERROR);
  EXPECT_LT(packed.size(), 60000u);
  // Random data costs at most the literal flags and the stream's frame.
  ASSERT_EQ(codec_io::Implode(Random(10000, 1), 1024, &packed), CMP_NO_ERROR);
  // A literal is a flag bit and 8 data bits, so 10000 of them fill 11250 bytes; the 5 more cover
  // the header, the end marker and rounding.
  EXPECT_LE(packed.size(), 10000u * 9 / 8 + 5);
}

TEST(Implode, RefusesBadArgumentsAndStopsWhenTheWriterRefuses) {
  std::vector<u8> work(kImplodeWorkSize);
  std::vector<u8> out;
  const std::vector<u8> data = Text(50000, 9);
  codec_io::Io io;
  io.in = data.data();
  io.in_size = data.size();
  io.out = &out;
  EXPECT_EQ(Implode(codec_io::Read, codec_io::Write, work.data(), &io, CMP_ASCII, 4096), CMP_INVALID_MODE);
  EXPECT_EQ(Implode(codec_io::Read, codec_io::Write, work.data(), &io, CMP_BINARY, 8192), CMP_INVALID_DICTSIZE);
  EXPECT_EQ(Implode(codec_io::Read, codec_io::Write, nullptr, &io, CMP_BINARY, 4096), CMP_BAD_DATA);
  io.write_budget = 100;
  EXPECT_EQ(Implode(codec_io::Read, codec_io::Write, work.data(), &io, CMP_BINARY, 4096), CMP_ABORT);
  // An unaligned work area serves as well.
  std::vector<u8> shifted(kImplodeWorkSize + 1);
  // The refused run above has consumed input, used budget and possibly written output, so all
  // three are reset before the same Io serves again.
  io.in_pos = 0;
  io.write_budget = ~size_t{0};
  out.clear();
  ASSERT_EQ(Implode(codec_io::Read, codec_io::Write, shifted.data() + 1, &io, CMP_BINARY, 4096), CMP_NO_ERROR);
  std::vector<u8> back;
  ASSERT_EQ(codec_io::Explode(out, &back), CMP_NO_ERROR);
  EXPECT_EQ(back, data);
}

// Explode of damaged streams through both interfaces: the same result.
u32 ExplodeBoth(const std::vector<u8>& s) {
  std::vector<u8> out;
  const u32 a = codec_io::Explode(s, &out);
  std::vector<u8> buf(1 << 16);
  size_t n = 0;
  const u32 b = ExplodeBuffer(s.data(), s.size(), buf.data(), buf.size(), &n);
  EXPECT_EQ(a, b);
  return a;
}

TEST(Explode, RejectsBadHeaders) {
  EXPECT_EQ(ExplodeBoth({}), CMP_BAD_DATA);
  EXPECT_EQ(ExplodeBoth({0x00}), CMP_BAD_DATA);
  EXPECT_EQ(ExplodeBoth({0x01, 0x04, 0x82, 0x24, 0x25, 0x8F, 0x80, 0x7F}), CMP_INVALID_MODE);  // ASCII
  EXPECT_EQ(ExplodeBoth({0x02, 0x04, 0x00, 0x00}), CMP_INVALID_MODE);
  // Codes just outside the valid 4 to 6, and both ends of the byte's range. The rest is the
  // reference stream, so only the code can be at fault.
  for (u8 code : {0, 3, 7, 0xFF}) {
    EXPECT_EQ(ExplodeBoth({0x00, code, 0x82, 0x24, 0x25, 0x8F, 0x80, 0x7F}), CMP_INVALID_DICTSIZE);
  }
}

TEST(Explode, RejectsEveryTruncationOfAStream) {
  std::vector<u8> packed;
  ASSERT_EQ(codec_io::Implode(Text(3000, 2), 1024, &packed), CMP_NO_ERROR);
  // Each proper prefix must fail, down to the one that lacks only the last byte: running out of
  // input never counts as the end, only the end marker does.
  for (size_t n = 0; n < packed.size(); ++n) {
    const std::vector<u8> cut(packed.begin(), packed.begin() + n);
    ASSERT_NE(ExplodeBoth(cut), CMP_NO_ERROR) << "cut at " << n;
  }
  // Anything after the end marker is ignored.
  packed.push_back(0xAB);
  EXPECT_EQ(ExplodeBoth(packed), CMP_NO_ERROR);
}

TEST(Explode, RejectsADistanceBeforeTheStart) {
  // Flag 1, length 3 (code 11), distance symbol 0 (code 11) + 4 low bits 0000 -> distance 1,
  // with no byte produced yet.
  EXPECT_EQ(ExplodeBoth({0x00, 0x04, 0x1F, 0x00, 0x00, 0x00}), CMP_BAD_DATA);
  // One literal 'A', then a length-2 copy from 2 back.
  // Bits: 0 + 'A'(0x41, lsb first) | 1 + len-2 code (101) + dist sym 0 (11) + low 01.
  std::vector<u8> s = {0x00, 0x04};
  u64 acc = 0;
  int n = 0;
  auto put = [&](u32 v, int bits) {
    acc |= static_cast<u64>(v) << n;
    n += bits;
  };
  // The shift leaves a 0 flag in the lowest bit and puts the literal above it: 0x41 becomes 0x82,
  // written as 9 bits.
  put(0x41u << 1, 9);
  put(1, 1);
  put(0x5, 3);
  put(0x3, 2);
  put(1, 2);  // low bits 01: distance 2 > 1 byte of history
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<u8>(acc >> (8 * i)));
  EXPECT_EQ(ExplodeBoth(s), CMP_BAD_DATA);
}

// A complete stream (header, tokens, end marker): only the copy's distance can be wrong.
std::vector<u8> StreamOf(bool literal_first, u32 low_bits) {
  u64 acc = 0;
  int n = 0;
  auto put = [&](u64 v, int bits) {
    acc |= v << n;
    n += bits;
  };
  if (literal_first) put(0x41u << 1, 9);                                     // literal 'A'
  put(1, 1);
  put(detail::kLenCode[1], detail::kLenBits[1]);                              // length 2
  put(detail::kDistCode[0], detail::kDistBits[0]);                            // distance symbol 0
  // A length-2 copy carries 2 low distance bits whatever the dictionary size, so low_bits must
  // stay within 0 to 3.
  put(low_bits, 2);                                                           // distance low_bits + 1
  put(1, 1);
  put(detail::kLenCode[15], detail::kLenBits[15]);
  // Length symbol 15 starts at 264, and its 8 extra bits, all set, add 255 to reach 519.
  put(0xFF, 8);                                                               // length 519: the end
  std::vector<u8> s = {0x00, 0x04};
  // Rounds up to whole bytes, with zeros as padding: 33 bits with the literal take 5 bytes, 24
  // bits without it take exactly 3.
  for (int i = 0; i < (n + 7) / 8; ++i) s.push_back(static_cast<u8>(acc >> (8 * i)));
  return s;
}

TEST(Explode, CompleteStreamWithACopyBeforeTheStartIsRefused) {
  struct Case {
    bool literal_first;
    u32 low_bits;
    u32 result;
  } cases[] = {
      {true, 0, CMP_NO_ERROR},   // distance 1 after one byte: "AAA"
      {true, 1, CMP_BAD_DATA},   // distance 2 after one byte
      {true, 3, CMP_BAD_DATA},   // distance 4
      {false, 0, CMP_BAD_DATA},  // distance 1 before any byte
  };
  for (const Case& c : cases) {
    const std::vector<u8> s = StreamOf(c.literal_first, c.low_bits);
    EXPECT_EQ(ExplodeBoth(s), c.result) << c.literal_first << " " << c.low_bits;
  }
  std::vector<u8> out(16);
  size_t n = 0;
  const std::vector<u8> good = StreamOf(true, 0);
  ASSERT_EQ(ExplodeBuffer(good.data(), good.size(), out.data(), out.size(), &n), CMP_NO_ERROR);
  // The copy overlaps its own output: at distance 1 its second byte repeats the one it has just
  // written, so one literal becomes three.
  EXPECT_EQ(std::string(out.begin(), out.begin() + n), "AAA");
}

TEST(Explode, StopsWhenTheWriterRefuses) {
  std::vector<u8> packed;
  ASSERT_EQ(codec_io::Implode(Zeros(200000), 4096, &packed), CMP_NO_ERROR);
  std::vector<u8> work(kExplodeWorkSize);
  std::vector<u8> out;
  codec_io::Io io;
  io.in = packed.data();
  io.in_size = packed.size();
  io.out = &out;
  io.write_budget = 50000;
  EXPECT_EQ(Explode(codec_io::Read, codec_io::Write, work.data(), &io), CMP_ABORT);
  // The write callback takes a chunk whole or not at all, so the output may stop short of the
  // budget but can never pass it.
  EXPECT_LE(out.size(), 50000u);
}

}  // namespace
