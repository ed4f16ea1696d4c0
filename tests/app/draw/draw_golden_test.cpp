// Golden images of the drawing layer on the software device, 16- and 32-bit targets.
#include <string>

#include "tests/app/draw/draw_fixture.h"
#include "tests/platform/d3d/golden.h"

namespace {

using namespace platform::d3d;
using drawtest::kGoldenFolder;
using platform::ddraw::PixelKind;

struct Target {
  PixelKind kind;
  const char* suffix;
};
const Target kTargets[] = {{PixelKind::RGB565, "16"}, {PixelKind::XRGB8888, "32"}};

// A 16 x 16 texture: four coloured quadrants with a white border column on the left, so that
// a UV rectangle and a mirror show in the image.
IDirectDrawSurface7* Quadrants() {
  return scene::MakeTexture(16, 16, PixelKind::XRGB8888, [](int, int x, int y) -> u32 {
    if (x == 0) return 0xFFFFFFFFu;
    if (y < 8) return x < 8 ? 0xFFFF0000u : 0xFF00FF00u;
    return x < 8 ? 0xFF0000FFu : 0xFFFFFF00u;
  });
}

class DrawGolden : public drawtest::DrawState {
 protected:
  void Render(const Target& t, void (*draw)(IDirect3DDevice7*, TEXTURE_ENTRY*)) {
    scene::Scene s(160, 120, t.kind, PixelKind::Z16);
    UseCamera(160, 120);
    HOLVA_SetCurrentDevice(s.dev, s.target, 32);
    TEXTURE_ENTRY tex;
    tex.surface = Quadrants();
    s.Begin(0xFF202020u);
    s.RS(D3DRENDERSTATE_ZENABLE, 0);
    s.TSS(0, D3DTSS_MAGFILTER, D3DTFG_POINT);
    s.TSS(0, D3DTSS_MINFILTER, D3DTFN_POINT);
    draw(s.dev, &tex);
    s.End();
    tex.surface->Release();
    name_ = std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" + t.suffix;
    EXPECT_EQ(golden::CompareIn(kGoldenFolder, name_, s.target), "");
  }
  std::string name_;
};

TEST_F(DrawGolden, Primitives2D) {
  for (const Target& t : kTargets)
    Render(t, [](IDirect3DDevice7* d, TEXTURE_ENTRY*) {
      HOLVA_DrawScreenLine(d, 4, 4, 60, 30, 0, 0xFFFF0000u);
      HOLVA_DrawLine2D(4, 30, 60, 4, 0, 0xFF00FF00u);
      HOLVA_DrawRectOutline(d, 70, 4, 110, 34, 0, 0xFFFFFF00u);
      HOLVA_DrawGradientRect(d, 116, 4, 156, 44, 0, 0xFFFF0000u, 0xFF0000FFu);
      HOLVA_DrawCircle2D(34, 80, 25, 0xFF00FFFFu, 0);
      HOLVA_DrawTexturedRect(d, 70, 50, 32, 32, 0, nullptr, 0xFFFF00FFu);  // untextured: its colour
    });
}

TEST_F(DrawGolden, TexturedRectanglesAndGauge) {
  for (const Target& t : kTargets)
    Render(t, [](IDirect3DDevice7* d, TEXTURE_ENTRY* tex) {
      HOLVA_DrawTexturedRect(d, 4, 4, 32, 32, 0, tex, 0xFFFFFFFFu);
      // The lower-right quadrant only, then the right half on a half-size image.
      HOLVA_DrawTexturedRectUV(d, 40, 4, 32, 32, 0, tex, 0xFFFFFFFFu, 0.5f, 0.5f, 1, 1);
      tex->uv_right = 0.5f;
      HOLVA_DrawTexturedRectUV(d, 76, 4, 32, 32, 0, tex, 0xFFFFFFFFu, 0.5f, 0, 1, 1);
      HOLVA_DrawBitmapUVRect(d, 112, 4, 32, 32, 0.5f, tex, 0xFFFFFFFFu);
      tex->uv_right = 1;
      const float uv[8] = {0, 0, 0.5f, 0, 0, 0.5f, 0.5f, 0.5f};  // the red quadrant
      HOLVA_DrawBitmapCustomUV(d, 4, 44, 24, 24, 0, tex, 0xFFFFFFFFu, uv);
      // Gauges: full, three quarters, a half, a quarter (mirrored), empty.
      const float fractions[5] = {0, 0.25f, 0.5f, 0.75f, 1};
      for (int i = 0; i < 5; ++i) {
        const float w = i == 3 ? -20.0f : 20.0f;
        HOLVA_DrawBitmapFill(d, 36 + 24.0f * i, 44, w, 40, 0, tex, 0xFFFFFFFFu, fractions[i]);
      }
    });
}

TEST_F(DrawGolden, SpritesAndBillboards) {
  for (const Target& t : kTargets)
    Render(t, [](IDirect3DDevice7* d, TEXTURE_ENTRY* tex) {
      // Projection scale about 50 / depth pixels per unit: a sprite near the top-left, one in
      // the middle, a fixed-size one top-right, a turned one bottom-right.
      const HOLVA_VEC3 near{-400, -150, 400}, far{0, 0, 1000}, fixed{300, -200, 1500}, turned{400, 300, 500};
      HOLVA_DrawBillboard(d, &near, 10, tex, 0xFFFFFFFFu, 0.5f);
      HOLVA_DrawBillboard(d, &far, 40, tex, 0xFFFFFFFFu, 0.5f);
      HOLVA_DrawBillboard(d, &fixed, -8, tex, 0xFFFFFFFFu, 0.5f);
      HOLVA_DrawRotatedBillboard(d, &turned, 30, tex, 0xFFFFFFFFu, 0.5f, 30);
      const HOLVA_VEC3 a{-700, 400, 500}, b{700, 400, 500};
      HOLVA_DrawSegment3D(d, &a, &b, 0xFFFF8000u);
      const HOLVA_SPHERE ring{{0, 300, 900}, 800};
      HOLVA_DrawCircle3D(d, &ring, 0xFF80FF80u);
    });
}

}  // namespace
