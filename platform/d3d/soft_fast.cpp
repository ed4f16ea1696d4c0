// Choice of the fused span loop for the states most of a frame is drawn with: one wrapped
// texture stage without mip selection, modulated by or selecting against the diffuse
// colour, no specular, no alpha test, no colour key, fog of either kind or none, opaque or
// additive (ONE, ONE) blending, into a 565 or 32-bit target. The loops themselves are in
// soft_span_kernel.h (SSE2 and AVX2 builds); they compute what the general loops
// (soft_shade.cpp, soft_pixel.h) compute, so the pixels are the same.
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

void ChooseFastPath(RASTER_STATE* rs, const TARGET& t) {
  rs->fast = false;
  rs->fastSpan = nullptr;
  rs->fastTriangle = nullptr;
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
  const SpanPath path = static_cast<SpanPath>(g_path.load(std::memory_order_relaxed));
  if (path == SpanPath::General) return;
  const bool add = rs->blend && rs->dstBlend == D3DBLEND_ONE;
  const bool avx2 = path == SpanPath::Avx2 || (path == SpanPath::Auto && HaveAvx2());
  const FAST_LOOPS loops = (avx2 && HaveAvx2() ? &FastLoopsAvx2 : &FastLoopsSse2)(TargetOf(t), add, rs->fog,
                                                                                 rs->st[0].magLinear);
  rs->fastSpan = loops.span;
  rs->fastTriangle = loops.triangle;
}

void ForceSpanPath(SpanPath path) { g_path = static_cast<int>(path); }

bool HaveAvx2() {
  static const bool have = __builtin_cpu_supports("avx2");
  return have;
}

}  // namespace platform::d3d::soft
