// The pixel stage: a span of up to 64 pixels of one row goes through a fixed series of
// short loops (depth test, texture coordinates, samples, stage combiner, specular, alpha
// test, fog, blend, write), each over the whole span, with the state decisions taken
// outside the loops. Colours are 8-bit integers; depth is 0.32 fixed point.
#include <algorithm>
#include <cstring>

#include "platform/base/log.h"
#include "platform/d3d/soft_pixel.h"

namespace platform::d3d::soft {
namespace {

// Longest span the stage takes in one call. Each per-pixel array has this fixed size and n is not
// checked against it, so a caller must split a row into pieces of at most N pixels.
constexpr int N = kTileSize;

// Working state of one span, filled step by step by ShadeSpan. Entries from n on are never set. A
// pixel dropped by a test is still computed by the later loops, which keeps them free of branches;
// only the colour and depth writes look at live.
struct SPAN {
  s32 n;
  // 1 while the pixel is still to be written, else 0. The tests only ever clear it, so their
  // results add up whatever dropped the pixel first.
  u32 live[N];
  u32 zs[N];     // value to store in the z-buffer
  u32 zfog[N];   // unbiased 0.32 depth for table fog
  float q[N];    // 1 / interpolated rhw
  float u[kMaxStages][N], v[kMaxStages][N];
  bool haveCoords[kMaxStages];
  s32 d[4][N];   // diffuse r g b a
  s32 s[4][N];   // specular r g b, fog factor
  s32 c[4][N];   // current r g b a
  s32 t[4][N];   // texture of the stage being combined
  s32 tmp[6][N]; // argument scratch
  s32 res[4][N];
};

// A plane is three floats: the value at (ox, oy), the step per x and the step per y. With {10,
// 0.5, 2}, x0 - ox = 2 and y - oy = 1 the base is 10 + 1 + 2 = 13 and the outputs are 13, 13.5,
// 14. Each pixel is multiplied out from the base rather than summed, so rounding errors do not
// build up, and the vector loops do the same arithmetic to get equal pixels.
inline void EvalPlane(const float* pl, const PRIM& p, s32 y, s32 x0, s32 n, float* out) {
  const float base = pl[0] + pl[1] * static_cast<float>(x0 - p.ox) + pl[2] * static_cast<float>(y - p.oy);
  const float dx = pl[1];
  for (s32 i = 0; i < n; ++i) out[i] = base + dx * static_cast<float>(i);
}

// A colour plane rounded and clamped to 0..255 (NaN gives 0); q: the per-pixel 1 / rhw the
// plane is divided by (perspective), or null.
inline void EvalColourPlane(const float* pl, const PRIM& p, s32 y, s32 x0, s32 n, const float* q, s32* out) {
  const float base = pl[0] + pl[1] * static_cast<float>(x0 - p.ox) + pl[2] * static_cast<float>(y - p.oy);
  const float dx = pl[1];
  for (s32 i = 0; i < n; ++i) {
    float v = base + dx * static_cast<float>(i);
    if (q) v *= q[i];
    v += 0.5f;
    // The clamp must come before the cast, since converting an out-of-range float to an integer is
    // undefined. The comparison with 0 comes first because it is false for NaN. With the 0.5 added
    // above, truncation rounds: 127.4 gives 127 and 127.5 gives 128.
    v = v > 0.0f ? (v < 255.0f ? v : 255.0f) : 0.0f;
    out[i] = static_cast<s32>(v);
  }
}

// The comparison is a template argument, so each instance of the loop has its function fixed and
// the switch in DepthTest runs once per span, not once per pixel.
template <u8 F>
inline void DepthTestLoop(const u32* zs, const u8* zrow, u32 bytes, s32 n, u32* live) {
  for (s32 i = 0; i < n; ++i) {
    const u32 old = ReadDepth(zrow, bytes, i);
    live[i] &= Compare(F, zs[i], old) ? 1u : 0u;
  }
}

// Clears live where the new depth fails against the stored one. It compares s.zs, which must
// already be biased and shifted to the buffer's precision, and it writes nothing to the buffer.
void DepthTest(const RASTER_STATE& rs, const u8* zrow, u32 bytes, SPAN& s) {
  switch (rs.zFunc) {
    case D3DCMP_LESSEQUAL: DepthTestLoop<D3DCMP_LESSEQUAL>(s.zs, zrow, bytes, s.n, s.live); break;
    case D3DCMP_LESS: DepthTestLoop<D3DCMP_LESS>(s.zs, zrow, bytes, s.n, s.live); break;
    case D3DCMP_GREATEREQUAL: DepthTestLoop<D3DCMP_GREATEREQUAL>(s.zs, zrow, bytes, s.n, s.live); break;
    case D3DCMP_GREATER: DepthTestLoop<D3DCMP_GREATER>(s.zs, zrow, bytes, s.n, s.live); break;
    case D3DCMP_EQUAL: DepthTestLoop<D3DCMP_EQUAL>(s.zs, zrow, bytes, s.n, s.live); break;
    case D3DCMP_NOTEQUAL: DepthTestLoop<D3DCMP_NOTEQUAL>(s.zs, zrow, bytes, s.n, s.live); break;
    case D3DCMP_NEVER: std::fill(s.live, s.live + s.n, 0u); break;
    default: break;  // ALWAYS
  }
}

// ---- texture sampling ---------------------------------------------------------------------

void SampleStage(const RASTER_STATE& rs, const STAGE& st, const float* planes, SPAN& s) {
  const int set = st.coordSet;
  const float* u = s.u[set];
  const float* v = s.v[set];
  u32 texel[N];
  if (!st.tex) {
    // No texture bound: the texture argument is the diffuse colour, alpha included.
    for (int ch = 0; ch < 4; ++ch) std::memcpy(s.t[ch], s.d[ch], sizeof(s32) * s.n);
    return;
  }
  {
    const TEX_CACHE& tc = *st.tex;
    const s32 nlev = static_cast<s32>(tc.levels.size());
    const TEX_LEVEL& L0 = tc.levels[0];
    // Gradients of the rhw plane and of the u and v planes. They stay 0 where the primitive lacks
    // this coordinate set; the footprint is then 0 and the pixel counts as magnified.
    float Ux = 0, Uy = 0, Vx = 0, Vy = 0, Wx = 0, Wy = 0;
    if (st.needLod && s.haveCoords[set]) {
      const float* pw = planes + 3 * rs.planeW;
      const float* pu = planes + 3 * (rs.planeUV + 2 * set);
      const float* pv = pu + 3;
      Wx = pw[1];
      Wy = pw[2];
      Ux = pu[1];
      Uy = pu[2];
      Vx = pv[1];
      Vy = pv[2];
    }
    const float w0 = static_cast<float>(L0.w), h0 = static_cast<float>(L0.h);
    for (s32 i = 0; i < s.n; ++i) {
      const float uu = u[i], vv = v[i];
      int level = 0;
      bool linear = st.magLinear;
      if (st.needLod) {
        const float q = s.q[i];
        // The planes hold u * rhw and rhw, so the quotient rule gives du/dx = (Ux - u * Wx) / rhw,
        // and q is that 1 / rhw. Scaling by the size of level 0 turns it into texels per pixel.
        const float dux = (Ux - uu * Wx) * q * w0, duy = (Uy - uu * Wy) * q * w0;
        const float dvx = (Vx - vv * Wx) * q * h0, dvy = (Vy - vv * Wy) * q * h0;
        // The squared length of the longer of the two screen-axis footprints. Keeping it squared
        // avoids a root, so lodScale acts on the squared value too. A NaN fails the test below and
        // leaves the pixel at level 0 with the magnifying filter.
        const float r2 = std::max(dux * dux + dvx * dvx, duy * duy + dvy * dvy) * st.lodScale;
        if (r2 > 1.0f) {
          linear = st.minLinear;
          if (st.mips) {
            // Picks the nearest level from the float's exponent: half the exponent of 2 * r2 is
            // log2 of the footprint rounded to nearest. For 4 texels per pixel r2 = 16, twice =
            // 32, e = 5 and the level is 2; r2 = 7 gives 14, e = 3 and level 1. As r2 is above 1,
            // e is at least 1 and the level cannot be negative; an infinite r2 is caught by the
            // cap at the last level.
            const float twice = r2 * 2.0f;
            u32 bits;
            std::memcpy(&bits, &twice, 4);
            s32 e = static_cast<s32>((bits >> 23) & 255) - 127;
            level = std::min(e >> 1, nlev - 1);
          }
        }
        // maxLevel is the lowest level index allowed, so it applies to magnified pixels as well.
        // It is itself capped at the last level, because std::clamp needs its lower bound not to
        // exceed the upper.
        if (st.mips) level = std::clamp(level, std::min(st.maxLevel, nlev - 1), nlev - 1);
      } else if (st.mips) {
        level = std::min(st.maxLevel, nlev - 1);
      }
      bool keyed = false;
      texel[i] = SampleLevel(tc.levels[level], Address(uu, st.addrU), Address(vv, st.addrV), st, linear, &keyed);
      // A texel matching the colour key drops the pixel for good, whatever later stages make of
      // its colour. This is one reason why depth is written only at the end of ShadeSpan.
      if (keyed && st.colourKey) s.live[i] = 0;
    }
  }
  for (s32 i = 0; i < s.n; ++i) {
    const u32 x = texel[i];
    s.t[0][i] = static_cast<s32>((x >> 16) & 255);
    s.t[1][i] = static_cast<s32>((x >> 8) & 255);
    s.t[2][i] = static_cast<s32>(x & 255);
    s.t[3][i] = static_cast<s32>(x >> 24);
  }
}

// ---- stage combiner -----------------------------------------------------------------------

// Channel ch (0 r, 1 g, 2 b, 3 a) of an argument, with its modifiers.
const s32* Arg(const RASTER_STATE& rs, u8 arg, int ch, SPAN& s, s32* scratch) {
  const int sel = arg & D3DTA_SELECTMASK;
  // Replicating alpha reads channel 3 for each colour channel, so the result is the same for r, g
  // and b.
  const int src = (arg & D3DTA_ALPHAREPLICATE) ? 3 : ch;
  const s32* base;
  switch (sel) {
    case D3DTA_DIFFUSE: base = s.d[src]; break;
    case D3DTA_CURRENT: base = s.c[src]; break;
    case D3DTA_TEXTURE: base = s.t[src]; break;
    case D3DTA_SPECULAR:
      // Slot 3 of the specular array carries the fog factor, not an alpha, so specular alpha is
      // given as 255.
      if (src == 3) {
        std::fill(scratch, scratch + s.n, 255);
        base = scratch;
      } else {
        base = s.s[src];
      }
      break;
    default: {  // TFACTOR
      // The factor is packed 0xAARRGGBB: r, g, b and a take shifts of 16, 8, 0 and 24.
      const s32 shift = src == 3 ? 24 : 16 - 8 * src;
      std::fill(scratch, scratch + s.n, static_cast<s32>((rs.tfactor >> shift) & 255));
      base = scratch;
      break;
    }
  }
  if (arg & D3DTA_COMPLEMENT) {
    // The inverse goes to scratch because base may point at the span's own colours, which other
    // channels and stages still read. Where base already is scratch, inverting in place is
    // harmless.
    for (s32 i = 0; i < s.n; ++i) scratch[i] = 255 - base[i];
    return scratch;
  }
  return base;
}

// Combines one channel of two arguments in 0..255 into out, which must not overlap them.
// blendAlpha is read only by the four BLEND operations and may be null for the rest. For 200 and
// 100, ADDSIGNED gives 172 and ADDSMOOTH 200 + 100 - 78 = 222.
void Op(u8 op, const s32* a, const s32* b, const s32* blendAlpha, s32 n, s32* out) {
  switch (op) {
    case D3DTOP_SELECTARG2:
      std::memcpy(out, b, sizeof(s32) * n);
      break;
    case D3DTOP_MODULATE:
      for (s32 i = 0; i < n; ++i) out[i] = Div255(a[i] * b[i]);
      break;
    case D3DTOP_MODULATE2X:
      for (s32 i = 0; i < n; ++i) out[i] = std::min(255, Div255(2 * a[i] * b[i]));
      break;
    case D3DTOP_MODULATE4X:
      for (s32 i = 0; i < n; ++i) out[i] = std::min(255, Div255(4 * a[i] * b[i]));
      break;
    case D3DTOP_ADD:
      for (s32 i = 0; i < n; ++i) out[i] = std::min(255, a[i] + b[i]);
      break;
    case D3DTOP_ADDSIGNED:
      for (s32 i = 0; i < n; ++i) out[i] = Sat(a[i] + b[i] - 128);
      break;
    case D3DTOP_ADDSIGNED2X:
      for (s32 i = 0; i < n; ++i) out[i] = Sat(2 * (a[i] + b[i] - 128));
      break;
    case D3DTOP_SUBTRACT:
      for (s32 i = 0; i < n; ++i) out[i] = std::max(0, a[i] - b[i]);
      break;
    case D3DTOP_ADDSMOOTH:
      for (s32 i = 0; i < n; ++i) out[i] = Sat(a[i] + b[i] - Div255(a[i] * b[i]));
      break;
    case D3DTOP_BLENDDIFFUSEALPHA:
    case D3DTOP_BLENDTEXTUREALPHA:
    case D3DTOP_BLENDFACTORALPHA:
    case D3DTOP_BLENDCURRENTALPHA:
      for (s32 i = 0; i < n; ++i) out[i] = Div255(a[i] * blendAlpha[i] + b[i] * (255 - blendAlpha[i]));
      break;
    default:  // SELECTARG1 and the operations the device does not offer
      std::memcpy(out, a, sizeof(s32) * n);
      break;
  }
}

// Returns the weight of the first argument for the BLEND operations, pointing into the span where
// it can and at scratch only for the constant factor; null for operations that Op runs without a
// weight.
const s32* BlendAlphaOf(const RASTER_STATE& rs, u8 op, SPAN& s, s32* scratch) {
  switch (op) {
    case D3DTOP_BLENDDIFFUSEALPHA: return s.d[3];
    case D3DTOP_BLENDTEXTUREALPHA: return s.t[3];
    case D3DTOP_BLENDCURRENTALPHA: return s.c[3];
    case D3DTOP_BLENDFACTORALPHA:
      std::fill(scratch, scratch + s.n, static_cast<s32>(rs.tfactor >> 24));
      return scratch;
    default: return nullptr;
  }
}

// Results are collected in res and copied to the current colour only at the end: a channel may
// read another one of the current colour (replicated alpha does), and must see the value from
// before this stage. The two arguments and the weight each get their own scratch, as all three can
// need one at once.
void CombineStage(const RASTER_STATE& rs, const STAGE& st, SPAN& s) {
  const s32 n = s.n;
  for (int ch = 0; ch < 3; ++ch) {
    const s32* a = Arg(rs, st.colorArg1, ch, s, s.tmp[0]);
    const s32* b = Arg(rs, st.colorArg2, ch, s, s.tmp[1]);
    Op(st.colorOp, a, b, BlendAlphaOf(rs, st.colorOp, s, s.tmp[2]), n, s.res[ch]);
  }
  // A disabled alpha operation passes the current alpha through unchanged.
  if (st.alphaOp != D3DTOP_DISABLE) {
    const s32* a = Arg(rs, st.alphaArg1, 3, s, s.tmp[0]);
    const s32* b = Arg(rs, st.alphaArg2, 3, s, s.tmp[1]);
    Op(st.alphaOp, a, b, BlendAlphaOf(rs, st.alphaOp, s, s.tmp[2]), n, s.res[3]);
  } else {
    std::memcpy(s.res[3], s.c[3], sizeof(s32) * n);
  }
  for (int ch = 0; ch < 4; ++ch) std::memcpy(s.c[ch], s.res[ch], sizeof(s32) * n);
}

// ---- blending and writing ----------------------------------------------------------------

void BlendFactor(u8 f, bool source, SPAN& s, const s32 dst[4][N], s32 out[4][N]) {
  const s32 n = s.n;
  // The source is the current colour, so both factor sets must be computed before ShadeSpan
  // overwrites it with the blended result.
  const s32(&src)[4][N] = s.c;
  for (int ch = 0; ch < 4; ++ch) {
    s32* o = out[ch];
    switch (f) {
      case D3DBLEND_ZERO: std::fill(o, o + n, 0); break;
      case D3DBLEND_ONE: std::fill(o, o + n, 255); break;
      case D3DBLEND_SRCCOLOR: std::memcpy(o, src[ch], sizeof(s32) * n); break;
      case D3DBLEND_INVSRCCOLOR: for (s32 i = 0; i < n; ++i) o[i] = 255 - src[ch][i]; break;
      case D3DBLEND_SRCALPHA: std::memcpy(o, src[3], sizeof(s32) * n); break;
      case D3DBLEND_INVSRCALPHA: for (s32 i = 0; i < n; ++i) o[i] = 255 - src[3][i]; break;
      case D3DBLEND_DESTALPHA: std::memcpy(o, dst[3], sizeof(s32) * n); break;
      case D3DBLEND_INVDESTALPHA: for (s32 i = 0; i < n; ++i) o[i] = 255 - dst[3][i]; break;
      case D3DBLEND_DESTCOLOR: std::memcpy(o, dst[ch], sizeof(s32) * n); break;
      case D3DBLEND_INVDESTCOLOR: for (s32 i = 0; i < n; ++i) o[i] = 255 - dst[ch][i]; break;
      case D3DBLEND_SRCALPHASAT:
        // Saturated alpha: the colour factor is limited to the room left in the target's alpha,
        // while the alpha channel itself uses 255.
        for (s32 i = 0; i < n; ++i) o[i] = ch == 3 ? 255 : std::min(src[3][i], 255 - dst[3][i]);
        break;
      case D3DBLEND_BOTHSRCALPHA:  // source: alpha; destination: inverse alpha
        for (s32 i = 0; i < n; ++i) o[i] = source ? src[3][i] : 255 - src[3][i];
        break;
      case D3DBLEND_BOTHINVSRCALPHA:
        for (s32 i = 0; i < n; ++i) o[i] = source ? 255 - src[3][i] : src[3][i];
        break;
      default: std::fill(o, o + n, source ? 255 : 0); break;  // see BuildState: value 0
    }
  }
}

// Unpacks the target's pixels to 0..255 channels, dropped pixels included. Formats without alpha
// read as opaque, so the destination-alpha factors see 255.
void ReadTarget(const TARGET& t, const u8* row, s32 n, s32 dst[4][N]) {
  const ddraw::FormatInfo& f = *t.colourFormat;
  switch (f.kind) {
    case ddraw::PixelKind::RGB565:
      for (s32 i = 0; i < n; ++i) {
        u16 p;
        std::memcpy(&p, row + 2 * i, 2);
        const s32 r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
        // The top bits are repeated below to fill the byte, so 31 becomes 255 and 16 becomes 128 +
        // 4 = 132. WriteTarget's shift by 3 takes 132 back to 16, so a pixel read and written
        // unchanged keeps its value.
        dst[0][i] = (r << 3) | (r >> 2);
        dst[1][i] = (g << 2) | (g >> 4);
        dst[2][i] = (b << 3) | (b >> 2);
        dst[3][i] = 255;
      }
      break;
    case ddraw::PixelKind::XRGB8888:
    case ddraw::PixelKind::ARGB8888: {
      const bool alpha = f.kind == ddraw::PixelKind::ARGB8888;
      for (s32 i = 0; i < n; ++i) {
        u32 p;
        std::memcpy(&p, row + 4 * i, 4);
        dst[0][i] = static_cast<s32>((p >> 16) & 255);
        dst[1][i] = static_cast<s32>((p >> 8) & 255);
        dst[2][i] = static_cast<s32>(p & 255);
        dst[3][i] = alpha ? static_cast<s32>(p >> 24) : 255;
      }
      break;
    }
    default:
      for (s32 i = 0; i < n; ++i) {
        const u32 p = ddraw::UnpackARGB(ddraw::ReadRaw(row + f.bytes * i, f.bytes), f);
        dst[0][i] = static_cast<s32>((p >> 16) & 255);
        dst[1][i] = static_cast<s32>((p >> 8) & 255);
        dst[2][i] = static_cast<s32>(p & 255);
        dst[3][i] = static_cast<s32>(p >> 24);
      }
      break;
  }
}

// Stores the current colour of live pixels only; the others keep their bytes in the target.
// Channels must already be in 0..255, since they are packed without masking.
void WriteTarget(const TARGET& t, u8* row, const SPAN& s) {
  const ddraw::FormatInfo& f = *t.colourFormat;
  const s32 n = s.n;
  switch (f.kind) {
    case ddraw::PixelKind::RGB565:
      for (s32 i = 0; i < n; ++i) {
        if (!s.live[i]) continue;
        const u16 p = static_cast<u16>(((s.c[0][i] >> 3) << 11) | ((s.c[1][i] >> 2) << 5) | (s.c[2][i] >> 3));
        std::memcpy(row + 2 * i, &p, 2);
      }
      break;
    case ddraw::PixelKind::XRGB8888:
    case ddraw::PixelKind::ARGB8888:
      for (s32 i = 0; i < n; ++i) {
        if (!s.live[i]) continue;
        const u32 p = (static_cast<u32>(s.c[3][i]) << 24) | (static_cast<u32>(s.c[0][i]) << 16) |
                      (static_cast<u32>(s.c[1][i]) << 8) | static_cast<u32>(s.c[2][i]);
        std::memcpy(row + 4 * i, &p, 4);
      }
      break;
    default:
      for (s32 i = 0; i < n; ++i) {
        if (!s.live[i]) continue;
        const u32 argb = (static_cast<u32>(s.c[3][i]) << 24) | (static_cast<u32>(s.c[0][i]) << 16) |
                         (static_cast<u32>(s.c[1][i]) << 8) | static_cast<u32>(s.c[2][i]);
        ddraw::WriteRaw(row + f.bytes * i, f.bytes, ddraw::PackARGB(argb, f));
      }
      break;
  }
}

}  // namespace

// Shades pixels x0 .. x0 + n - 1 of row y, which must lie inside the target. Depth is tested
// first, to skip hidden spans cheaply, but stored last, as the colour key and the alpha test can
// still drop pixels.
void ShadeSpan(const FRAME& f, const PRIM& p, s32 y, s32 x0, s32 n) {
  const RASTER_STATE& rs = f.states[p.state];
  if (rs.fastSpan) {
    rs.fastSpan(f, p, y, x0, n);
    return;
  }
  const TARGET& t = f.target;
  const float* planes = f.planes.data() + p.planes;
  SPAN s;
  s.n = n;
  for (s32 i = 0; i < n; ++i) s.live[i] = 1;

  // Depth.
  u8* zrow = nullptr;
  const bool needZ = (rs.zTest || rs.zWrite) && t.depthBytes;
  if (needZ || rs.fog == RASTER_STATE::FogTable) {
    double zb = p.z0 + p.zx * static_cast<double>(x0 - p.ox) + p.zy * static_cast<double>(y - p.oy);
    // The limit of 4 keeps the fixed-point sums far inside 64 bits: 4 * 2^32 is 2^34, and 64 steps
    // of that size stay near 2^40.
    zb = zb == zb ? std::clamp(zb, -4.0, 4.0) : 4.0;  // NaN: behind everything
    const double zx = p.zx == p.zx ? std::clamp(p.zx, -4.0, 4.0) : 4.0;
    s64 z = static_cast<s64>(zb * 4294967296.0);
    const s64 dz = static_cast<s64>(zx * 4294967296.0);
    const s64 bias = rs.zBias;
    for (s32 i = 0; i < n; ++i, z += dz) {
      // The clamp works on a copy while z steps on unclamped, so a span entering the depth range
      // part way gets the right values there: from -0.25 in steps of 0.25 the pixels get 0, 0,
      // 0.25.
      const s64 zc = std::clamp<s64>(z, 0, 0xFFFFFFFFll);
      s.zfog[i] = static_cast<u32>(zc);
      // The bias is taken off before the shift, at full 0.32 precision, and stops at 0 instead of
      // wrapping round to the far end. With a shift of 8, 0x80000000 is stored as 0x800000.
      s.zs[i] = static_cast<u32>(std::max<s64>(0, zc - bias)) >> t.depthShift;
    }
    if (needZ) {
      zrow = t.depth + static_cast<size_t>(y) * t.depthPitch + static_cast<size_t>(x0) * t.depthBytes;
      const u32 bytes = t.depthShift == 8 ? 3 : t.depthBytes;
      if (rs.zTest) DepthTest(rs, zrow, bytes, s);
      bool any = false;
      for (s32 i = 0; i < n; ++i) any |= s.live[i] != 0;
      // Nothing has been written yet, so a fully hidden span can simply stop here.
      if (!any) return;
    }
  }

  // Texture coordinates.
  for (int k = 0; k < kMaxStages; ++k) s.haveCoords[k] = k < rs.coordSets;
  // Must precede the coordinates and the vertex colours, which are both multiplied by q to undo
  // the perspective.
  if (rs.coordSets || p.perspColour) {
    EvalPlane(planes + 3 * rs.planeW, p, y, x0, n, s.q);
    for (s32 i = 0; i < n; ++i) s.q[i] = 1.0f / s.q[i];
  }
  if (rs.coordSets) {
    for (int k = 0; k < rs.coordSets; ++k) {
      const float* pu = planes + 3 * (rs.planeUV + 2 * k);
      EvalPlane(pu, p, y, x0, n, s.u[k]);
      EvalPlane(pu + 3, p, y, x0, n, s.v[k]);
      for (s32 i = 0; i < n; ++i) {
        s.u[k][i] *= s.q[i];
        s.v[k][i] *= s.q[i];
      }
    }
  }
  // A stage naming a set the primitive does not carry samples at coordinate 0, 0.
  for (int k = rs.coordSets; k < kMaxStages; ++k) {
    std::fill(s.u[k], s.u[k] + n, 0.0f);
    std::fill(s.v[k], s.v[k] + n, 0.0f);
  }
  if (rs.coordSets == 0 && !p.perspColour) std::fill(s.q, s.q + n, 1.0f);

  // Vertex colours.
  const float* cq = p.perspColour ? s.q : nullptr;
  for (int ch = 0; ch < 4; ++ch) EvalColourPlane(planes + 3 * (rs.planeColour + ch), p, y, x0, n, cq, s.d[ch]);
  if (rs.specular) {
    for (int ch = 0; ch < 3; ++ch) EvalColourPlane(planes + 3 * (rs.planeSpec + ch), p, y, x0, n, cq, s.s[ch]);
  } else {
    // Zeroed even when no highlight is added, because a stage may still take the specular colour
    // as an argument.
    for (int ch = 0; ch < 3; ++ch) std::fill(s.s[ch], s.s[ch] + n, 0);
  }
  if (rs.fog == RASTER_STATE::FogVertex) EvalColourPlane(planes + 3 * rs.planeFog, p, y, x0, n, cq, s.s[3]);

  // Stages.
  for (int ch = 0; ch < 4; ++ch) std::memcpy(s.c[ch], s.d[ch], sizeof(s32) * n);
  for (int k = 0; k < rs.stages; ++k) {
    const STAGE& st = rs.st[k];
    if (st.sample) SampleStage(rs, st, planes, s);
    CombineStage(rs, st, s);
  }
  // The highlight is added after the last stage, so textures do not darken it; alpha is left alone
  // for the test that follows.
  if (rs.specular)
    for (int ch = 0; ch < 3; ++ch)
      for (s32 i = 0; i < n; ++i) s.c[ch][i] = std::min(255, s.c[ch][i] + s.s[ch][i]);

  if (rs.alphaTest)
    for (s32 i = 0; i < n; ++i) s.live[i] &= Compare(rs.alphaFunc, static_cast<u32>(s.c[3][i]), rs.alphaRef) ? 1u : 0u;

  // Fog: factor 255 keeps the colour, 0 gives the fog colour.
  if (rs.fog != RASTER_STATE::FogNone) {
    const s32* fog = s.s[3];
    s32 lut[N];
    if (rs.fog == RASTER_STATE::FogTable) {
      const u8* table = f.fogLuts[rs.fogLut].data();
      // The top kFogLutBits bits of the unbiased depth index the table, so a depth bias does not
      // change the fog.
      for (s32 i = 0; i < n; ++i) lut[i] = table[s.zfog[i] >> (32 - kFogLutBits)];
      fog = lut;
    }
    const s32 fc[3] = {static_cast<s32>((rs.fogColor >> 16) & 255), static_cast<s32>((rs.fogColor >> 8) & 255),
                       static_cast<s32>(rs.fogColor & 255)};
    // With colour 200, fog colour 100 and factor 51 the result is (200 * 51 + 100 * 204) / 255 =
    // 120. Alpha is not fogged, so blending still uses the combiner's alpha.
    for (int ch = 0; ch < 3; ++ch)
      for (s32 i = 0; i < n; ++i) s.c[ch][i] = Div255(s.c[ch][i] * fog[i] + fc[ch] * (255 - fog[i]));
  }

  u8* crow = t.colour + static_cast<size_t>(y) * t.colourPitch + static_cast<size_t>(x0) * t.colourFormat->bytes;
  if (rs.blend) {
    s32 dst[4][N], fs[4][N], fd[4][N];
    // The target is read before the factors, which may depend on it. With source alpha 128 and the
    // usual alpha blend, 200 over 100 gives (200 * 128 + 100 * 127) / 255, about 150.
    ReadTarget(t, crow, n, dst);
    BlendFactor(rs.srcBlend, true, s, dst, fs);
    BlendFactor(rs.dstBlend, false, s, dst, fd);
    for (int ch = 0; ch < 4; ++ch)
      for (s32 i = 0; i < n; ++i) s.c[ch][i] = std::min(255, Div255(s.c[ch][i] * fs[ch][i] + dst[ch][i] * fd[ch][i]));
  }
  WriteTarget(t, crow, s);

  // zrow is set only when there is a depth surface to use. Live is final by now, so pixels dropped
  // by any test leave the stored depth as it was.
  if (rs.zWrite && zrow) {
    if (t.depthBytes == 2) {
      for (s32 i = 0; i < n; ++i)
        if (s.live[i]) {
          const u16 w = static_cast<u16>(s.zs[i]);
          std::memcpy(zrow + 2 * i, &w, 2);
        }
    } else {
      for (s32 i = 0; i < n; ++i)
        if (s.live[i]) std::memcpy(zrow + 4 * i, &s.zs[i], 4);
    }
  }
}

}  // namespace platform::d3d::soft
