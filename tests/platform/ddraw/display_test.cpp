/*
 * Runs the DirectDraw display layer against a real 320x240 popup window, from listing modes to
 * what reaches the screen. The fixture makes the window and then the DirectDraw object. Each test
 * sets a cooperative level if it draws, creates a primary and a back surface, blits or flips, and
 * reads the result back through FrontBufferPixels or the primary's own bits. The desktop depth
 * override and the default pixel format outlive a single test, so they are put back afterwards.
 * Surfaces are released by the test that made them.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/ddraw/display.h"
#include "platform/ddraw/display_internal.h"
#include "platform/window/window.h"
#include "platform/window/window_internal.h"

using namespace platform::ddraw;
namespace win = platform::window;

namespace {

class DisplayTest : public testing::Test {
 protected:
  void SetUp() override {
    win::WindowRequest r;
    r.width = 320;
    r.height = 240;
    r.style = win::WS_POPUP;
    window_ = win::CreateWindow(r);
    // A fatal failure here skips the test body but still runs TearDown, which therefore has to
    // cope with a half-built fixture.
    ASSERT_NE(window_, nullptr);
    ASSERT_EQ(DirectDrawCreateEx(nullptr, &dd_), DD_OK);
  }
  void TearDown() override {
    SetDesktopBitDepthOverride(0);
    // Null when SetUp stopped early, or when a test has released the object itself and cleared the
    // pointer.
    if (dd_) dd_->Release();
    win::DestroyWindow(window_);
    win::DiscardMessages();
  }
  // The colour is a raw pixel value in the surface's own format, so callers must know its depth. A
  // failed ASSERT leaves only this helper, and the calling test goes on.
  static void Fill(IDirectDrawSurface7* s, DWORD raw) {
    DDBLTFX fx;
    fx.dwFillColor = raw;
    ASSERT_EQ(s->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
  }
  HWND window_ = nullptr;
  IDirectDraw7* dd_ = nullptr;
};

// Enumeration callback: ctx is the caller's vector. Each description is copied, so the test can
// compare neighbours after the enumeration has ended.
HRESULT CountMode(DDSURFACEDESC2* m, void* ctx) {
  auto* v = static_cast<std::vector<DDSURFACEDESC2>*>(ctx);
  v->push_back(*m);
  return DDENUMRET_OK;
}

}  // namespace

TEST_F(DisplayTest, ModesAreSortedAndAlwaysOffer640x480At16And32Bits) {
  std::vector<DDSURFACEDESC2> modes;
  ASSERT_EQ(dd_->EnumDisplayModes(0, nullptr, &modes, CountMode), DD_OK);
  ASSERT_GE(modes.size(), 2u);
  bool m16 = false, m32 = false;
  for (size_t i = 0; i < modes.size(); ++i) {
    const auto& m = modes[i];
    const DWORD bits = m.ddpfPixelFormat.dwRGBBitCount;
    EXPECT_TRUE(bits == 16 || bits == 32);
    // The conditional picks which flag to set. Everything that is not 16 bits counts as 32, which
    // the depth check above makes valid.
    if (m.dwWidth == 640 && m.dwHeight == 480) (bits == 16 ? m16 : m32) = true;
    if (i > 0) {
      const auto& p = modes[i - 1];
      // Strictly less, so this also rules out duplicates: 640x480 at 16 bits has to come before
      // 640x480 at 32, and neither may appear twice.
      EXPECT_TRUE(std::tie(p.dwWidth, p.dwHeight, p.ddpfPixelFormat.dwRGBBitCount) <
                  std::tie(m.dwWidth, m.dwHeight, bits));
    }
  }
  EXPECT_TRUE(m16 && m32);
  DDCAPS hw;
  dd_->GetCaps(&hw, nullptr);
  EXPECT_NE(hw.dwCaps2 & DDCAPS2_CANRENDERWINDOWED, 0u);
}

TEST_F(DisplayTest, WindowedBlitShowsTheBackBufferInTheClientArea) {
  ASSERT_EQ(dd_->SetCooperativeLevel(window_, DDSCL_NORMAL | DDSCL_FPUSETUP), DD_OK);
  DDSURFACEDESC2 pd;
  // No size is given for the primary. The offscreen surface below has to flag and fill in its
  // width and height.
  pd.dwFlags = DDSD_CAPS;
  pd.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
  IDirectDrawSurface7* primary = nullptr;
  ASSERT_EQ(dd_->CreateSurface(&pd, &primary, nullptr), DD_OK);
  IDirectDrawClipper* clipper = nullptr;
  ASSERT_EQ(dd_->CreateClipper(0, &clipper, nullptr), DD_OK);
  clipper->SetHWnd(0, window_);
  SetSurfaceClipper(primary, clipper);
  clipper->Release();
  DDSURFACEDESC2 bd;
  bd.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  bd.dwWidth = 320;
  bd.dwHeight = 240;
  bd.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE;
  IDirectDrawSurface7* back = nullptr;
  ASSERT_EQ(dd_->CreateSurface(&bd, &back, nullptr), DD_OK);
  EXPECT_EQ(back->Format().bytes, 4u);  // the desktop's depth
  Fill(back, 0x00336699);
  RECT target{0, 0, 320, 240};
  POINT o{0, 0};
  // Blits to the primary take screen coordinates, so the client area's origin is converted first
  // and the target is rebuilt from it. Without this the picture would land wherever the window is
  // not.
  win::ClientToScreen(window_, &o);
  target = {o.x, o.y, o.x + 320, o.y + 240};
  RECT src{0, 0, 320, 240};
  // Read just before the blit, so the check below proves that one blit presents exactly one frame.
  const u64 frames = win::PresentedFrames(window_);
  ASSERT_EQ(primary->Blt(&target, back, &src, DDBLT_WAIT, nullptr), DD_OK);
  EXPECT_EQ(win::PresentedFrames(window_), frames + 1);
  FrontBufferImage img = FrontBufferPixels();
  ASSERT_EQ(img.width, 320u);
  EXPECT_EQ(img.pixels[0], 0x336699u);
  EXPECT_EQ(img.pixels.back(), 0x336699u);
  EXPECT_EQ(dd_->TestCooperativeLevel(), DD_OK);
  SetDesktopBitDepthOverride(16);  // the desktop changed its mode under the window
  // The surfaces were made at 4 bytes a pixel. Once the desktop reports 16 bits they no longer
  // match it, and the level that was DD_OK a moment ago turns into a wrong mode.
  EXPECT_EQ(dd_->TestCooperativeLevel(), DDERR_WRONGMODE);
  back->Release();
  primary->Release();
}

TEST_F(DisplayTest, FullScreenFlipChainIs565WithGammaAndIsLostWhileMinimised) {
  ASSERT_EQ(dd_->SetCooperativeLevel(window_, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT), DD_OK);
  // A width of 641 is refused, while 640x480 at 16 bits is a mode the enumeration test requires to
  // be there.
  EXPECT_EQ(dd_->SetDisplayMode(641, 480, 16, 0, 0), DDERR_INVALIDMODE);
  ASSERT_EQ(dd_->SetDisplayMode(640, 480, 16, 0, DDSDM_STANDARDVGAMODE), DD_OK);
  DDSURFACEDESC2 pd;
  pd.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
  pd.dwBackBufferCount = 1;
  pd.ddsCaps.dwCaps = 0x2218;
  IDirectDrawSurface7* primary = nullptr;
  ASSERT_EQ(dd_->CreateSurface(&pd, &primary, nullptr), DD_OK);
  DDSCAPS2 caps;
  caps.dwCaps = DDSCAPS_BACKBUFFER;
  IDirectDrawSurface7* back = nullptr;
  // This hands out a reference of its own, which is why the back buffer is released separately at
  // the end.
  ASSERT_EQ(primary->GetAttachedSurface(&caps, &back), DD_OK);
  DDSURFACEDESC2 ld;
  ASSERT_EQ(back->Lock(nullptr, &ld, DDLOCK_WAIT, nullptr), DD_OK);
  EXPECT_EQ(ld.dwWidth, 640u);
  EXPECT_EQ(ld.ddpfPixelFormat.dwRGBBitCount, 16u);
  EXPECT_EQ(ld.ddpfPixelFormat.dwRBitMask, 0xF800u);
  static_cast<u16*>(ld.lpSurface)[0] = 0xF800;  // pure red
  back->Unlock(nullptr);

  IDirectDrawGammaControl* gamma = nullptr;
  ASSERT_EQ(QueryGammaControl(primary, &gamma), DD_OK);
  DDGAMMARAMP ramp;
  gamma->GetGammaRamp(0, &ramp);
  EXPECT_EQ(ramp.red[255], 0xFFFF);
  // Entry 255 becomes 255 * 128 = 32640 = 0x7F80, whose high byte is 0x7F. Full red in 565 widens
  // to 255, looks up that entry and shows as 0x7F0000.
  for (int i = 0; i < 256; ++i) ramp.red[i] = static_cast<WORD>(i * 128);  // red at half
  gamma->SetGammaRamp(0, &ramp);
  ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
  FrontBufferImage img = FrontBufferPixels();
  ASSERT_EQ(img.width, 640u);
  EXPECT_EQ(img.pixels[0], 0x7F0000u);
  // Never written by the test, so this relies on a new back buffer starting out black.
  EXPECT_EQ(img.pixels[1], 0u);

  win::ShowWindow(window_, win::SW_MINIMIZE);
  EXPECT_EQ(dd_->TestCooperativeLevel(), DDERR_NOEXCLUSIVEMODE);
  EXPECT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DDERR_SURFACELOST);
  win::ShowWindow(window_, win::SW_RESTORE);
  EXPECT_EQ(dd_->TestCooperativeLevel(), DD_OK);
  // Restoring the window brings the cooperative level back but not the surfaces: they stay lost
  // until RestoreAllSurfaces, and only then does Flip work again.
  EXPECT_EQ(back->IsLost(), DDERR_SURFACELOST);
  dd_->RestoreAllSurfaces();
  EXPECT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
  gamma->Release();
  back->Release();
  primary->Release();
  // A count of zero needs the gamma control and both surfaces to be gone first. The last release
  // also has to take the window out of full screen, and the pointer is cleared so that TearDown
  // does not release it again.
  EXPECT_EQ(dd_->Release(), 0u);
  dd_ = nullptr;
  EXPECT_FALSE(win::IsFullscreen(window_));
}

// The windowed present copies the back buffer into the primary block by block: only the
// blocks whose pixels differ are written and listed for the window's update, and the
// primary always ends equal to the back buffer.
TEST_F(DisplayTest, TheWindowedBlitWritesAndListsOnlyTheChangedBlocks) {
  const DDPIXELFORMAT kept_format = DefaultPixelFormat();  // the display sets the desktop's
  ASSERT_EQ(dd_->SetCooperativeLevel(window_, DDSCL_NORMAL), DD_OK);
  DDSURFACEDESC2 pd;
  pd.dwFlags = DDSD_CAPS;
  pd.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
  IDirectDrawSurface7* primary = nullptr;
  ASSERT_EQ(dd_->CreateSurface(&pd, &primary, nullptr), DD_OK);
  // The list of changed rectangles belongs to the internal class, not to the IDirectDrawSurface7
  // interface.
  auto* shown = dynamic_cast<DisplaySurface*>(primary);
  ASSERT_NE(shown, nullptr);
  DDSURFACEDESC2 bd;
  bd.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  bd.dwWidth = 320;
  bd.dwHeight = 240;
  bd.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE;
  IDirectDrawSurface7* back = nullptr;
  ASSERT_EQ(dd_->CreateSurface(&bd, &back, nullptr), DD_OK);
  POINT o{0, 0};
  win::ClientToScreen(window_, &o);
  RECT target{o.x, o.y, o.x + 320, o.y + 240};
  // Compares row by row, 320 * 4 bytes each, because the two surfaces may have different pitches
  // and any padding must not count.
  const auto same = [&] {
    for (u32 y = 0; y < 240; ++y)
      if (std::memcmp(primary->Bits() + y * primary->Pitch(), back->Bits() + y * back->Pitch(), 320 * 4) != 0) return false;
    return true;
  };
  const auto area = [&] {
    s64 a = 0;
    for (const RECT& r : shown->changed) a += s64(r.right - r.left) * (r.bottom - r.top);
    return a;
  };

  Fill(back, 0x00336699);
  ASSERT_EQ(primary->Blt(&target, back, nullptr, DDBLT_WAIT, nullptr), DD_OK);
  EXPECT_TRUE(same());
  EXPECT_EQ(area(), 320 * 240) << "every block changed";
  EXPECT_EQ(shown->changed.size(), 15u) << "one run of blocks per band of 16 rows";
  // Equal generations mean that the list describes the primary's latest write. A reader must check
  // this before relying on the list.
  EXPECT_EQ(shown->changed_generation, primary->Generation());

  // One pixel and, in another band, the last pixel of the last row.
  auto* px = reinterpret_cast<u32*>(back->Bits() + 50 * back->Pitch());
  px[100] = 0x00FF0000;
  reinterpret_cast<u32*>(back->Bits() + 239 * back->Pitch())[319] = 0x0000FF00;
  ASSERT_EQ(primary->Blt(&target, back, nullptr, DDBLT_WAIT, nullptr), DD_OK);
  EXPECT_TRUE(same());
  // Blocks are 64 pixels wide and 16 rows high. Pixel (100, 50) is in column 1, band 3, so 64..128
  // by 48..64. Pixel (319, 239) is in column 4, band 14, so 256..320 by 224..240.
  ASSERT_EQ(shown->changed.size(), 2u);
  EXPECT_EQ(shown->changed[0].left, 64);
  EXPECT_EQ(shown->changed[0].top, 48);
  EXPECT_EQ(shown->changed[0].right, 128);
  EXPECT_EQ(shown->changed[0].bottom, 64);
  EXPECT_EQ(shown->changed[1].left, 256);
  EXPECT_EQ(shown->changed[1].top, 224);
  EXPECT_EQ(shown->changed[1].right, 320);
  EXPECT_EQ(shown->changed[1].bottom, 240);
  EXPECT_EQ(FrontBufferPixels().pixels[50 * 320 + 100], 0xFF0000u) << "the shown image follows";

  ASSERT_EQ(primary->Blt(&target, back, nullptr, DDBLT_WAIT, nullptr), DD_OK);
  EXPECT_TRUE(shown->changed.empty()) << "nothing changed";

  // Anything else that writes the primary leaves the list behind: the whole surface counts.
  Fill(primary, 0);
  EXPECT_NE(shown->changed_generation, primary->Generation());
  RECT half{0, 0, 160, 120};  // a stretched blit takes the general path, still exact
  ASSERT_EQ(primary->Blt(&target, back, &half, DDBLT_WAIT, nullptr), DD_OK);
  // The source half is doubled in both directions, so target pixel (200, 100) comes from source
  // pixel (100, 50), the red one set earlier.
  EXPECT_EQ(reinterpret_cast<const u32*>(primary->Bits() + 100 * primary->Pitch())[200], px[100]);
  EXPECT_NE(shown->changed_generation, primary->Generation());
  back->Release();
  primary->Release();
  // Surfaces created without a format take this default, so a changed value would leak into later
  // tests.
  SetDefaultPixelFormat(kept_format);
}
