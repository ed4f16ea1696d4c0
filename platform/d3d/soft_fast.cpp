// Choice of the fused span loop for the states most of a frame is drawn with. The one-stage
// loop: one texture stage (mip-mapped or not, wrapped or clamped), modulated by or selecting against the
// diffuse colour, no specular, no alpha test, no colour key, opaque or additive (ONE, ONE)
// blending. The stages loop: up to three stages, colour keys, alpha test and most
// blends (StagesTake). Fog of either kind or none, a 565 or 32-bit target. The loops are in
// soft_span_kernel.h and soft_span_stages.h (SSE2 and AVX2 builds); they compute what the
// general loops (soft_shade.cpp, soft_pixel.h) compute, so the pixels are the same.
#include <atomic>

#include "platform/d3d/soft_device.h"

namespace platform::d3d::soft {
namespace {

std::atomic<int> g_path{static_cast<int>(SpanPath::Auto)};

int TargetOf(const TARGET& t) {
  switch (t.colourFormat->kind) {
    case ddraw::PixelKind::RGB565: return T565;
    case ddraw::PixelKind::XRGB8888: return TX888;
    case ddraw::PixelKind::ARGB8888: return TA888;
    default: return -1;
  }
}

}  // namespace

namespace {

bool IsDiffuse(u8 a) { return a == D3DTA_DIFFUSE || a == D3DTA_CURRENT; }

// Addressing the fused loops do: wrapping, and clamping (a border clamps as the general loop does).
bool AddressTaken(u8 mode) { return mode == D3DTADDRESS_WRAP || mode == D3DTADDRESS_CLAMP || mode == D3DTADDRESS_BORDER; }

// The one-stage loop's modes for rs (fastColour, fastAlpha), or false.
bool OneStageTakes(RASTER_STATE* rs) {
  if (rs->stages != 1 || rs->specular || rs->alphaTest) return false;
  const STAGE& st = rs->st[0];
  if (!st.sample || !st.tex || st.colourKey || st.coordSet >= rs->coordSets) return false;
  if (!st.tex->levels[0].pow2 || !AddressTaken(st.addrU) || !AddressTaken(st.addrV)) return false;
  if (st.colorOp == D3DTOP_MODULATE && ((st.colorArg1 == D3DTA_TEXTURE && IsDiffuse(st.colorArg2)) ||
                                        (st.colorArg2 == D3DTA_TEXTURE && IsDiffuse(st.colorArg1))))
    rs->fastColour = 0;
  else if (st.colorOp == D3DTOP_SELECTARG1 && st.colorArg1 == D3DTA_TEXTURE)
    rs->fastColour = 1;
  else
    return false;
  if (st.alphaOp == D3DTOP_MODULATE && ((st.alphaArg1 == D3DTA_TEXTURE && IsDiffuse(st.alphaArg2)) ||
                                        (st.alphaArg2 == D3DTA_TEXTURE && IsDiffuse(st.alphaArg1))))
    rs->fastAlpha = 0;
  else if (st.alphaOp == D3DTOP_SELECTARG1 && st.alphaArg1 == D3DTA_TEXTURE)
    rs->fastAlpha = 1;
  else if (st.alphaOp == D3DTOP_DISABLE || (st.alphaOp == D3DTOP_SELECTARG2 && IsDiffuse(st.alphaArg2)) ||
           (st.alphaOp == D3DTOP_SELECTARG1 && IsDiffuse(st.alphaArg1)))
    rs->fastAlpha = 2;
  else
    return false;
  return !rs->blend || (rs->srcBlend == D3DBLEND_ONE && (rs->dstBlend == D3DBLEND_ONE || rs->dstBlend == D3DBLEND_ZERO));
}

bool StageOpTaken(u8 op) {
  return op == D3DTOP_SELECTARG1 || op == D3DTOP_SELECTARG2 || op == D3DTOP_MODULATE || op == D3DTOP_MODULATE2X ||
         op == D3DTOP_MODULATE4X || op == D3DTOP_ADD;
}
bool StageArgTaken(u8 a) { return a == D3DTA_DIFFUSE || a == D3DTA_CURRENT || a == D3DTA_TEXTURE; }

bool FactorTaken(u8 f) { return f >= D3DBLEND_ZERO && f <= D3DBLEND_INVDESTCOLOR; }

// Whether s * fs + d * fd stays within 255 x 255 for every pixel (or a factor is ONE, which
// the loop adds exactly).
bool BlendTaken(const RASTER_STATE& rs) {
  if (!rs.blend) return true;
  const u8 s = rs.srcBlend, d = rs.dstBlend;
  if (!FactorTaken(s) || !FactorTaken(d)) return false;
  if (s == D3DBLEND_ONE || d == D3DBLEND_ONE || s == D3DBLEND_ZERO || d == D3DBLEND_ZERO) return true;
  auto pair = [&](u8 a, u8 b) { return (s == a && d == b) || (s == b && d == a); };
  return pair(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA) || pair(D3DBLEND_SRCCOLOR, D3DBLEND_INVSRCCOLOR) ||
         pair(D3DBLEND_DESTALPHA, D3DBLEND_INVDESTALPHA) || pair(D3DBLEND_DESTCOLOR, D3DBLEND_INVDESTCOLOR);
}

// The stages loop: up to three stages of the operations and arguments above, each with a
// wrapped or clamped power-of-two texture, mip-mapped or not (or none bound), no
// specular, alpha test of any function, the blends BlendTaken accepts.
bool StagesTake(const RASTER_STATE& rs) {
  if (rs.stages < 1 || rs.specular || !BlendTaken(rs)) return false;
  for (int k = 0; k < rs.stages; ++k) {
    const STAGE& st = rs.st[k];
    if (!StageOpTaken(st.colorOp) || !StageArgTaken(st.colorArg1) || !StageArgTaken(st.colorArg2)) return false;
    if (st.alphaOp != D3DTOP_DISABLE &&
        (!StageOpTaken(st.alphaOp) || !StageArgTaken(st.alphaArg1) || !StageArgTaken(st.alphaArg2)))
      return false;
    if (!st.sample || !st.tex) continue;
    if (st.coordSet >= rs.coordSets || !st.tex->levels[0].pow2) return false;
    if (!AddressTaken(st.addrU) || !AddressTaken(st.addrV)) return false;
  }
  return true;
}

}  // namespace

void ChooseFastPath(RASTER_STATE* rs, const TARGET& t) {
  rs->fast = false;
  rs->fastSpan = nullptr;
  rs->fastTriangle = nullptr;
  if (TargetOf(t) < 0) return;
  const bool one = OneStageTakes(rs);
  if (!one && !StagesTake(*rs)) return;
  rs->fast = true;
  const SpanPath path = static_cast<SpanPath>(g_path.load(std::memory_order_relaxed));
  if (path == SpanPath::General) return;
  const bool avx2 = (path == SpanPath::Avx2 || path == SpanPath::Auto) && HaveAvx2();
  FAST_LOOPS loops;
  if (one) {
    const bool add = rs->blend && rs->dstBlend == D3DBLEND_ONE;
    const STAGE& st = rs->st[0];
    loops = (avx2 ? &FastLoopsAvx2 : &FastLoopsSse2)(TargetOf(t), add, rs->fog, st.magLinear, st.needLod || st.mips);
  } else {
    loops = (avx2 ? &StagesLoopsAvx2 : &StagesLoopsSse2)(TargetOf(t), rs->fog);
  }
  rs->fastSpan = loops.span;
  rs->fastTriangle = loops.triangle;
}

void ForceSpanPath(SpanPath path) { g_path = static_cast<int>(path); }

bool HaveAvx2() {
  static const bool have = __builtin_cpu_supports("avx2");
  return have;
}

}  // namespace platform::d3d::soft
