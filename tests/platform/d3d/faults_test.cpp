// Inputs at the edges of what the device takes: depths that are not numbers, unbound
// texture stages, colours across a polygon seen in perspective.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/platform/d3d/scene.h"

namespace {

using namespace scene;
using platform::ddraw::PixelKind;

u32 White(int, int, int) { return 0xFFFFFFFFu; }

// A pre-transformed vertex whose depth is NaN or infinite never reaches the pixels: the
// triangles, lines and points holding it draw nothing (and never in front of what is
// there), on the general loops (untextured) and the fused ones (one modulated texture).
TEST(Faults, NonFiniteDepthDrawsNothing) {
  const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity()};
  IDirectDrawSurface7* tex = MakeTexture(4, 4, PixelKind::RGB565, White);
  for (bool textured : {false, true})
    for (float z : bad) {
      SCOPED_TRACE(testing::Message() << "textured " << textured << " z " << z);
      Scene s(32, 32, PixelKind::RGB565, PixelKind::Z16);
      s.Begin(0xFF000000u);
      s.TSS(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
      s.TSS(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
      s.Quad(0, 0, 32, 32, 0.5f, 0xFF00FF00u);
      s.TSS(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
      s.dev->SetTexture(0, textured ? tex : nullptr);
      for (int corner = 0; corner < 3; ++corner) {
        D3DTLVERTEX v[3] = {{-4, -4, 0.1f, 1, 0xFFFF0000u, 0, 0, 0}, {70, -4, 0.1f, 1, 0xFFFF0000u, 0, 1, 0},
                            {-4, 70, 0.1f, 1, 0xFFFF0000u, 0, 0, 1}};
        v[corner].sz = z;
        s.dev->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, v, 3, 0);
        s.dev->DrawPrimitive(D3DPT_LINESTRIP, D3DFVF_TLVERTEX, v, 3, 0);
        D3DTLVERTEX p{5, 5, z, 1, 0xFFFF0000u, 0, 0, 0};
        s.dev->DrawPrimitive(D3DPT_POINTLIST, D3DFVF_TLVERTEX, &p, 1, 0);
      }
      s.End();
      int red = 0;
      for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) red += s.Pixel(x, y) != 0xFF00FF00u;
      EXPECT_EQ(red, 0);
    }
  tex->Release();
}

TEST(Faults, ViewportDepthRangeMustBeOrderedNumbers) {
  Scene s(16, 16);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float cases[][2] = {{1, 0}, {nan, 1}, {0, nan}, {0.5f, 0.25f}};
  for (const auto& c : cases) {
    D3DVIEWPORT7 vp{0, 0, 16, 16, c[0], c[1]};
    EXPECT_EQ(s.dev->SetViewport(&vp), platform::ddraw::DDERR_INVALIDPARAMS) << c[0] << " " << c[1];
  }
  D3DVIEWPORT7 ok{0, 0, 16, 16, 0.25f, 0.25f};
  EXPECT_EQ(s.dev->SetViewport(&ok), D3D_OK);
  D3DVIEWPORT7 back;
  s.dev->GetViewport(&back);
  EXPECT_EQ(back.dvMinZ, 0.25f);
}

// A stage reading its texture with none bound takes the diffuse colour in its place, alpha
// included: a half-transparent untextured quad blends (with the default stage 0 it would
// otherwise read opaque white).
TEST(Faults, UnboundStageReadsTheDiffuseColour) {
  Scene s(8, 8, PixelKind::ARGB8888);
  s.RS(D3DRENDERSTATE_ZENABLE, 0);
  s.Begin(0xFF204060u);
  s.RS(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
  s.RS(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
  s.RS(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
  s.TSS(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);  // alpha: SELECTARG1 TEXTURE, the default
  s.Quad(0, 0, 8, 4, 0.5f, 0x40C08040u);
  s.TSS(0, D3DTSS_COLOROP, D3DTOP_MODULATE);  // texture (= diffuse) times diffuse
  s.Quad(0, 4, 8, 8, 0.5f, 0x40C08040u);
  s.End();
  auto mix = [](int src, int a, int dst) { return (src * a + dst * (255 - a) + 127) / 255; };
  const u32 top = s.Pixel(3, 1), bottom = s.Pixel(3, 6);
  EXPECT_NEAR(static_cast<int>((top >> 16) & 255), mix(0xC0, 0x40, 0x20), 1);
  EXPECT_NEAR(static_cast<int>((top >> 8) & 255), mix(0x80, 0x40, 0x40), 1);
  EXPECT_NEAR(static_cast<int>(top & 255), mix(0x40, 0x40, 0x60), 1);
  EXPECT_NEAR(static_cast<int>((bottom >> 16) & 255), mix(0xC0 * 0xC0 / 255, 0x40, 0x20), 1);
  EXPECT_NEAR(static_cast<int>(bottom & 255), mix(0x40 * 0x40 / 255, 0x40, 0x60), 1);
}

// A quad whose far edge has rhw 0.1 and near edge rhw 1, black far and white near (the
// vertex colour; then the fog factor, white fog over black): each row's value is the
// perspective-correct mix, on the general loops and on the fused ones.
TEST(Faults, ColoursAndFogArePerspectiveCorrect) {
  IDirectDrawSurface7* tex = MakeTexture(4, 4, PixelKind::XRGB8888, White);
  for (int fog = 0; fog < 2; ++fog)
    for (bool textured : {false, true}) {
      SCOPED_TRACE(testing::Message() << "fog " << fog << " textured " << textured);
      Scene s(16, 64);
      s.Begin();
      s.dev->SetTexture(0, textured ? tex : nullptr);
      s.TSS(0, D3DTSS_COLOROP, textured ? D3DTOP_MODULATE : D3DTOP_SELECTARG2);
      s.TSS(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
      if (fog) {
        s.RS(D3DRENDERSTATE_FOGENABLE, 1);
        s.RS(D3DRENDERSTATE_FOGCOLOR, 0x00FFFFFFu);
      }
      const float w0 = 0.1f, w1 = 1.0f;
      // Fog factor 255 keeps the (black) colour; 0 gives the (white) fog.
      const D3DCOLOR far = 0xFF000000u, nearC = fog ? 0xFF000000u : 0xFFFFFFFFu;
      const D3DCOLOR farS = fog ? 0xFF000000u : 0, nearS = 0;
      D3DTLVERTEX v[4] = {{0, 0, 0.5f, w0, far, farS, 0, 0}, {16, 0, 0.5f, w0, far, farS, 1, 0},
                          {0, 64, 0.5f, w1, nearC, nearS, 0, 1}, {16, 64, 0.5f, w1, nearC, nearS, 1, 1}};
      s.dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, v, 4, 0);
      s.End();
      for (int y : {4, 16, 32, 48, 60}) {
        const double t = y / 64.0;
        const double expect = 255.0 * (w1 * t) / (w0 * (1 - t) + w1 * t);
        EXPECT_NEAR(static_cast<double>(s.Pixel(8, y) & 255), expect, 1.5) << "row " << y;
      }
    }
  tex->Release();
}

}  // namespace
