/*
 * Draws text through the GDI calls onto DirectDraw surfaces in memory and judges it by counting
 * pixels of a colour. A font's bytes are registered first, then a font is created by family name,
 * selected into a surface's device context and drawn with; the pixels are read after the context
 * is released. Glyph shapes are not compared: places that must stay clear are counted exactly,
 * while inked places only need a minimum. The last test damages the font's bytes before
 * registering them.
 */
#include "platform/gdi/gdi.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/gdi/gdi_internal.h"

namespace {

using namespace platform::gdi;
using namespace platform::ddraw;

constexpr const char* kFixtureFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A font file that cannot be opened gives an empty vector, which the fixture reports with the
// path.
std::vector<u8> FontBytes() {
  std::ifstream f(kFixtureFont, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// The caller owns the surface and must Release it. Some tests count black pixels without filling
// first, so they rely on a new surface being all zero.
IDirectDrawSurface7* MakeSurface(int w, int h, PixelKind kind) {
  DDSURFACEDESC2 d;
  d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
  d.dwWidth = static_cast<DWORD>(w);
  d.dwHeight = static_cast<DWORD>(h);
  d.ddpfPixelFormat = MakePixelFormat(kind);
  d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
  IDirectDrawSurface7* s = nullptr;
  CreateMemorySurface(d, &s);
  return s;
}

u32 Pixel(IDirectDrawSurface7* s, int x, int y) {
  // Pitch is the length of a row in bytes and need not equal width times pixel size. Dropping the
  // alpha lets one 0xRRGGBB value serve both depths.
  const auto& f = s->Format();
  return UnpackARGB(ReadRaw(s->Bits() + y * s->Pitch() + x * f.bytes, f.bytes), f) & 0xFFFFFF;
}

// Pixels of one colour inside a rectangle.
int Count(IDirectDrawSurface7* s, RECT r, u32 rgb) {
  // Right and bottom are exclusive, as in Windows rectangles, so {0, 0, 10, 18} covers 180 pixels.
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) n += Pixel(s, x, y) == rgb;
  return n;
}

class GdiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bytes_ = FontBytes();
    ASSERT_FALSE(bytes_.empty()) << kFixtureFont;
    // The buffer is a member and so outlives the registration, which TearDown ends.
    res_ = AddFontMemResource(bytes_.data(), bytes_.size());
    ASSERT_NE(res_, nullptr);
  }
  void TearDown() override { RemoveFontMemResource(res_); }
  HFONT Make(int h, int weight = FW_NORMAL, DWORD quality = ANTIALIASED_QUALITY) {
    // The face is spelt in lower case while the font calls itself "DejaVu Sans", so each use also
    // checks that families are found without case. The caller deletes the font.
    return CreateFontW(h, 0, 0, 0, weight, 0, 0, 0, DEFAULT_CHARSET, 0, 0, quality, VARIABLE_PITCH, u"dejavu sans");
  }
  std::vector<u8> bytes_;
  HANDLE res_ = nullptr;
};

TEST_F(GdiTest, RegistrationReadsTheFamilyAndRefusesGarbage) {
  EXPECT_EQ(FamilyNameOf(bytes_.data(), bytes_.size()), u"DejaVu Sans");
  const u8 junk[64] = {1, 2, 3};
  EXPECT_EQ(AddFontMemResource(junk, sizeof junk), nullptr);
  EXPECT_EQ(AddFontMemResource(bytes_.data(), 100), nullptr);  // truncated
  // Only the fixture's own font counts; a refused one must leave no entry behind.
  EXPECT_EQ(RegisteredFontCount(), 1);
}

TEST_F(GdiTest, CellHeightIsTheRequestedHeightAndAdvancesAdd) {
  for (int h : {12, 18, 32, 58}) {
    HFONT f = Make(h);
    ASSERT_NE(f, nullptr);
    SIZE one, two, word;
    ASSERT_TRUE(GetFontTextExtent(f, u"W", 1, &one));
    ASSERT_TRUE(GetFontTextExtent(f, u"WW", 2, &two));
    ASSERT_TRUE(GetFontTextExtent(f, u"", 0, &word));
    EXPECT_EQ(one.cy, h);
    // Exact doubling holds only if each advance is a whole number of pixels and nothing is
    // adjusted between the letters.
    EXPECT_EQ(two.cx, 2 * one.cx);
    EXPECT_GT(one.cx, 0);
    EXPECT_EQ(word.cx, 0);
    // Empty text has no width but still the full line height.
    EXPECT_EQ(word.cy, h);
    SIZE bold;
    HFONT b = Make(h, FW_BOLD);
    GetFontTextExtent(b, u"W", 1, &bold);
    EXPECT_GT(bold.cx, one.cx);
    DeleteObject(b);
    DeleteObject(f);
  }
  EXPECT_FALSE(GetFontTextExtent(nullptr, u"a", 1, nullptr));
}

TEST_F(GdiTest, TextDrawsInItsColourOnBothDepthsWithTransparentOrOpaqueBackground) {
  for (PixelKind kind : {PixelKind::RGB565, PixelKind::XRGB8888}) {
    IDirectDrawSurface7* s = MakeSurface(120, 40, kind);
    DDBLTFX fx;
    // A colour fill takes a raw pixel value, so blue must first be packed into the surface's own
    // format.
    fx.dwFillColor = PackARGB(0xFF0000FFu, s->Format());  // blue
    s->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx);
    HDC dc = nullptr;
    ASSERT_EQ(s->GetDC(reinterpret_cast<void**>(&dc)), DD_OK);
    HFONT f = Make(20);
    SelectObject(dc, f);
    // RGB() keeps red in the lowest byte, the reverse of the 0xRRGGBB that Pixel gives. Swapped
    // channels would turn this yellow into cyan and fail the count below.
    SetTextColor(dc, RGB(255, 255, 0));
    SetBkMode(dc, TRANSPARENT);
    ASSERT_TRUE(TextOutW(dc, 2, 2, u"Hi", 2));
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, RGB(0, 255, 0));
    ASSERT_TRUE(TextOutW(dc, 60, 2, u"Hi", 2));
    SIZE sz;
    GetTextExtentPoint32W(dc, u"Hi", 2, &sz);
    s->ReleaseDC(dc);
    EXPECT_GT(Count(s, {2, 2, 2 + sz.cx, 22}, 0xFFFF00), 20);
    EXPECT_EQ(Count(s, {2, 2, 2 + sz.cx, 22}, 0x00FF00), 0);  // transparent keeps the blue
    EXPECT_GT(Count(s, {60, 2, 60 + sz.cx, 22}, 0x00FF00), 50);  // opaque box behind the text
    EXPECT_EQ(Count(s, {60 + sz.cx, 0, 120, 40}, 0x00FF00), 0);  // the box is the cell only
    // The text starts at row 2 and is 20 high, so it ends before row 22. Rows 23 to 39 are 17 full
    // rows that must still be blue.
    EXPECT_EQ(Count(s, {0, 23, 120, 40}, 0x0000FF), 120 * 17);
    DeleteObject(f);
    s->Release();
  }
}

TEST_F(GdiTest, ClipRegionAndSurfaceEdgesBoundTheText) {
  IDirectDrawSurface7* s = MakeSurface(64, 32, PixelKind::XRGB8888);
  HDC dc = nullptr;
  ASSERT_EQ(s->GetDC(reinterpret_cast<void**>(&dc)), DD_OK);
  HFONT f = Make(24, FW_NORMAL, NONANTIALIASED_QUALITY);
  SelectObject(dc, f);
  SetTextColor(dc, RGB(255, 255, 255));
  SetBkMode(dc, TRANSPARENT);
  HRGN r = CreateRectRgn(10, 0, 30, 32);
  // 2 is the Windows code for a region of one rectangle (SIMPLEREGION).
  EXPECT_EQ(SelectClipRgn(dc, r), 2);
  DeleteObject(r);  // the context keeps its own copy
  TextOutW(dc, -5, -4, u"MMMMMMMM", 8);  // starts off the surface
  // A null region lifts the clipping; otherwise the next text, at x = 40, would lie outside the 10
  // to 30 strip and vanish.
  EXPECT_EQ(SelectClipRgn(dc, nullptr), 1);
  TextOutW(dc, 40, 20, u"MMMM", 4);  // runs off the bottom-right corner
  s->ReleaseDC(dc);
  // The first text covers this area too, from x = -5, so zero here is the work of the clip region.
  EXPECT_EQ(Count(s, {0, 0, 10, 18}, 0xFFFFFF), 0);
  EXPECT_EQ(Count(s, {30, 0, 40, 32}, 0xFFFFFF), 0);
  EXPECT_GT(Count(s, {10, 0, 30, 18}, 0xFFFFFF), 40);
  EXPECT_GT(Count(s, {40, 20, 64, 32}, 0xFFFFFF), 10);
  // Non-antialiased glyphs have no in-between shades.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x) EXPECT_TRUE(Pixel(s, x, y) == 0 || Pixel(s, x, y) == 0xFFFFFF);
  DeleteObject(f);
  s->Release();
}

TEST_F(GdiTest, ExtTextOutFillsAndClipsToItsRectangle) {
  IDirectDrawSurface7* s = MakeSurface(64, 32, PixelKind::RGB565);
  HDC dc = nullptr;
  ASSERT_EQ(s->GetDC(reinterpret_cast<void**>(&dc)), DD_OK);
  HFONT f = Make(20);
  SelectObject(dc, f);
  SetTextColor(dc, RGB(0, 255, 0));
  SetBkColor(dc, RGB(255, 0, 0));
  SetBkMode(dc, TRANSPARENT);
  RECT box{0, 0, 20, 32};
  // The rectangle is filled with the background colour although the mode is TRANSPARENT, because
  // ETO_OPAQUE asks for it by itself. The hex escape ends at the first W, so the text is four
  // bytes.
  ASSERT_TRUE(ExtTextOutA(dc, 0, 0, ETO_OPAQUE | ETO_CLIPPED, &box, "\xC9WWW", 4, nullptr));
  s->ReleaseDC(dc);
  // The 44 columns right of the box stay black, so neither the fill nor the wide letters got past
  // x = 20.
  EXPECT_EQ(Count(s, {20, 0, 64, 32}, 0), 44 * 32);
  EXPECT_GT(Count(s, {0, 0, 20, 32}, 0x00FF00), 10);
  EXPECT_GT(Count(s, {0, 0, 20, 32}, 0xFF0000), 100);
  DeleteObject(f);
  s->Release();
}

TEST_F(GdiTest, SurrogatePairsAreOneCharacterAndDeletedFontsOutliveTheirContext) {
  HFONT f = Make(16);
  SIZE pair, lone;
  // The length counts UTF-16 units, and this one character takes two.
  GetFontTextExtent(f, u"\U000F0000", 2, &pair);  // a plane-15 private character: no glyph
  GetFontTextExtent(f, u"\xD83D", 1, &lone);
  EXPECT_EQ(pair.cx, lone.cx);  // one missing-glyph box, not two
  IDirectDrawSurface7* s = MakeSurface(16, 16, PixelKind::XRGB8888);
  HDC dc = nullptr;
  ASSERT_EQ(s->GetDC(reinterpret_cast<void**>(&dc)), DD_OK);
  SelectObject(dc, f);
  // Deleting a selected font succeeds but must not free it while the context still draws with it.
  EXPECT_TRUE(DeleteObject(f));
  EXPECT_TRUE(TextOutW(dc, 0, 0, u"a", 1));  // still selected, still usable
  EXPECT_EQ(s->ReleaseDC(dc), DD_OK);
  s->Release();
}

// The fixture font with one table field rewritten (big-endian, as the file holds it).
std::vector<u8> PatchedFont(const char* table, size_t field, u16 value, const char* table2 = nullptr,
                            size_t field2 = 0, u16 value2 = 0) {
  std::vector<u8> b = FontBytes();
  if (b.size() < 12) return {};
  // The table count is at byte 4. Records of 16 bytes follow from byte 12, each with its tag first
  // and the table's file offset at byte 8.
  const size_t tables = (b[4] << 8) | b[5];
  for (size_t i = 0; i < tables && 12 + 16 * i + 16 <= b.size(); ++i) {
    const u8* r = &b[12 + 16 * i];
    // The first byte is widened before the shift, since a value of 128 or more shifted by 24 would
    // overflow an int.
    const size_t at = (size_t{r[8]} << 24) | (r[9] << 16) | (r[10] << 8) | r[11];
    auto put = [&](size_t off, u16 v) {
      if (at + off + 2 > b.size()) return;
      b[at + off] = static_cast<u8>(v >> 8);
      b[at + off + 1] = static_cast<u8>(v);
    };
    // Two separate checks, not an else, so that both fields may lie in the same table, as with
    // "hhea" below.
    if (std::memcmp(r, table, 4) == 0) put(field, value);
    if (table2 && std::memcmp(r, table2, 4) == 0) put(field2, value2);
  }
  return b;
}

TEST(GdiDamagedFont, WildMetricsOrATinyEmCannotAskForHugeGlyphs) {
  {
    // Ascender 105 and descender 0 units: the cell spans a twentieth of the em.
    std::vector<u8> b = PatchedFont("hhea", 4, 105, "hhea", 6, 0);
    HANDLE res = AddFontMemResource(b.data(), b.size());
    ASSERT_NE(res, nullptr);
    HFONT f = CreateFontW(1000, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, ANTIALIASED_QUALITY,
                          VARIABLE_PITCH, u"dejavu sans");
    ASSERT_NE(f, nullptr);
    SIZE w;
    ASSERT_TRUE(GetFontTextExtent(f, u"W", 1, &w));
    EXPECT_EQ(w.cy, 1000);
    // At 105 of 2048 units to the cell, scaling the cell to 1000 pixels would make the em about
    // 19,500 pixels, and a W far wider than this bound.
    EXPECT_LE(w.cx, 2000);  // not an em twenty cells high
    DeleteObject(f);
    // Both blocks use the same family name, so this font must go before the next is registered.
    RemoveFontMemResource(res);
  }
  {
    // 160 units to the em where the glyphs are drawn on 2048: every outline is many ems big.
    std::vector<u8> b = PatchedFont("head", 18, 160);
    HANDLE res = AddFontMemResource(b.data(), b.size());
    ASSERT_NE(res, nullptr);
    // A negative height sets the em rather than the cell, here 100 pixels. An outline 2048 units
    // wide at 160 to the em would then span 12.8 ems, or 1280 pixels.
    HFONT f = CreateFontW(-100, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, ANTIALIASED_QUALITY,
                          VARIABLE_PITCH, u"dejavu sans");
    ASSERT_NE(f, nullptr);
    const Glyph& g = GlyphOf(f, 'W');
    EXPECT_GT(g.advance, 0);
    // An oversized glyph loses its picture but keeps its advance, so the text after it still moves
    // on.
    EXPECT_TRUE(g.coverage.empty());
    EXPECT_FALSE(GlyphOf(f, '.').coverage.empty());  // a small outline still draws
    DeleteObject(f);
    RemoveFontMemResource(res);
  }
}

}  // namespace
