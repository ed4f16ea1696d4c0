// Golden images of wrapped, clipped text in two fonts on 16- and 32-bit back buffers.
#include "app/text/text.h"
#include "tests/app/draw/draw_fixture.h"
#include "tests/platform/d3d/golden.h"

namespace {

namespace gdi = platform::gdi;
using platform::ddraw::PixelKind;

class TextGolden : public drawtest::DrawState {};

TEST_F(TextGolden, WrappedClippedParagraphInTwoFonts) {
  const std::vector<u8> bytes = drawtest::FixtureFontBytes();
  ASSERT_FALSE(bytes.empty());
  gdi::HANDLE reg = gdi::AddFontMemResource(bytes.data(), bytes.size());
  HFONT small = gdi::CreateFontW(14, 0, 0, 0, 400, 0, 0, 0, 1, 0, 0, 4, 2, u"DejaVu Sans");
  HFONT large = gdi::CreateFontW(22, 0, 0, 0, 700, 0, 0, 0, 1, 0, 0, 4, 2, u"DejaVu Sans");
  // The asterisk ends a line and is not drawn, so the paragraph has a forced break besides those
  // made by wrapping.
  const char16_t* paragraph =
      u"The gate opens at dusk.*Bring the lantern, the rope and the old map; the tunnel floods after rain.";
  for (PixelKind kind : {PixelKind::RGB565, PixelKind::XRGB8888}) {
    scene::Scene s(200, 150, kind, PixelKind::Z16);
    // Each pass starts from a fresh scene with the same background colour, so nothing from the
    // other pixel format can show.
    s.Begin(0xFF203040u);
    s.End();
    // The depth passed must match the target's pixel format, and the device must be set again for
    // each new scene.
    HOLVA_SetCurrentDevice(s.dev, s.target, kind == PixelKind::RGB565 ? 16 : 32);
    HRGN clip = gdi::CreateRectRgn(0, 0, 200, 50);
    // Clipped at the bottom of the region, on a transparent background.
    ORV_TEXT_DrawInRectRGB(s.dev, small, 6, 4, 190, 0, paragraph, 0xFFFFE080u, clip, 0xFF00FF);
    gdi::DeleteObject(clip);
    // An opaque background, clipped on the right.
    clip = gdi::CreateRectRgn(0, 70, 120, 150);
    // Lines wrap at 196 but the region ends at 120, so the clip cuts letters without moving the
    // line breaks. The region starts at y 70, below the first one's end at 50, so the two texts
    // cannot overlap.
    ORV_TEXT_DrawInRectRGB(s.dev, large, 6, 74, 196, 0, u"Wrapped in a bold font", 0xFF000000u, clip, 0xFFC0C0C0u);
    gdi::DeleteObject(clip);
    // CompareIn answers an empty string on a match. Each depth has its own image, since RGB565
    // keeps fewer colour bits.
    EXPECT_EQ(golden::CompareIn(drawtest::kGoldenFolder,
                                kind == PixelKind::RGB565 ? "text_paragraph_16" : "text_paragraph_32", s.target),
              "");
  }
  // Both passes share the fonts, so they are deleted only after the loop, and before their
  // registration is removed.
  gdi::DeleteObject(small);
  gdi::DeleteObject(large);
  gdi::RemoveFontMemResource(reg);
}

TEST_F(TextGolden, StatusLineOnABlackScreen) {
  scene::Scene s(120, 30, PixelKind::RGB565, PixelKind::Z16);
  // The target starts white, so the black in the image has to come from the status line call
  // itself.
  s.Begin(0xFFFFFFFFu);
  s.End();
  const std::vector<u8> bytes = drawtest::FixtureFontBytes();
  gdi::HANDLE reg = gdi::AddFontMemResource(bytes.data(), bytes.size());
  // HOLVA_DrawAsciiText takes no font argument; this global must be set before the call.
  orv_font_general = gdi::CreateFontW(16, 0, 0, 0, 400, 0, 0, 0, 1, 0, 0, 4, 2, nullptr);
  HOLVA_SetCurrentDevice(s.dev, s.target, 16);
  HOLVA_DrawAsciiText("Anchors 42%");
  EXPECT_EQ(golden::CompareIn(drawtest::kGoldenFolder, "status_line", s.target), "");
  gdi::DeleteObject(orv_font_general);
  // Reset so that no later test finds a handle to the deleted font.
  orv_font_general = nullptr;
  gdi::RemoveFontMemResource(reg);
}

}  // namespace
