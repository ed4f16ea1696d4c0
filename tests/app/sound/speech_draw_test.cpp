// Speech lines and subtitles drawn through the text layer onto the software device's back
// buffer.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "app/draw/draw.h"
#include "app/text/text.h"
#include "app/sound/speech.h"
#include "app/sound/speech_draw.h"
#include "app/base/game_clock.h"
#include "platform/clock/clock.h"
#include "tests/platform/d3d/scene.h"

namespace {

namespace gdi = platform::gdi;
using platform::ddraw::PixelKind;

constexpr const char* kFixtureFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Every test starts from a black 640x480 frame with the clock held at 500 ms, so whatever Lit()
// counts was drawn by the test's own calls.
class SpeechDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ifstream f(kFixtureFont, std::ios::binary);
    bytes_.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    // If the font file can't be opened, bytes_ stays empty; the fatal failure ends SetUp and the
    // test body is skipped, but TearDown still runs.
    ASSERT_FALSE(bytes_.empty());
    reg_ = gdi::AddFontMemResource(bytes_.data(), bytes_.size());
    // The face is found by name, so the font bytes have to be registered first.
    orv_font_general = gdi::CreateFontW(16, 0, 0, 0, 400, 0, 0, 0, 1, 0, 0, 4, 2, u"DejaVu Sans");
    s_.Begin(0xFF000000u);
    s_.End();
    HOLVA_SetCurrentDevice(s_.dev, s_.target, 32);
    platform::clock::SetManualTime(true);
    ORV_TIME_SetTo(500);
    ORV_SPEECH_InitLines();
  }
  void TearDown() override {
    ORV_SPEECH_ClearLines();
    platform::clock::SetManualTime(false);
    HOLVA_SetCurrentDevice(nullptr, nullptr, 16);
    gdi::DeleteObject(orv_font_general);
    // Cleared so that no later test draws with the deleted font.
    orv_font_general = nullptr;
    gdi::RemoveFontMemResource(reg_);
  }
  // Pixels brighter than black in [x0, x1) x [y0, y1).
  int Lit(int x0, int y0, int x1, int y1) {
    // The mask drops the top byte, so the 0xFF000000 background counts as black.
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += (s_.Pixel(x, y) & 0xFFFFFF) != 0;
    return n;
  }
  scene::Scene s_{640, 480, PixelKind::XRGB8888, PixelKind::Z16};
  std::vector<u8> bytes_;
  gdi::HANDLE reg_ = nullptr;
};

TEST_F(SpeechDraw, LinesAreDrawnInTheirRectangleInTheGeneralFont) {
  EXPECT_GT(ORV_SPEECH_LetterPHeight(), 0);
  // With -1 the time comes from the text: 11 characters give 60 * 11 + 2000 = 2660 ms.
  ASSERT_EQ(ORV_SPEECH_ShowLine(nullptr, u"Hello there", -1), 60 * 11 + 2000);
  ORV_SPEECH_DrawLines();
  const int inside = Lit(120, 14, 500, 40);
  EXPECT_GT(inside, 20);
  EXPECT_EQ(Lit(0, 0, 640, 480), inside);  // nothing outside the line's rectangle
}

TEST_F(SpeechDraw, SubtitleStaysInsideItsWindow) {
  const std::u16string text = u"The tunnel floods after rain";
  const int line = ORV_SPEECH_TextLineHeight(text);
  ASSERT_GT(line, 0);
  // The window is three text lines high: a line height of 20 would span rows 400 to 460.
  SPEECH_SUBTITLE_DRAW d{&text, 400, 400 + 3 * line, 10, 630, 400.0f + line, 3 * line / 4};
  EXPECT_GT(ORV_SPEECH_DrawSubtitleText(d), 0);
  EXPECT_GT(Lit(0, 400, 640, 400 + 3 * line), 20);
  // With the count above, these two checks cover all 480 rows, so text spilling past the top or
  // bottom edge is caught.
  EXPECT_EQ(Lit(0, 0, 640, 400), 0);
  EXPECT_EQ(Lit(0, 400 + 3 * line, 640, 480), 0);
}

}  // namespace
