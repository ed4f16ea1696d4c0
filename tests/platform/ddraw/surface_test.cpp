/*
 * Checks surfaces that live in plain memory, with no window or display behind them: pixel formats,
 * locking, creation errors, blits, mipmap chains and depth attachments. Make builds a surface from
 * a description and Raw reads back a stored pixel, so results are compared as raw values in the
 * surface's own format. Several tests end on a Release that must return zero, which shows that no
 * reference was left over.
 */
#include <gtest/gtest.h>

#include "platform/ddraw/ddraw.h"

namespace {

using namespace platform::ddraw;

// The mipmap flag is set only for a nonzero count. A failed creation is reported but does not stop
// the test, and the caller owns the reference it gets back.
IDirectDrawSurface7* Make(DWORD w, DWORD h, PixelKind kind, DWORD caps = DDSCAPS_OFFSCREENPLAIN, DWORD mips = 0) {
  DDSURFACEDESC2 d;
  d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT | (mips ? DDSD_MIPMAPCOUNT : 0);
  d.dwWidth = w;
  d.dwHeight = h;
  d.dwMipMapCount = mips;
  d.ddpfPixelFormat = MakePixelFormat(kind);
  d.ddsCaps.dwCaps = caps;
  IDirectDrawSurface7* s = nullptr;
  EXPECT_EQ(CreateMemorySurface(d, &s), DD_OK);
  return s;
}

// Reads the memory directly, without a lock or a bounds check, so x and y must lie inside the
// surface. The row step is the pitch, not width times bytes, since rows may be padded.
u32 Raw(IDirectDrawSurface7* s, int x, int y) {
  return ReadRaw(s->Bits() + y * s->Pitch() + x * s->Format().bytes, s->Format().bytes);
}

TEST(Surface, ResultCodesHaveThePlatformValues) {
  // The codes have their top bit set, so they are compared as unsigned values.
  EXPECT_EQ(static_cast<u32>(DDERR_SURFACELOST), 0x887601C2u);
  EXPECT_EQ(static_cast<u32>(DDERR_OUTOFVIDEOMEMORY), 0x8876017Cu);
  EXPECT_EQ(static_cast<u32>(DDERR_WRONGMODE), 0x8876024Bu);
  EXPECT_EQ(static_cast<u32>(DDERR_EXCLUSIVEMODEALREADYSET), 0x887600E1u);
  EXPECT_EQ(static_cast<u32>(DDERR_NOEXCLUSIVEMODE), 0x88760245u);
  EXPECT_EQ(static_cast<u32>(DDERR_INVALIDPARAMS), 0x80070057u);
}

TEST(Surface, FormatsPackAndUnpack) {
  struct Case {
    PixelKind kind;
    u32 bytes;
    u32 argb;   // what is packed
    u32 raw;    // what is stored
    u32 back;   // what reads back
  } cases[] = {
      {PixelKind::RGB565, 2, 0xFFFF8040u, 0xFC08u, 0xFFFF8242u},
      {PixelKind::XRGB1555, 2, 0xFFFF8040u, 0x7E08u, 0xFFFF8442u},
      {PixelKind::ARGB1555, 2, 0x80FF8040u, 0xFE08u, 0xFFFF8442u},
      {PixelKind::ARGB4444, 2, 0x80FF8040u, 0x8F84u, 0x88FF8844u},
      {PixelKind::RGB888, 3, 0x12345678u, 0x345678u, 0xFF345678u},
      {PixelKind::XRGB8888, 4, 0x12345678u, 0x00345678u, 0xFF345678u},
      {PixelKind::ARGB8888, 4, 0x12345678u, 0x12345678u, 0x12345678u},
  };
  // Traced for RGB565 with 0xFFFF8040: red keeps 31, green 0x80 >> 2 = 32, blue 0x40 >> 3 = 8,
  // giving 0xF800 + 0x0400 + 8 = 0xFC08. Widened again, green reads 0x82 and blue 0x42. One alpha
  // bit reads back as 0 or 0xFF, and formats without alpha read back opaque.
  for (const Case& c : cases) {
    FormatInfo f;
    ASSERT_TRUE(DescribeFormat(MakePixelFormat(c.kind), &f));
    EXPECT_EQ(f.kind, c.kind);
    EXPECT_EQ(f.bytes, c.bytes);
    EXPECT_EQ(PackARGB(c.argb, f), c.raw) << static_cast<int>(c.kind);
    EXPECT_EQ(UnpackARGB(c.raw, f), c.back) << static_cast<int>(c.kind);
  }
  DDPIXELFORMAT holes = MakePixelFormat(PixelKind::RGB565);
  // Bits 12 to 15 and bit 8 are set with a gap between them, and bit 8 also belongs to green, so
  // this is no usable channel mask.
  holes.dwRBitMask = 0xF100;
  FormatInfo f;
  EXPECT_FALSE(DescribeFormat(holes, &f));
  DDPIXELFORMAT pal;
  pal.dwFlags = DDPF_RGB | DDPF_PALETTEINDEXED8;
  pal.dwRGBBitCount = 8;
  EXPECT_FALSE(DescribeFormat(pal, &f));
}

TEST(Surface, LockGivesPitchAndRectangle) {
  IDirectDrawSurface7* s = Make(5, 3, PixelKind::RGB565);
  DDSURFACEDESC2 d;
  RECT r{2, 1, 4, 3};
  ASSERT_EQ(s->Lock(&r, &d, DDLOCK_WAIT, nullptr), DD_OK);
  EXPECT_EQ(d.lPitch, 12);  // 10 bytes padded to 4
  EXPECT_EQ(d.dwWidth, 5u);
  // The pointer is to the rectangle's top left pixel (2, 1): one row of 12 bytes plus two pixels
  // of 2. The width reported above is still that of the whole surface.
  EXPECT_EQ(static_cast<u8*>(d.lpSurface) - s->Bits(), 12 + 4);
  EXPECT_EQ(s->Lock(nullptr, &d, 0, nullptr), DDERR_SURFACEBUSY);
  u32 gen = s->Generation();
  EXPECT_EQ(s->Unlock(nullptr), DD_OK);
  // Unlocking counts as a write, so anyone who remembers the generation can tell that the pixels
  // may have changed.
  EXPECT_GT(s->Generation(), gen);
  EXPECT_EQ(s->Unlock(nullptr), DDERR_NOTLOCKED);
  // The right edge is exclusive, and 6 is one past what a surface 5 pixels wide allows.
  RECT bad{0, 0, 6, 1};
  EXPECT_EQ(s->Lock(&bad, &d, 0, nullptr), DDERR_INVALIDRECT);
  s->SetLost(true);
  EXPECT_EQ(s->Lock(nullptr, &d, 0, nullptr), DDERR_SURFACELOST);
  EXPECT_EQ(s->IsLost(), DDERR_SURFACELOST);
  EXPECT_EQ(s->Restore(), DD_OK);
  EXPECT_EQ(s->IsLost(), DD_OK);
  EXPECT_EQ(s->Release(), 0u);
}

TEST(Surface, CreationRefusesWhatItCannotHold) {
  DDSURFACEDESC2 d;
  IDirectDrawSurface7* s = nullptr;
  d.dwFlags = DDSD_CAPS;
  d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
  EXPECT_EQ(CreateMemorySurface(d, &s), DDERR_INVALIDCAPS);
  // The same description is corrected step by step, so each call fails for its own reason: first
  // the primary caps, then the width, then the missing depth format.
  d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
  d.dwWidth = 100000;
  d.dwHeight = 4;
  EXPECT_EQ(CreateMemorySurface(d, &s), DDERR_INVALIDPARAMS);
  d.dwWidth = 4;
  d.ddsCaps.dwCaps = DDSCAPS_ZBUFFER;  // no depth format
  EXPECT_EQ(CreateMemorySurface(d, &s), DDERR_INVALIDPIXELFORMAT);
  EXPECT_EQ(s, nullptr);
  // Without a format the default (display) format is used.
  d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
  ASSERT_EQ(CreateMemorySurface(d, &s), DD_OK);
  // Holds only while the shared default format is RGB565, so tests that change it have to put it
  // back.
  EXPECT_EQ(s->Format().kind, PixelKind::RGB565);
  s->Release();
}

TEST(Surface, ColourFillAndKeyedBlits) {
  IDirectDrawSurface7* dst = Make(4, 4, PixelKind::XRGB8888);
  IDirectDrawSurface7* src = Make(2, 2, PixelKind::RGB565);
  DDBLTFX fx;
  fx.dwFillColor = 0x00112233;
  ASSERT_EQ(dst->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
  EXPECT_EQ(Raw(dst, 3, 3), 0x00112233u);
  fx.dwFillColor = 0xF800;  // red
  RECT half{0, 0, 2, 1};
  src->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx);
  fx.dwFillColor = 0;
  src->Blt(&half, nullptr, nullptr, DDBLT_COLORFILL, &fx);  // top row black
  // Low and high ends are both 0, so only black is keyed out.
  DDCOLORKEY key{0, 0};
  src->SetColorKey(DDCKEY_SRCBLT, &key);
  ASSERT_EQ(dst->BltFast(1, 1, src, nullptr, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT), DD_OK);
  EXPECT_EQ(Raw(dst, 1, 1), 0x00112233u);  // keyed black skipped
  EXPECT_EQ(Raw(dst, 1, 2) & 0xFFFFFF, 0xFF0000u);  // converted from 565
  // Stretch by nearest pixel: 2x2 onto 4x4, unkeyed.
  ASSERT_EQ(dst->Blt(nullptr, src, nullptr, DDBLT_WAIT, nullptr), DD_OK);
  // Row 1 of 4 maps to source row 1 * 2 / 4 = 0, which is black, and row 2 maps to row 1, which is
  // red. The key is still set on the source but not asked for, so black is copied this time.
  EXPECT_EQ(Raw(dst, 3, 1) & 0xFFFFFF, 0u);
  EXPECT_EQ(Raw(dst, 3, 2) & 0xFFFFFF, 0xFF0000u);
  RECT out{3, 3, 5, 5};
  // Rectangles that reach past the edge are refused, not clipped: 3 + 2 = 5 on a surface 4 pixels
  // wide.
  EXPECT_EQ(dst->Blt(&out, src, nullptr, 0, nullptr), DDERR_INVALIDRECT);
  EXPECT_EQ(dst->BltFast(3, 3, src, nullptr, 0), DDERR_INVALIDRECT);
  src->SetColorKey(DDCKEY_SRCBLT, nullptr);
  EXPECT_EQ(dst->BltFast(0, 0, src, nullptr, DDBLTFAST_SRCCOLORKEY), DDERR_NOCOLORKEY);
  src->SetLost(true);
  EXPECT_EQ(dst->Blt(nullptr, src, nullptr, 0, nullptr), DDERR_SURFACELOST);
  src->Release();
  dst->Release();
}

TEST(Surface, MipmapChainAndAttachedDepth) {
  IDirectDrawSurface7* tex = Make(64, 16, PixelKind::RGB565, DDSCAPS_TEXTURE | DDSCAPS_MIPMAP | DDSCAPS_COMPLEX, 5);
  IDirectDrawSurface7* level = tex;
  // The extra reference lets the loop release every level in the same way, the first included,
  // while the test keeps its own on the texture.
  level->AddRef();
  const DWORD sizes[5][2] = {{64, 16}, {32, 8}, {16, 4}, {8, 2}, {4, 1}};
  for (int i = 0; i < 5; ++i) {
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->Width(), sizes[i][0]);
    EXPECT_EQ(level->Height(), sizes[i][1]);
    DDSCAPS2 caps;
    caps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_MIPMAP;
    IDirectDrawSurface7* next = nullptr;
    HRESULT hr = level->GetAttachedSurface(&caps, &next);
    // The fifth level has nothing below it, so next stays null and the walk ends there.
    EXPECT_EQ(hr, i < 4 ? DD_OK : DDERR_NOTFOUND);
    level->Release();
    level = next;
  }
  EXPECT_EQ(tex->Release(), 0u);

  IDirectDrawSurface7* target = Make(8, 8, PixelKind::RGB565, DDSCAPS_3DDEVICE);
  IDirectDrawSurface7* z = Make(8, 8, PixelKind::Z16, DDSCAPS_ZBUFFER);
  IDirectDrawSurface7* z2 = Make(8, 8, PixelKind::Z32, DDSCAPS_ZBUFFER);
  EXPECT_EQ(target->AddAttachedSurface(z), DD_OK);
  EXPECT_EQ(target->AddAttachedSurface(z), DDERR_SURFACEALREADYATTACHED);
  // The target already has a depth surface, and a second, different one is not accepted in its
  // place.
  EXPECT_EQ(target->AddAttachedSurface(z2), DDERR_CANNOTATTACHSURFACE);
  DDSCAPS2 caps;
  caps.dwCaps = DDSCAPS_ZBUFFER;
  IDirectDrawSurface7* found = nullptr;
  ASSERT_EQ(target->GetAttachedSurface(&caps, &found), DD_OK);
  EXPECT_EQ(found, z);
  found->Release();
  DDBLTFX fx;
  fx.dwFillDepth = 0xFFFF;
  EXPECT_EQ(z->Blt(nullptr, nullptr, nullptr, DDBLT_DEPTHFILL, &fx), DD_OK);
  EXPECT_EQ(Raw(z, 7, 7), 0xFFFFu);
  z->Release();
  z2->Release();
  EXPECT_EQ(target->Release(), 0u);  // frees the attached z-buffer too
}

}  // namespace
