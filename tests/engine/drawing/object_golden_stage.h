// The object stage on the software device for golden frames: a checker texture, the frame
// begun with point filtering through the stage's camera, and finished with the texture
// batches' two passes and the halo quads added as the level renderer draws them.
#pragma once

#include "tests/engine/drawing/object_fixture.h"
#include "tests/platform/d3d/scene.h"

namespace objtest {

inline platform::ddraw::IDirectDrawSurface7* Checker(u32 a, u32 b) {
  return scene::MakeTexture(16, 16, platform::ddraw::PixelKind::XRGB8888,
                            [=](int, int x, int y) -> u32 { return ((x / 4 + y / 4) & 1) ? a : b; });
}

class ObjectGoldenStage : public ObjectStage {
 protected:
  void Begin(scene::Scene& s) {
    using namespace platform::d3d;
    HOLVA_SetCurrentDevice(s.dev, s.target, 32);
    HOLVA_SetProjectionDevice(s.dev);
    HOLVA_PrepareCamera(&cam_);
    s.Begin(0xFF203040u);
    s.TSS(0, D3DTSS_MAGFILTER, D3DTFG_POINT);
    s.TSS(0, D3DTSS_MINFILTER, D3DTFN_POINT);
  }
  void Finish(scene::Scene& s) {
    using namespace platform::d3d;
    HOLVA_RenderTextureBatchesOfKind(1);
    HOLVA_RenderAllTextureBatches();
    if (!HaloQuads().empty()) {
      s.dev->SetTexture(0, nullptr);
      s.RS(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
      s.RS(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
      s.RS(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE);
      s.RS(D3DRENDERSTATE_ZWRITEENABLE, 0);
      for (auto& q : HaloQuads()) s.dev->DrawPrimitive(D3DPT_TRIANGLEFAN, 0x1C4, q.data(), 4, 0);
      s.RS(D3DRENDERSTATE_ALPHABLENDENABLE, 0);
      s.RS(D3DRENDERSTATE_ZWRITEENABLE, 1);
    }
    s.End();
    HOLVA_SetProjectionDevice(nullptr);
  }
};

}  // namespace objtest
