// PNG files of frames, and the frame list setting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/capture/capture.h"

namespace cap = platform::capture;

namespace {

TEST(Capture, PngRoundTripsAndIsTheSameForTheSamePixels) {
  std::vector<u32> px(7 * 5);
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
    if (c.ok) {
      EXPECT_EQ(out, c.frames) << c.text;
    }
  }
}

TEST(Capture, KeyListsInFrameOrder) {
  struct Case {
    const char* text;
    bool ok;
    std::vector<std::string> keys;  // "frame code d|u"
  } cases[] = {
      {"12:17:d,80:17:u", true, {"12 17 d", "80 17 u"}},
      {" 90:28:u , 5:205:d", true, {"5 205 d", "90 28 u"}},
      {"", true, {}},
      {"12:256:d", false, {}},
      {"12:17", false, {}},
      {"12:17:x", false, {}},
      {"12:17:dd", false, {}},
      {"a:17:d", false, {}},
  };
  for (const Case& c : cases) {
    std::vector<cap::INJECTED_KEY> out;
    EXPECT_EQ(cap::ParseKeyList(c.text, &out), c.ok) << c.text;
    if (!c.ok) continue;
    std::vector<std::string> got;
    for (const cap::INJECTED_KEY& k : out)
      got.push_back(std::to_string(k.frame) + " " + std::to_string(k.code) + (k.down ? " d" : " u"));
    EXPECT_EQ(got, c.keys) << c.text;
  }
}

}  // namespace
