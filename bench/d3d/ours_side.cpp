// The software device's side of the benchmark scenes.
#include <algorithm>

#include "bench/d3d/bench_scenes.h"
#include "platform/d3d/d3d.h"
#include "tests/platform/d3d/scene.h"

namespace bench {

using namespace platform::d3d;
using namespace platform::ddraw;

// Holds one reference to each interface, given back in the destructor. The vertices are kept
// because Frame() draws from them every time; tex entries of unused stages stay null.
struct OursSide::Impl {
  SCENE sc;
  IDirect3D7* d3d = nullptr;
  IDirectDrawSurface7* target = nullptr;
  IDirectDrawSurface7* z = nullptr;
  IDirectDrawSurface7* tex[3] = {};
  IDirect3DDevice7* dev = nullptr;
  std::vector<VERTEX> v;
  u32 clear = 0xFF000000u;
};

namespace {

IDirectDrawSurface7* Upload(const TEXTURE& t, bool keyed) {
  const std::vector<std::vector<uint16_t>>& levels = t.levels;
  IDirectDrawSurface7* s = scene::MakeTexture(
      t.w, t.h, PixelKind::RGB565,
      [&](int level, int x, int y) {
        // Must be the row width AddMips stored for this level: halved each time, never below 1.
        const int w = std::max(1, t.w >> level);
        return Expand565(levels[static_cast<size_t>(level)][static_cast<size_t>(y) * w + x]);
      },
      static_cast<int>(levels.size()));
  if (keyed) {
    // Low and high bounds are both 0, so just the 565 value 0 matches, which is what
    // KeyedTexture() writes in its holes.
    DDCOLORKEY black{0, 0};
    s->SetColorKey(DDCKEY_SRCBLT, &black);
  }
  return s;
}

}  // namespace

OursSide::OursSide(const SCENE& sc) : impl_(new Impl) {
  SetTileReuse(false);  // each iteration draws the same frame: time the drawing, not kept tiles
  Impl& m = *impl_;
  m.sc = sc;
  CreateDirect3D(&m.d3d);
  const bool level = sc.Level();
  m.target = scene::MakeSurface(sc.w, sc.h, level ? PixelKind::RGB565 : PixelKind::XRGB8888, DDSCAPS_3DDEVICE);
  m.z = scene::MakeSurface(sc.w, sc.h, level ? PixelKind::Z16 : PixelKind::Z24, DDSCAPS_ZBUFFER);
  // Direct3D 7 takes the depth buffer from the surface attached to the target when the device is
  // created, so this comes before CreateDevice.
  m.target->AddAttachedSurface(m.z);
  m.d3d->CreateDevice(IID_IDirect3DRGBDevice, m.target, &m.dev);
  IDirect3DDevice7* d = m.dev;
  d->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
  d->SetRenderState(D3DRENDERSTATE_LIGHTING, 0);
  // Sets up one stage as texture combined with arg2: the diffuse colour for the first stage, the
  // previous stage's result for later ones. Filters start as linear and alpha is left alone, so a
  // scene that needs otherwise changes it after this call. Use each k once per scene: a second
  // call would overwrite the surface pointer the destructor releases.
  auto stage = [&](DWORD k, const TEXTURE& t, DWORD op, DWORD arg2, DWORD set, bool keyed = false) {
    m.tex[k] = Upload(t, keyed);
    d->SetTexture(k, m.tex[k]);
    d->SetTextureStageState(k, D3DTSS_COLOROP, op);
    d->SetTextureStageState(k, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(k, D3DTSS_COLORARG2, arg2);
    d->SetTextureStageState(k, D3DTSS_TEXCOORDINDEX, set);
    d->SetTextureStageState(k, D3DTSS_MAGFILTER, D3DTFG_LINEAR);
    d->SetTextureStageState(k, D3DTSS_MINFILTER, D3DTFN_LINEAR);
  };
  if (level) m.clear = kLevelClear;
  switch (sc.kind) {
    case Kind::Opaque:
    case Kind::AddFog:
      stage(0, BaseTexture(), D3DTOP_MODULATE, D3DTA_DIFFUSE, 0);
      if (sc.kind == Kind::AddFog) {
        d->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
        d->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
        d->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE);
        d->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, 0);
        d->SetRenderState(D3DRENDERSTATE_FOGENABLE, 1);
        d->SetRenderState(D3DRENDERSTATE_FOGCOLOR, kFogColour);
        d->SetRenderState(D3DRENDERSTATE_FOGTABLEMODE, D3DFOG_LINEAR);
        // Render states are DWORDs, so the float's bits are passed. Linear fog keeps (0.9 - z) /
        // 0.6 of the pixel's colour: half at z = 0.6, all of it at 0.3 or nearer.
        d->SetRenderState(D3DRENDERSTATE_FOGSTART, F2DW(0.3f));
        d->SetRenderState(D3DRENDERSTATE_FOGEND, F2DW(0.9f));
      }
      break;
    case Kind::Lightmap:
      stage(0, BaseTexture(), D3DTOP_MODULATE, D3DTA_DIFFUSE, 0);
      stage(1, LightmapTexture(), D3DTOP_MODULATE, D3DTA_CURRENT, 1);
      break;
    case Kind::ColourKey:
      stage(0, KeyedTexture(), D3DTOP_MODULATE, D3DTA_DIFFUSE, 0, true);
      // Replaces the linear filters from stage(), which would mix keyed texels with their
      // neighbours; the Mesa side uses GL_NEAREST here too.
      d->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_POINT);
      d->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_POINT);
      d->SetRenderState(D3DRENDERSTATE_COLORKEYENABLE, 1);
      break;
    case Kind::AlphaBlend:
      stage(0, BaseTexture(), D3DTOP_MODULATE, D3DTA_DIFFUSE, 0);
      // The 565 texture has no alpha of its own, so the product is the diffuse alpha, which
      // differs from layer to layer.
      d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
      d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
      d->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
      d->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
      d->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
      d->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, 0);
      break;
    case Kind::Water:
      stage(0, BaseTexture(), D3DTOP_MODULATE, D3DTA_DIFFUSE, 0);
      stage(1, BaseTexture(), D3DTOP_MODULATE4X, D3DTA_CURRENT, 1);
      // Passes the alpha through unchanged, like GL_REPLACE on the Mesa side. The blend below uses
      // colours only.
      d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
      stage(2, BaseTexture(), D3DTOP_MODULATE, D3DTA_CURRENT, 2);
      d->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
      // With ONE as the other factor the result is source * target + target, so a layer can only
      // brighten: 0.5 over 0.4 gives 0.6.
      d->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_DESTCOLOR);
      d->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE);
      d->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, 0);
      break;
    case Kind::Mip:
      stage(0, MipTexture(), D3DTOP_MODULATE, D3DTA_DIFFUSE, 0);
      // Picks the nearest level. The Direct3D default is no mip filter, which would sample level 0
      // alone.
      d->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTFP_POINT);
      break;
    case Kind::Screen:
    case Kind::ScreenBlend:
      stage(0, ScreenTexture(), D3DTOP_MODULATE, D3DTA_DIFFUSE, 0);
      d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
      d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
      // With wrapping, bilinear samples at the left and top edges would blend in texels from the
      // opposite side of the picture.
      d->SetTextureStageState(0, D3DTSS_ADDRESS, D3DTADDRESS_CLAMP);
      d->SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
      d->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, 0);
      if (sc.kind == Kind::ScreenBlend) {
        d->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
        d->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
        d->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
      }
      // The target starts black; the rectangle covers it whole, so a frame clears nothing.
      m.dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
      break;
  }
  m.v = Vertices(sc);
}

OursSide::~OursSide() {
  Impl& m = *impl_;
  // The device goes first, as it draws with the surfaces released after it; the Direct3D object
  // that created it goes last.
  m.dev->Release();
  for (IDirectDrawSurface7* t : m.tex)
    if (t) t->Release();
  m.z->Release();
  m.target->Release();
  m.d3d->Release();
  delete impl_;
}

void OursSide::Frame() {
  Impl& m = *impl_;
  // A multiple of 3, so no triangle is split between calls, and within Direct3D 7's limit of
  // 65,535 vertices per call. The 8-pixel cells at 1920 x 1080 make 194,400 vertices: two full
  // batches and one of 63,330.
  const DWORD batch = 65535 / 3 * 3;
  if (!m.sc.Screen()) m.dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, m.clear, 1.0f, 0);
  m.dev->BeginScene();
  // The format 0x344 describes the layout of VERTEX; change the two together.
  for (size_t i = 0; i < m.v.size(); i += batch)
    m.dev->DrawPrimitive(D3DPT_TRIANGLELIST, 0x344, &m.v[i], static_cast<DWORD>(std::min<size_t>(batch, m.v.size() - i)), 0);
  m.dev->EndScene();
}

IMAGE OursSide::Image() const {
  const Impl& m = *impl_;
  IMAGE out;
  const FormatInfo& f = m.target->Format();
  // Rows are found through the pitch, which is in bytes and may exceed the width times the pixel
  // size. Pixels come out top row first with the alpha byte cleared, in the same form as
  // MesaSide::Image().
  for (int y = 0; y < m.sc.h; ++y)
    for (int x = 0; x < m.sc.w; ++x)
      out.push_back(UnpackARGB(ReadRaw(m.target->Bits() + y * m.target->Pitch() + x * f.bytes, f.bytes), f) & 0xFFFFFF);
  return out;
}

}  // namespace bench
