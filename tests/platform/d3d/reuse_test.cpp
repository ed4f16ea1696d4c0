// Tiles a flush draws exactly as the flush before did keep their pixels; any change of what
// their drawing reads draws them again. A pixel written straight into the target's memory
// (which marks nothing written) after the first frame shows which: it survives only where the
// tile was kept.
#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <string>

#include "tests/platform/d3d/scene.h"

namespace {

using namespace scene;
using platform::ddraw::DDLOCK_WAIT;
using platform::ddraw::DDSURFACEDESC2;

constexpr int kW = 200, kH = 140;  // four tiles by three, the last ones cut by the edges
constexpr u32 kPoke = 0xFF123456u;

struct STILL {
  Scene s{kW, kH};
  IDirectDrawSurface7* tex = nullptr;
  IDirectDrawSurface7* other = nullptr;  // the same texels in another surface
  D3DCOLOR clear = 0xFF202020u, colour = 0xFFC0A080u;
  float right = 150;
  bool clears = true;
  bool before = false;  // another quad is drawn first, in other tiles

  STILL() {
    auto texels = [](int, int x, int y) { return 0xFF000000u | static_cast<u32>(x * 16) << 16 | static_cast<u32>(y * 16); };
    tex = MakeTexture(16, 16, PixelKind::RGB565, texels);
    other = MakeTexture(16, 16, PixelKind::RGB565, texels);
    s.dev->SetTexture(0, tex);
    s.TSS(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    s.RS(D3DRENDERSTATE_FOGENABLE, 1);
    s.RS(D3DRENDERSTATE_FOGTABLEMODE, D3DFOG_LINEAR);
    s.RS(D3DRENDERSTATE_FOGCOLOR, 0x00406080u);
    s.RS(D3DRENDERSTATE_FOGSTART, std::bit_cast<DWORD>(0.2f));
    s.RS(D3DRENDERSTATE_FOGEND, std::bit_cast<DWORD>(0.9f));
  }
  ~STILL() {
    s.dev->SetTexture(0, nullptr);
    tex->Release();
    other->Release();
  }

  void Draw() {
    if (clears) s.dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, clear, 1.0f, 0);
    s.dev->BeginScene();
    if (before) s.Quad(140, 125, 190, 138, 0.5f, colour);
    s.Quad(10, 10, right, 120, 0.5f, colour);
    s.End();
  }
  void Poke(int x, int y) {
    *reinterpret_cast<u32*>(s.target->Bits() + y * s.target->Pitch() + x * 4) = kPoke;
  }
};

void Touch(IDirectDrawSurface7* surface, bool write) {
  DDSURFACEDESC2 d{};
  ASSERT_EQ(surface->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), 0);
  if (write) *static_cast<u16*>(d.lpSurface) ^= 0xFFFF;
  surface->Unlock(nullptr);
}

TEST(TileReuse, AnUnchangedTileKeepsItsPixelsAndEachChangedInputDrawsItAgain) {
  struct CASE {
    std::string name;
    std::function<void(STILL&)> change;
    bool kept;        // the quad's tile
    bool cornerKept;  // a tile only cleared
  };
  const std::vector<CASE> cases = {
      {"nothing changed", [](STILL&) {}, true, true},
      // Its primitive and planes are the same, only kept further on in the frame.
      {"a quad drawn before it elsewhere", [](STILL& t) { t.before = true; }, true, true},
      {"a vertex moved", [](STILL& t) { t.right = 151; }, false, true},
      {"a vertex colour", [](STILL& t) { t.colour = 0xFFC0A081u; }, false, true},
      {"a render state the drawing reads", [](STILL& t) { t.s.RS(D3DRENDERSTATE_FOGCOLOR, 0x00406081u); }, false, true},
      {"the fog table", [](STILL& t) { t.s.RS(D3DRENDERSTATE_FOGEND, std::bit_cast<DWORD>(0.95f)); }, false, true},
      {"a stage state", [](STILL& t) { t.s.TSS(0, D3DTSS_MAGFILTER, D3DTFG_LINEAR); }, false, true},
      {"the texture's texels", [](STILL& t) { Touch(t.tex, true); }, false, true},
      {"the texture locked and unlocked", [](STILL& t) { Touch(t.tex, false); }, false, true},
      {"another texture of the same texels", [](STILL& t) { t.s.dev->SetTexture(0, t.other); }, false, true},
      {"the target written from outside", [](STILL& t) { Touch(t.s.target, false); }, false, false},
      {"the z-buffer written from outside", [](STILL& t) { Touch(t.s.zbuffer, false); }, false, false},
      {"the cleared colour", [](STILL& t) { t.clear = 0xFF202021u; }, false, false},
      {"no clear (the pixels drawn on matter; none in the corner)", [](STILL& t) { t.clears = false; }, false, true},
      {"kept tiles switched off", [](STILL&) { SetTileReuse(false); }, false, false},
  };
  for (int threads : {1, 3}) {
    SetRasterThreadCount(threads);
    for (const CASE& c : cases) {
      SCOPED_TRACE(c.name + ", threads " + std::to_string(threads));
      STILL t;
      t.Draw();
      std::vector<u32> first;
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) first.push_back(t.s.Pixel(x, y));
      t.Poke(70, 70);    // a tile inside the quad
      t.Poke(195, 135);  // the cut corner tile, cleared only
      c.change(t);
      t.Draw();
      SetTileReuse(true);
      EXPECT_EQ(t.s.Pixel(70, 70) == kPoke, c.kept);
      EXPECT_EQ(t.s.Pixel(195, 135) == kPoke, c.cornerKept);
      if (c.kept) {
        // Every other pixel (but the quad drawn before) is the first frame's: the kept tiles are
        // the frame drawn again.
        int differ = 0;
        for (int y = 0; y < kH; ++y)
          for (int x = 0; x < kW; ++x)
            if (!((x == 70 && y == 70) || (x == 195 && y == 135) || (t.before && x >= 140 && y >= 125 && y < 138)))
              differ += t.s.Pixel(x, y) != first[static_cast<size_t>(y) * kW + x];
        EXPECT_EQ(differ, 0);
      }
    }
  }
  SetRasterThreadCount(0);
}

// A frame drawn without a clear blends onto what the last one left: drawn again every time.
TEST(TileReuse, AFrameBlendingOntoTheLastOneAccumulates) {
  Scene s(64, 64);
  s.dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
  s.RS(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
  s.RS(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
  s.RS(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE);
  u32 once = 0;
  for (u32 frame = 1; frame <= 3; ++frame) {
    s.dev->BeginScene();
    s.Quad(0, 0, 64, 64, 0.5f, 0xFF101010u);
    s.End();
    if (frame == 1) once = s.Pixel(5, 5) & 0xFFFFFFu;
    EXPECT_EQ(s.Pixel(5, 5) & 0xFFFFFFu, once * frame) << frame;
  }
  EXPECT_NE(once, 0u);
}

}  // namespace
