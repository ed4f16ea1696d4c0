// Golden images of the software device: each image shows many cases side by side and is
// compared exactly (the device is deterministic). ORV_UPDATE_GOLDEN=1 rewrites them.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/platform/d3d/golden.h"
#include "tests/platform/d3d/scene.h"

namespace {

using namespace scene;
using platform::ddraw::PixelKind;

u32 Checker(int, int x, int y) {
  return ((x / 4 + y / 4) & 1) ? 0xFFFFFFFFu : 0xFF2040C0u;
}

// A texture with colour in x and alpha in y.
u32 Ramp(int, int x, int y) {
  return (static_cast<u32>(255 - y * 16) << 24) | (static_cast<u32>(x * 16) << 16) | 0x8000u | static_cast<u32>(y * 16);
}

TEST(Golden, BasicTriangles) {
  Scene s(64, 64);
  IDirectDrawSurface7* tex = MakeTexture(16, 16, PixelKind::RGB565, Checker);
  s.Begin(0xFF101010u);
  D3DTLVERTEX v[3];
  const float xs[3] = {4, 60, 10}, ys[3] = {4, 10, 40};
  const D3DCOLOR cs[3] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
  for (int i = 0; i < 3; ++i) {
    v[i].sx = xs[i];
    v[i].sy = ys[i];
    v[i].sz = 0.5f;
    v[i].rhw = 1;
    v[i].color = cs[i];
  }
  s.dev->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, v, 3, 0);
  s.dev->SetTexture(0, tex);
  s.TSS(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  s.TSS(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  s.Quad(20, 30, 60, 60, 0.4f, 0xFFFFFF80u, 0, 0, 2, 2);
  s.End();
  tex->Release();
  EXPECT_EQ(golden::Compare("basic", s.target), "");
}

}  // namespace
