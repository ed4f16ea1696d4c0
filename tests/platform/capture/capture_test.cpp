// PNG files of frames, and the frame list setting.
#include <gtest/gtest.h>

#include "platform/capture/capture.h"

namespace cap = platform::capture;

namespace {

TEST(Capture, PngRoundTripsAndIsTheSameForTheSamePixels) {
  std::vector<u32> px(7 * 5);
  // Pixels use only the low 24 bits, pixel 1 being 0x010213. They are compared as whole words, so
  // decoding must also give a zero top byte.
  for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<u32>(i * 0x010203 + 0x10) & 0xFFFFFF;
  const std::vector<u8> png = cap::EncodePng(7, 5, px.data());
  EXPECT_EQ(png, cap::EncodePng(7, 5, px.data()));
  u32 w = 0, h = 0;
  std::vector<u32> back;
  ASSERT_TRUE(cap::DecodePng(png, &w, &h, &back));
  EXPECT_EQ(w, 7u);
  EXPECT_EQ(h, 5u);
  EXPECT_EQ(back, px);
  std::vector<u8> cut(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
  EXPECT_FALSE(cap::DecodePng(cut, &w, &h, &back));
}

// Spaces around numbers are accepted and empty text is a valid empty list; another separator, a
// sign or a trailing letter refuses the whole text.
TEST(Capture, FrameLists) {
  struct Case {
    const char* text;
    bool ok;
    std::vector<u64> frames;
  } cases[] = {
      {"3,40,90", true, {3, 40, 90}},
      {" 1, 2 ,3 ", true, {1, 2, 3}},
      {"", true, {}},
      {"3;4", false, {}},
      {"-1", false, {}},
      {"12x", false, {}},
  };
  for (const Case& c : cases) {
    std::vector<u64> out;
    EXPECT_EQ(cap::ParseFrameList(c.text, &out), c.ok) << c.text;
    // The list's contents are checked only after success, so what a refused text leaves in it is
    // not fixed here.
    if (c.ok) {
      EXPECT_EQ(out, c.frames) << c.text;
    }
  }
}

}  // namespace
