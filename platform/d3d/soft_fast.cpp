// The fused span loop for the states most of a frame is drawn with: one wrapped texture
// stage without mip selection, modulated by or selecting against the diffuse colour, no
// specular, no alpha test, no colour key, fog of either kind or none, opaque or additive
// (ONE, ONE) blending, into a 565 or 32-bit target. Each pixel goes through every step at
// once, and pixels that fail the depth test cost only the test. The arithmetic is the one
// of the general loops (soft_shade.cpp, soft_pixel.h), so the pixels are the same.
#include <algorithm>
#include <cstring>

#include "platform/d3d/soft_pixel.h"

namespace platform::d3d::soft {
namespace {

enum TargetKind { T565, TX888, TA888 };

struct LINE {
  float base, dx;
  float At(s32 i) const { return base + dx * static_cast<float>(i); }
};

inline LINE Row(const float* pl, const PRIM& p, s32 y, s32 x0) {
  return LINE{pl[0] + pl[1] * static_cast<float>(x0 - p.ox) + pl[2] * static_cast<float>(y - p.oy), pl[1]};
}

inline s32 Colour(const LINE& l, s32 i) {
  float v = l.At(i) + 0.5f;
  v = v < 0.0f ? 0.0f : (v > 255.0f ? 255.0f : v);
  return static_cast<s32>(v);
}

template <int kTarget, bool kAdd, int kFog, bool kLinear>
void Span(const FRAME& f, const PRIM& p, s32 y, s32 x0, s32 n) {
  const RASTER_STATE& rs = f.states[p.state];
  const TARGET& t = f.target;
  const float* planes = f.planes.data() + p.planes;
  const STAGE& st = rs.st[0];
  const TEX_LEVEL& L = st.tex->levels[0];

  const bool needZ = (rs.zTest || rs.zWrite) && t.depthBytes;
  u8* zrow = needZ ? t.depth + static_cast<size_t>(y) * t.depthPitch + static_cast<size_t>(x0) * t.depthBytes : nullptr;
  const u32 zbytes = t.depthShift == 8 ? 3 : t.depthBytes;
  double zb = p.z0 + p.zx * static_cast<double>(x0 - p.ox) + p.zy * static_cast<double>(y - p.oy);
  zb = std::clamp(zb, -4.0, 4.0);
  s64 z = static_cast<s64>(zb * 4294967296.0);
  const s64 dz = static_cast<s64>(std::clamp(p.zx, -4.0, 4.0) * 4294967296.0);
  const s64 bias = rs.zBias;

  const LINE w = Row(planes + 3 * rs.planeW, p, y, x0);
  const LINE U = Row(planes + 3 * (rs.planeUV + 2 * st.coordSet), p, y, x0);
  const LINE V = Row(planes + 3 * (rs.planeUV + 2 * st.coordSet + 1), p, y, x0);
  const LINE cr = Row(planes + 3 * rs.planeColour, p, y, x0);
  const LINE cg = Row(planes + 3 * (rs.planeColour + 1), p, y, x0);
  const LINE cb = Row(planes + 3 * (rs.planeColour + 2), p, y, x0);
  const LINE ca = Row(planes + 3 * (rs.planeColour + 3), p, y, x0);
  LINE fogLine{0, 0};
  if (kFog == RASTER_STATE::FogVertex) fogLine = Row(planes + 3 * rs.planeFog, p, y, x0);
  const u8* fogLut = kFog == RASTER_STATE::FogTable ? f.fogLuts[rs.fogLut].data() : nullptr;
  const s32 fr = static_cast<s32>((rs.fogColor >> 16) & 255), fgc = static_cast<s32>((rs.fogColor >> 8) & 255),
            fb = static_cast<s32>(rs.fogColor & 255);
  u8* crow = t.colour + static_cast<size_t>(y) * t.colourPitch + static_cast<size_t>(x0) * (kTarget == T565 ? 2 : 4);
  const s32 wmask = L.w - 1, hmask = L.h - 1;
  const float tw = static_cast<float>(L.w), th = static_cast<float>(L.h);

  for (s32 i = 0; i < n; ++i, z += dz) {
    const s64 zc = std::clamp<s64>(z, 0, 0xFFFFFFFFll);
    const u32 zs = static_cast<u32>(std::max<s64>(0, zc - bias)) >> t.depthShift;
    if (needZ && rs.zTest) {
      const u32 old = ReadDepth(zrow, zbytes, i);
      if (!Compare(rs.zFunc, zs, old)) continue;
    }
    const float q = 1.0f / w.At(i);
    const float uu = Address(U.At(i) * q, D3DTADDRESS_WRAP), vv = Address(V.At(i) * q, D3DTADDRESS_WRAP);
    u32 texel;
    const float fu = uu * tw, fv = vv * th;
    if (kLinear) {
      const s32 su = static_cast<s32>(fu * 256.0f) - 128, sv = static_cast<s32>(fv * 256.0f) - 128;
      const s32 u0 = su >> 8, v0 = sv >> 8;
      const u32 au = static_cast<u32>(su & 255), av = static_cast<u32>(sv & 255);
      const s32 xa = u0 & wmask, xb = (u0 + 1) & wmask;
      const u32* r0 = L.texels + (v0 & hmask) * L.w;
      const u32* r1 = L.texels + ((v0 + 1) & hmask) * L.w;
      texel = Lerp2(Lerp2(r0[xa], r0[xb], au), Lerp2(r1[xa], r1[xb], au), av);
    } else {
      s32 pu = static_cast<s32>(fu), pv = static_cast<s32>(fv);
      if (pu >= L.w) pu = L.w - 1;
      if (pv >= L.h) pv = L.h - 1;
      texel = L.texels[pv * L.w + pu];
    }
    const s32 tr = static_cast<s32>((texel >> 16) & 255), tg = static_cast<s32>((texel >> 8) & 255),
              tb = static_cast<s32>(texel & 255), ta = static_cast<s32>(texel >> 24);
    const s32 dr = Colour(cr, i), dg = Colour(cg, i), db = Colour(cb, i), da = Colour(ca, i);
    s32 r, g, b, a;
    if (rs.fastColour == 0) {
      r = Div255(tr * dr);
      g = Div255(tg * dg);
      b = Div255(tb * db);
    } else {
      r = tr;
      g = tg;
      b = tb;
    }
    a = rs.fastAlpha == 0 ? Div255(ta * da) : rs.fastAlpha == 1 ? ta : da;
    if (kFog != RASTER_STATE::FogNone) {
      const s32 fo = kFog == RASTER_STATE::FogTable ? fogLut[static_cast<u32>(zc) >> (32 - kFogLutBits)] : Colour(fogLine, i);
      r = Div255(r * fo + fr * (255 - fo));
      g = Div255(g * fo + fgc * (255 - fo));
      b = Div255(b * fo + fb * (255 - fo));
    }
    u8* px = crow + (kTarget == T565 ? 2 : 4) * i;
    if (kTarget == T565) {
      u16 d;
      std::memcpy(&d, px, 2);
      if (kAdd) {
        const s32 er = (d >> 11) & 31, eg = (d >> 5) & 63, eb = d & 31;
        r = std::min(255, r + ((er << 3) | (er >> 2)));
        g = std::min(255, g + ((eg << 2) | (eg >> 4)));
        b = std::min(255, b + ((eb << 3) | (eb >> 2)));
      }
      d = static_cast<u16>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
      std::memcpy(px, &d, 2);
    } else {
      u32 d;
      if (kAdd) {
        std::memcpy(&d, px, 4);
        r = std::min(255, r + static_cast<s32>((d >> 16) & 255));
        g = std::min(255, g + static_cast<s32>((d >> 8) & 255));
        b = std::min(255, b + static_cast<s32>(d & 255));
        a = std::min(255, a + (kTarget == TA888 ? static_cast<s32>(d >> 24) : 255));
      }
      d = (static_cast<u32>(a) << 24) | (static_cast<u32>(r) << 16) | (static_cast<u32>(g) << 8) | static_cast<u32>(b);
      std::memcpy(px, &d, 4);
    }
    if (needZ && rs.zWrite) {
      if (t.depthBytes == 2) {
        const u16 h = static_cast<u16>(zs);
        std::memcpy(zrow + 2 * i, &h, 2);
      } else {
        std::memcpy(zrow + 4 * i, &zs, 4);
      }
    }
  }
}

using SpanFn = void (*)(const FRAME&, const PRIM&, s32, s32, s32);

template <int kTarget, bool kAdd, int kFog>
SpanFn PickFilter(bool linear) {
  return linear ? &Span<kTarget, kAdd, kFog, true> : &Span<kTarget, kAdd, kFog, false>;
}

template <int kTarget, bool kAdd>
SpanFn PickFog(int fog, bool linear) {
  switch (fog) {
    case RASTER_STATE::FogTable: return PickFilter<kTarget, kAdd, RASTER_STATE::FogTable>(linear);
    case RASTER_STATE::FogVertex: return PickFilter<kTarget, kAdd, RASTER_STATE::FogVertex>(linear);
    default: return PickFilter<kTarget, kAdd, RASTER_STATE::FogNone>(linear);
  }
}

template <int kTarget>
SpanFn PickBlend(bool add, int fog, bool linear) {
  return add ? PickFog<kTarget, true>(fog, linear) : PickFog<kTarget, false>(fog, linear);
}

int TargetOf(const TARGET& t) {
  switch (t.colourFormat->kind) {
    case ddraw::PixelKind::RGB565: return T565;
    case ddraw::PixelKind::XRGB8888: return TX888;
    case ddraw::PixelKind::ARGB8888: return TA888;
    default: return -1;
  }
}

}  // namespace

void ChooseFastPath(RASTER_STATE* rs, const TARGET& t) {
  rs->fast = false;
  if (rs->stages != 1 || rs->specular || rs->alphaTest || TargetOf(t) < 0) return;
  const STAGE& st = rs->st[0];
  if (!st.sample || !st.tex || st.needLod || st.mips || st.colourKey || st.coordSet >= rs->coordSets) return;
  if (!st.tex->levels[0].pow2 || st.addrU != D3DTADDRESS_WRAP || st.addrV != D3DTADDRESS_WRAP) return;
  auto isDiffuse = [](u8 a) { return a == D3DTA_DIFFUSE || a == D3DTA_CURRENT; };
  if (st.colorOp == D3DTOP_MODULATE && ((st.colorArg1 == D3DTA_TEXTURE && isDiffuse(st.colorArg2)) ||
                                        (st.colorArg2 == D3DTA_TEXTURE && isDiffuse(st.colorArg1))))
    rs->fastColour = 0;
  else if (st.colorOp == D3DTOP_SELECTARG1 && st.colorArg1 == D3DTA_TEXTURE)
    rs->fastColour = 1;
  else
    return;
  if (st.alphaOp == D3DTOP_MODULATE && ((st.alphaArg1 == D3DTA_TEXTURE && isDiffuse(st.alphaArg2)) ||
                                        (st.alphaArg2 == D3DTA_TEXTURE && isDiffuse(st.alphaArg1))))
    rs->fastAlpha = 0;
  else if (st.alphaOp == D3DTOP_SELECTARG1 && st.alphaArg1 == D3DTA_TEXTURE)
    rs->fastAlpha = 1;
  else if (st.alphaOp == D3DTOP_DISABLE || (st.alphaOp == D3DTOP_SELECTARG2 && isDiffuse(st.alphaArg2)) ||
           (st.alphaOp == D3DTOP_SELECTARG1 && isDiffuse(st.alphaArg1)))
    rs->fastAlpha = 2;
  else
    return;
  if (rs->blend && !(rs->srcBlend == D3DBLEND_ONE && (rs->dstBlend == D3DBLEND_ONE || rs->dstBlend == D3DBLEND_ZERO)))
    return;
  rs->fast = true;
}

void ShadeSpanFast(const FRAME& f, const PRIM& p, s32 y, s32 x0, s32 n) {
  const RASTER_STATE& rs = f.states[p.state];
  const bool add = rs.blend && rs.dstBlend == D3DBLEND_ONE;
  const bool linear = rs.st[0].magLinear;
  SpanFn fn;
  switch (TargetOf(f.target)) {
    case T565: fn = PickBlend<T565>(add, rs.fog, linear); break;
    case TX888: fn = PickBlend<TX888>(add, rs.fog, linear); break;
    default: fn = PickBlend<TA888>(add, rs.fog, linear); break;
  }
  fn(f, p, y, x0, n);
}

}  // namespace platform::d3d::soft
