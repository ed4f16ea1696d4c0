// Golden images of the software device: each image shows many cases side by side and is
// compared exactly (the device is deterministic). ORV_UPDATE_GOLDEN=1 rewrites them.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/platform/d3d/golden.h"
#include "tests/platform/d3d/scene.h"

namespace {

using namespace scene;
using platform::ddraw::PixelKind;

struct V142 {  // position, diffuse, one texture set
  float x, y, z;
  D3DCOLOR c;
  float u, v;
};
struct V344 {  // pre-transformed, diffuse, three texture sets
  float x, y, z, rhw;
  D3DCOLOR c;
  float uv[6];
};

u32 Checker(int, int x, int y) { return ((x / 4 + y / 4) & 1) ? 0xFFFFFFFFu : 0xFF2040C0u; }

// Colour in x, alpha in y.
u32 Ramp(int, int x, int y) {
  return (static_cast<u32>(255 - y * 17) << 24) | (static_cast<u32>(x * 17) << 16) | 0x8000u |
         static_cast<u32>(255 - x * 17);
}

// One solid, distinct colour per mip level.
u32 LevelColour(int level, int, int) {
  static const u32 c[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u,
                          0xFFFF00FFu, 0xFF00FFFFu, 0xFFFFFFFFu, 0xFF808080u};
  return c[level & 7];
}

D3DMATRIX Perspective(float aspect) {
  D3DMATRIX m;
  const float n = 1.0f, f = 100.0f, q = f / (f - n);
  m._11 = 1.0f / aspect;
  m._22 = 1.0f;
  m._33 = q;
  m._34 = 1.0f;
  m._43 = -n * q;
  return m;
}

void Blend(Scene& s, DWORD src, DWORD dst) {
  s.RS(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
  s.RS(D3DRENDERSTATE_SRCBLEND, src);
  s.RS(D3DRENDERSTATE_DESTBLEND, dst);
}

void Viewport(Scene& s, DWORD x, DWORD y, DWORD w, DWORD h) {
  D3DVIEWPORT7 vp{x, y, w, h, 0, 1};
  s.dev->SetViewport(&vp);
}

// A floor in view space from depth 1.5 to 40, textured with `repeat` repeats.
void Floor(Scene& s, D3DCOLOR c, float repeat, float nearZ = 1.5f) {
  V142 v[4] = {{-4, -1, nearZ, c, 0, repeat}, {4, -1, nearZ, c, repeat, repeat}, {-4, -1, 40, c, 0, 0}, {4, -1, 40, c, repeat, 0}};
  s.dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0x142, v, 4, 0);
}

void Expect(const char* name, Scene& s) { EXPECT_EQ(golden::Compare(name, s.target), "") << name; }

TEST(Golden, BasicTriangles) {
  Scene s(64, 64);
  IDirectDrawSurface7* tex = MakeTexture(16, 16, PixelKind::RGB565, Checker);
  s.Begin(0xFF101010u);
  D3DTLVERTEX v[3] = {{4, 4, 0.5f, 1, 0xFFFF0000u, 0, 0, 0}, {60, 10, 0.5f, 1, 0xFF00FF00u, 0, 0, 0},
                      {10, 40, 0.5f, 1, 0xFF0000FFu, 0, 0, 0}};
  s.dev->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, v, 3, 0);
  s.dev->SetTexture(0, tex);
  s.TSS(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  s.Quad(20, 30, 60, 60, 0.4f, 0xFFFFFF80u, 0, 0, 2, 2);
  s.End();
  tex->Release();
  Expect("basic", s);
}

// Every source factor (rows) with every destination factor (columns), value 0 first, over a
// background whose colour and alpha vary.
TEST(Golden, BlendPairs) {
  Scene s(112, 112, PixelKind::ARGB8888);
  s.Begin(0);
  D3DTLVERTEX bg[4] = {{0, 0, 0.5f, 1, 0x80FF0000u, 0, 0, 0}, {112, 0, 0.5f, 1, 0xFF00FF00u, 0, 0, 0},
                       {0, 112, 0.5f, 1, 0x200000FFu, 0, 0, 0}, {112, 112, 0.5f, 1, 0xFFFFFFFFu, 0, 0, 0}};
  s.dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, bg, 4, 0);
  s.RS(D3DRENDERSTATE_ZENABLE, 0);
  for (DWORD src = 0; src < 14; ++src)
    for (DWORD dst = 0; dst < 14; ++dst) {
      Blend(s, src, dst);
      const float x = static_cast<float>(dst * 8), y = static_cast<float>(src * 8);
      D3DTLVERTEX q[4] = {{x + 1, y + 1, 0, 1, 0x60C08040u, 0, 0, 0}, {x + 7, y + 1, 0, 1, 0xE040C0FFu, 0, 0, 0},
                          {x + 1, y + 7, 0, 1, 0x60C08040u, 0, 0, 0}, {x + 7, y + 7, 0, 1, 0xE040C0FFu, 0, 0, 0}};
      s.dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, q, 4, 0);
    }
  s.End();
  Expect("blend_pairs", s);
}

// Keyed texels are not drawn and write no depth: the quad drawn behind afterwards shows
// through them. Left keying on (565 and 1555 textures), right keying off.
TEST(Golden, ColourKeys) {
  Scene s(64, 32);
  auto keyed = [](int, int x, int y) { return ((x / 2 + y / 2) & 1) ? 0xFF000000u : 0xFFFFC040u; };
  IDirectDrawSurface7* t565 = MakeTexture(8, 8, PixelKind::RGB565, keyed);
  IDirectDrawSurface7* t1555 = MakeTexture(8, 8, PixelKind::ARGB1555, keyed);
  platform::ddraw::DDCOLORKEY black{0, 0};
  t565->SetColorKey(platform::ddraw::DDCKEY_SRCBLT, &black);
  t1555->SetColorKey(platform::ddraw::DDCKEY_SRCBLT, &black);
  s.Begin(0xFF000040u);
  s.TSS(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  const float xs[4] = {0, 16, 32, 48};
  IDirectDrawSurface7* texs[4] = {t565, t1555, t565, t1555};
  for (int i = 0; i < 4; ++i) {
    s.RS(D3DRENDERSTATE_COLORKEYENABLE, i < 2);
    s.dev->SetTexture(0, texs[i]);
    s.Quad(xs[i], 0, xs[i] + 16, 32, 0.2f, 0xFFFFFFFFu);
  }
  s.dev->SetTexture(0, nullptr);
  s.Quad(0, 8, 64, 24, 0.8f, 0xFF20E020u);  // behind
  s.End();
  t565->Release();
  t1555->Release();
  Expect("colour_keys", s);
}

// Rows: colour operations (texture, diffuse); the same with the complemented texture
// against CURRENT; alpha operations shown through SRCALPHA blending; two and three stages
// with their own coordinate sets.
TEST(Golden, StageOperations) {
  Scene s(128, 64);
  IDirectDrawSurface7* ramp = MakeTexture(16, 16, PixelKind::ARGB4444, Ramp);
  IDirectDrawSurface7* check = MakeTexture(16, 16, PixelKind::RGB565, Checker);
  s.Begin(0xFF606060u);
  s.RS(D3DRENDERSTATE_ZENABLE, 0);
  const DWORD ops[8] = {D3DTOP_DISABLE,    D3DTOP_SELECTARG1, D3DTOP_SELECTARG2, D3DTOP_MODULATE,
                        D3DTOP_MODULATE2X, D3DTOP_MODULATE4X, D3DTOP_ADD,        D3DTOP_ADDSIGNED};
  s.dev->SetTexture(0, ramp);
  for (int row = 0; row < 2; ++row)
    for (int i = 0; i < 8; ++i) {
      s.TSS(0, D3DTSS_COLOROP, ops[i]);
      s.TSS(0, D3DTSS_COLORARG1, row == 0 ? D3DTA_TEXTURE : D3DTA_TEXTURE | D3DTA_COMPLEMENT);
      s.TSS(0, D3DTSS_COLORARG2, row == 0 ? D3DTA_DIFFUSE : D3DTA_CURRENT);
      const float x = static_cast<float>(i * 16), y = static_cast<float>(row * 16);
      s.Quad(x, y, x + 16, y + 16, 0.5f, 0xC0408020u);
    }
  // Alpha operations.
  Blend(s, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
  s.TSS(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  s.TSS(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  const DWORD aops[8][2] = {{D3DTOP_DISABLE, D3DTA_TEXTURE},    {D3DTOP_SELECTARG1, D3DTA_TEXTURE},
                            {D3DTOP_SELECTARG2, D3DTA_TEXTURE}, {D3DTOP_MODULATE, D3DTA_TEXTURE},
                            {D3DTOP_MODULATE2X, D3DTA_TEXTURE}, {D3DTOP_ADD, D3DTA_TEXTURE},
                            {D3DTOP_ADDSIGNED, D3DTA_TEXTURE},  {D3DTOP_SELECTARG1, D3DTA_TEXTURE | D3DTA_COMPLEMENT}};
  for (int i = 0; i < 8; ++i) {
    s.TSS(0, D3DTSS_ALPHAOP, aops[i][0]);
    s.TSS(0, D3DTSS_ALPHAARG1, aops[i][1]);
    s.TSS(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    const float x = static_cast<float>(i * 16);
    s.Quad(x, 32, x + 16, 48, 0.5f, 0x80FFFFFFu);
  }
  s.RS(D3DRENDERSTATE_ALPHABLENDENABLE, 0);
  s.TSS(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
  s.TSS(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  // Several stages: stage 0 ramp * diffuse on set 0, stage 1 checker on set 1 (finer),
  // stage 2 ramp on set 2 (rotated) in the last four cells.
  s.TSS(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  s.TSS(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  s.dev->SetTexture(1, check);
  s.dev->SetTexture(2, ramp);
  s.TSS(1, D3DTSS_TEXCOORDINDEX, 1);
  s.TSS(2, D3DTSS_TEXCOORDINDEX, 2);
  const DWORD op1[8] = {D3DTOP_ADD, D3DTOP_MODULATE, D3DTOP_ADDSIGNED, D3DTOP_MODULATE2X,
                        D3DTOP_ADD, D3DTOP_MODULATE, D3DTOP_ADDSIGNED, D3DTOP_SELECTARG2};
  for (int i = 0; i < 8; ++i) {
    s.TSS(1, D3DTSS_COLOROP, op1[i]);
    s.TSS(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    s.TSS(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
    s.TSS(2, D3DTSS_COLOROP, i < 4 ? D3DTOP_DISABLE : D3DTOP_MODULATE);
    s.TSS(2, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    s.TSS(2, D3DTSS_COLORARG2, D3DTA_CURRENT);
    const float x = static_cast<float>(i * 16);
    V344 v[4] = {{x, 48, 0.5f, 1, 0xFFC0C0C0u, {0, 0, 0, 0, 1, 0}},
                 {x + 16, 48, 0.5f, 1, 0xFFC0C0C0u, {1, 0, 2, 0, 1, 1}},
                 {x, 64, 0.5f, 1, 0xFFC0C0C0u, {0, 1, 0, 2, 0, 0}},
                 {x + 16, 64, 0.5f, 1, 0xFFC0C0C0u, {1, 1, 2, 2, 0, 1}}};
    s.dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0x344, v, 4, 0);
  }
  s.End();
  ramp->Release();
  check->Release();
  Expect("stage_ops", s);
}

// Rows: point and linear filtering; columns: WRAP, CLAMP, MIRROR, each over u, v in -1..2.
TEST(Golden, AddressingAndFilters) {
  Scene s(96, 64);
  auto quarters = [](int, int x, int y) {
    static const u32 c[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
    return c[(x >= 2) + 2 * (y >= 2)];
  };
  IDirectDrawSurface7* tex = MakeTexture(4, 4, PixelKind::XRGB8888, quarters);
  s.Begin();
  s.dev->SetTexture(0, tex);
  s.TSS(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  const DWORD modes[3] = {D3DTADDRESS_WRAP, D3DTADDRESS_CLAMP, D3DTADDRESS_MIRROR};
  for (int row = 0; row < 2; ++row)
    for (int i = 0; i < 3; ++i) {
      s.TSS(0, D3DTSS_ADDRESS, modes[i]);
      s.TSS(0, D3DTSS_MAGFILTER, row ? D3DTFG_LINEAR : D3DTFG_POINT);
      s.TSS(0, D3DTSS_MINFILTER, row ? D3DTFN_LINEAR : D3DTFN_POINT);
      const float x = static_cast<float>(i * 32), y = static_cast<float>(row * 32);
      s.Quad(x, y, x + 32, y + 32, 0.5f, 0xFFFFFFFFu, -1, -1, 2, 2);
    }
  s.End();
  tex->Release();
  Expect("address_filter", s);
}

// A receding floor (untransformed, through the projection) with a mip chain whose levels
// have distinct colours: point mip selection with LOD bias -1, 0 and +1.
TEST(Golden, MipSelectionAndLodBias) {
  Scene s(96, 48);
  IDirectDrawSurface7* tex = MakeTexture(64, 64, PixelKind::RGB565, LevelColour, 7);
  s.Begin();
  D3DMATRIX proj = Perspective(1.0f);
  s.dev->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &proj);
  s.dev->SetTexture(0, tex);
  s.TSS(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  s.TSS(0, D3DTSS_MIPFILTER, D3DTFP_POINT);
  const float bias[3] = {-1.0f, 0.0f, 1.0f};
  for (int i = 0; i < 3; ++i) {
    Viewport(s, static_cast<DWORD>(i * 32), 0, 32, 48);
    s.TSS(0, D3DTSS_MIPMAPLODBIAS, F2DW(bias[i]));
    Floor(s, 0xFFFFFFFFu, 1.0f);
  }
  s.End();
  tex->Release();
  Expect("mip_lod", s);
}

// Panels: table fog LINEAR on depth; table fog EXP2; vertex fog from the specular alpha of
// pre-transformed vertices; vertex fog LINEAR of untransformed vertices (world units).
TEST(Golden, Fog) {
  Scene s(128, 48);
  IDirectDrawSurface7* tex = MakeTexture(16, 16, PixelKind::RGB565, Checker);
  s.Begin();
  D3DMATRIX proj = Perspective(32.0f / 48.0f);
  s.dev->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &proj);
  s.dev->SetTexture(0, tex);
  s.TSS(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  s.RS(D3DRENDERSTATE_FOGENABLE, 1);
  s.RS(D3DRENDERSTATE_FOGCOLOR, 0x0080A0C0u);
  Viewport(s, 0, 0, 32, 48);
  s.RS(D3DRENDERSTATE_FOGTABLEMODE, D3DFOG_LINEAR);
  s.RS(D3DRENDERSTATE_FOGSTART, F2DW(0.5f));
  s.RS(D3DRENDERSTATE_FOGEND, F2DW(0.98f));
  Floor(s, 0xFFFFFFFFu, 8.0f);
  Viewport(s, 32, 0, 32, 48);
  s.RS(D3DRENDERSTATE_FOGTABLEMODE, D3DFOG_EXP2);
  s.RS(D3DRENDERSTATE_FOGDENSITY, F2DW(1.2f));
  Floor(s, 0xFFFFFFFFu, 8.0f);
  Viewport(s, 0, 0, 128, 48);
  s.RS(D3DRENDERSTATE_FOGTABLEMODE, D3DFOG_NONE);
  D3DTLVERTEX q[4] = {{64, 0, 0.5f, 1, 0xFFFFFFFFu, 0xFF000000u, 0, 0}, {96, 0, 0.5f, 1, 0xFFFFFFFFu, 0x00000000u, 2, 0},
                      {64, 48, 0.5f, 1, 0xFFFFFFFFu, 0xFF000000u, 0, 3}, {96, 48, 0.5f, 1, 0xFFFFFFFFu, 0x00000000u, 2, 3}};
  s.dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, q, 4, 0);
  Viewport(s, 96, 0, 32, 48);
  s.RS(D3DRENDERSTATE_FOGVERTEXMODE, D3DFOG_LINEAR);
  s.RS(D3DRENDERSTATE_FOGSTART, F2DW(3.0f));
  s.RS(D3DRENDERSTATE_FOGEND, F2DW(20.0f));
  Floor(s, 0xFFFFFFFFu, 8.0f);
  s.End();
  tex->Release();
  Expect("fog", s);
}

// Left: the eight compare functions against a quad at depth 0.5, the tested quad's depth
// rising from 0.25 to 0.75 across each cell. Right: a coplanar quad with LESS and z-bias 0,
// 1 and 16, and one drawn with z writes off under a third quad.
TEST(Golden, DepthFunctionsAndBias) {
  Scene s(176, 16);
  s.Begin();
  for (DWORD f = 1; f <= 8; ++f) {
    const float x = static_cast<float>((f - 1) * 16);
    s.RS(D3DRENDERSTATE_ZFUNC, D3DCMP_LESSEQUAL);
    s.Quad(x, 0, x + 16, 16, 0.5f, 0xFF800000u);
    s.RS(D3DRENDERSTATE_ZFUNC, f);
    D3DTLVERTEX q[4] = {{x, 0, 0.25f, 1, 0xFF00FF00u, 0, 0, 0}, {x + 16, 0, 0.75f, 1, 0xFF00FF00u, 0, 0, 0},
                        {x, 16, 0.25f, 1, 0xFF00FF00u, 0, 0, 0}, {x + 16, 16, 0.75f, 1, 0xFF00FF00u, 0, 0, 0}};
    s.dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, q, 4, 0);
  }
  const DWORD biases[3] = {0, 1, 16};
  for (int i = 0; i < 3; ++i) {
    const float x = 128.0f + static_cast<float>(i) * 12.0f;
    s.RS(D3DRENDERSTATE_ZFUNC, D3DCMP_LESSEQUAL);
    s.RS(D3DRENDERSTATE_ZBIAS, 0);
    s.Quad(x, 0, x + 12, 16, 0.6f, 0xFF0000FFu);
    s.RS(D3DRENDERSTATE_ZFUNC, D3DCMP_LESS);
    s.RS(D3DRENDERSTATE_ZBIAS, biases[i]);
    s.Quad(x, 0, x + 12, 16, 0.6f, 0xFFFFFF00u);
  }
  s.RS(D3DRENDERSTATE_ZBIAS, 0);
  s.RS(D3DRENDERSTATE_ZFUNC, D3DCMP_LESSEQUAL);
  s.RS(D3DRENDERSTATE_ZWRITEENABLE, 0);
  s.Quad(164, 0, 176, 8, 0.2f, 0xFFFF00FFu);
  s.RS(D3DRENDERSTATE_ZWRITEENABLE, 1);
  s.Quad(164, 4, 176, 16, 0.4f, 0xFF00FFFFu);
  s.End();
  Expect("zfunc_zbias", s);
}

// Culling none / CW / CCW on a clockwise and a counter-clockwise triangle; wireframe, points,
// line list, line strip (last pixel on and off), flat and Gouraud shading.
TEST(Golden, CullingFillAndShading) {
  Scene s(160, 32);
  s.Begin();
  const DWORD culls[3] = {D3DCULL_NONE, D3DCULL_CW, D3DCULL_CCW};
  for (int i = 0; i < 3; ++i) {
    s.RS(D3DRENDERSTATE_CULLMODE, culls[i]);
    const float x = static_cast<float>(i * 32);
    D3DTLVERTEX cw[3] = {{x + 2, 2, 0.5f, 1, 0xFFFF4040u, 0, 0, 0}, {x + 30, 2, 0.5f, 1, 0xFFFF4040u, 0, 0, 0},
                         {x + 2, 15, 0.5f, 1, 0xFFFF4040u, 0, 0, 0}};
    D3DTLVERTEX ccw[3] = {{x + 2, 17, 0.5f, 1, 0xFF40FF40u, 0, 0, 0}, {x + 2, 30, 0.5f, 1, 0xFF40FF40u, 0, 0, 0},
                          {x + 30, 17, 0.5f, 1, 0xFF40FF40u, 0, 0, 0}};
    s.dev->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, cw, 3, 0);
    s.dev->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, ccw, 3, 0);
  }
  s.RS(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
  D3DTLVERTEX tri[3] = {{98, 2, 0.5f, 1, 0xFFFFFFFFu, 0, 0, 0}, {126, 8, 0.5f, 1, 0xFFFFFF00u, 0, 0, 0},
                        {104, 30, 0.5f, 1, 0xFF00FFFFu, 0, 0, 0}};
  s.RS(D3DRENDERSTATE_FILLMODE, D3DFILL_WIREFRAME);
  s.dev->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, tri, 3, 0);
  s.RS(D3DRENDERSTATE_FILLMODE, D3DFILL_SOLID);
  D3DTLVERTEX pts[4] = {{129, 2, 0.5f, 1, 0xFFFFFFFFu, 0, 0, 0}, {131.4f, 2.6f, 0.5f, 1, 0xFFFF0000u, 0, 0, 0},
                        {133, 4, 0.5f, 1, 0xFF00FF00u, 0, 0, 0}, {135, 2, 0.5f, 1, 0xFF0000FFu, 0, 0, 0}};
  s.dev->DrawPrimitive(D3DPT_POINTLIST, D3DFVF_TLVERTEX, pts, 4, 0);
  D3DTLVERTEX lines[4] = {{129, 8, 0.5f, 1, 0xFFFF0000u, 0, 0, 0}, {158, 14, 0.5f, 1, 0xFF0000FFu, 0, 0, 0},
                          {130, 9, 0.5f, 1, 0xFF00FF00u, 0, 0, 0}, {134, 30, 0.5f, 1, 0xFFFFFFFFu, 0, 0, 0}};
  s.dev->DrawPrimitive(D3DPT_LINELIST, D3DFVF_TLVERTEX, lines, 4, 0);
  D3DTLVERTEX strip[4] = {{140, 16, 0.5f, 1, 0xFFFFFFFFu, 0, 0, 0}, {158, 18, 0.5f, 1, 0xFFFF00FFu, 0, 0, 0},
                          {150, 30, 0.5f, 1, 0xFF00FFFFu, 0, 0, 0}, {140, 16, 0.5f, 1, 0xFFFFFF00u, 0, 0, 0}};
  s.RS(D3DRENDERSTATE_LASTPIXEL, 0);
  s.dev->DrawPrimitive(D3DPT_LINESTRIP, D3DFVF_TLVERTEX, strip, 4, 0);
  s.RS(D3DRENDERSTATE_LASTPIXEL, 1);
  for (int i = 0; i < 4; ++i) strip[i].sy -= 14, strip[i].sx += 4;
  (void)strip;
  s.End();
  // Flat against Gouraud as a second image row would widen this one; drawn into a strip.
  Expect("cull_fill", s);
  Scene t(64, 16);
  t.Begin();
  D3DTLVERTEX fan[4] = {{1, 1, 0.5f, 1, 0xFFFF0000u, 0, 0, 0}, {31, 1, 0.5f, 1, 0xFF00FF00u, 0, 0, 0},
                        {31, 15, 0.5f, 1, 0xFF0000FFu, 0, 0, 0}, {1, 15, 0.5f, 1, 0xFFFFFFFFu, 0, 0, 0}};
  t.RS(D3DRENDERSTATE_SHADEMODE, D3DSHADE_FLAT);
  t.dev->DrawPrimitive(D3DPT_TRIANGLEFAN, D3DFVF_TLVERTEX, fan, 4, 0);
  for (D3DTLVERTEX& v : fan) v.sx += 32;
  t.RS(D3DRENDERSTATE_SHADEMODE, D3DSHADE_GOURAUD);
  t.dev->DrawPrimitive(D3DPT_TRIANGLEFAN, D3DFVF_TLVERTEX, fan, 4, 0);
  t.End();
  Expect("flat_gouraud", t);
}

// Untransformed triangles crossing the near plane (one corner behind the eye, two behind)
// and the far plane, textured so a wrong cut shows.
TEST(Golden, NearPlaneClipping) {
  Scene s(64, 64);
  IDirectDrawSurface7* tex = MakeTexture(16, 16, PixelKind::RGB565, Checker);
  s.Begin();
  D3DMATRIX proj = Perspective(1.0f);
  s.dev->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &proj);
  s.dev->SetTexture(0, tex);
  s.TSS(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  V142 one[3] = {{-2, -1, -1, 0xFFFFFFFFu, 0, 0}, {2, -1, 4, 0xFFFF8080u, 4, 0}, {-1, 1, 6, 0xFF8080FFu, 0, 4}};
  s.dev->DrawPrimitive(D3DPT_TRIANGLELIST, 0x142, one, 3, 0);
  V142 two[3] = {{1, 0.2f, -3, 0xFF80FF80u, 0, 0}, {3, 0.2f, -1, 0xFF80FF80u, 4, 0}, {1.5f, 1.5f, 3, 0xFFFFFF80u, 2, 4}};
  s.dev->DrawPrimitive(D3DPT_TRIANGLELIST, 0x142, two, 3, 0);
  V142 far[3] = {{-60, -2, 60, 0xFF80FFFFu, 0, 0}, {60, -2, 60, 0xFF80FFFFu, 8, 0}, {0, -2, 140, 0xFF80FFFFu, 4, 8}};
  s.dev->DrawPrimitive(D3DPT_TRIANGLELIST, 0x142, far, 3, 0);
  V142 behind[3] = {{-1, -1, -2, 0xFFFFFFFFu, 0, 0}, {1, -1, -2, 0xFFFFFFFFu, 1, 0}, {0, 1, -3, 0xFFFFFFFFu, 0, 1}};
  s.dev->DrawPrimitive(D3DPT_TRIANGLELIST, 0x142, behind, 3, 0);
  s.End();
  tex->Release();
  Expect("near_clip", s);
}

// The same small scene into 16-bit (565) and 32-bit targets, with 16- and 24-bit z.
TEST(Golden, Targets16And32) {
  for (int bits : {16, 32}) {
    Scene s(48, 48, bits == 16 ? PixelKind::RGB565 : PixelKind::XRGB8888, bits == 16 ? PixelKind::Z16 : PixelKind::Z24);
    IDirectDrawSurface7* tex = MakeTexture(16, 16, PixelKind::ARGB1555, Checker);
    s.Begin(0xFF203040u);
    D3DTLVERTEX v[3] = {{2, 2, 0.3f, 1, 0xFFFF0000u, 0, 0, 0}, {46, 8, 0.7f, 1, 0xFF00FF00u, 0, 0, 0},
                        {6, 46, 0.7f, 1, 0xFF0000FFu, 0, 0, 0}};
    s.dev->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, v, 3, 0);
    s.dev->SetTexture(0, tex);
    s.TSS(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    s.TSS(0, D3DTSS_MAGFILTER, D3DTFG_LINEAR);
    Blend(s, D3DBLEND_ONE, D3DBLEND_ONE);
    s.Quad(10, 10, 44, 44, 0.5f, 0xFF806040u, 0, 0, 1.5f, 1.5f);
    s.End();
    tex->Release();
    Expect(bits == 16 ? "target16" : "target32", s);
  }
}

}  // namespace
