/*
 * Feeds small byte arrays to ByteReader and sends ByteWriter's output back through it, pinning the
 * byte order, the failure that persists once a read has failed, and the string limit.
 */
#include <gtest/gtest.h>

#include "platform/base/le.h"

TEST(ByteReader, ReadsFieldsLittleEndianAndFailsPastTheEnd) {
  const u8 data[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 'a', 'b', 0, 'c'};
  le::ByteReader r(data, sizeof data);
  EXPECT_EQ(r.u16_(), 0x0201);
  EXPECT_EQ(r.u32_(), 0x06050403u);
  std::string s;
  EXPECT_TRUE(r.cstring(s));
  EXPECT_EQ(s, "ab");
  EXPECT_FALSE(r.cstring(s));  // "c" has no terminator inside the buffer
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.u32_(), 0u);  // stays failed
}

TEST(ByteReader, StringLimitIsEnforced) {
  const u8 data[] = {'a', 'b', 'c', 0};
  std::string s;
  le::ByteReader r(data, sizeof data);
  // The limit counts characters without the terminator: "abc" fails at 2 and passes at 3.
  EXPECT_FALSE(r.cstring(s, 2));
  le::ByteReader r2(data, sizeof data);
  EXPECT_TRUE(r2.cstring(s, 3));
  EXPECT_EQ(s, "abc");
}

TEST(ByteWriter, RoundTripsThroughReader) {
  le::ByteWriter w;
  w.u32_(0xDEADBEEF);
  w.f32(-1.5f);
  w.cstring("name");
  // Overwrites the first four bytes in place, so the later fields keep their offsets.
  w.patch32(0, 7);
  le::ByteReader r(w.buffer().data(), w.size());
  EXPECT_EQ(r.u32_(), 7u);
  EXPECT_EQ(r.f32(), -1.5f);
  std::string s;
  EXPECT_TRUE(r.cstring(s));
  EXPECT_EQ(s, "name");
  EXPECT_EQ(r.remaining(), 0u);
}
