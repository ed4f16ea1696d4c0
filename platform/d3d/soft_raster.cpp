// Coverage: which pixels of a tile each primitive covers, handed to the span shader.
// Triangles use exact edge functions on 1/16-pixel vertices with the top-left rule; pixel
// centres sit on integer coordinates, as on the platform.
#include <algorithm>

#include "platform/d3d/soft_device.h"

namespace platform::d3d::soft {
namespace {

inline s64 FloorDiv(s64 a, s64 b) {  // b > 0
  s64 q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

// Narrows [lo, hi] to the pixels of each row inside an edge, row after row, where
// E(px) = dx * (16 y - ya) - dy * (16 px - xa) + bias >= 0. No division per row:
// floor(e0 / s) is stepped exactly as a quotient and a remainder (e0 grows by 16 dx a row).
struct EDGE_WALK {
  s64 q = 0, r = 0, qs = 0, rs = 0, s = 1, e0 = 0, step = 0;
  s32 dy = 0;

  void Start(const EDGE& e, s32 y) {
    dy = e.dy;
    e0 = static_cast<s64>(e.dx) * (static_cast<s64>(y) * 16 - e.ya) + static_cast<s64>(e.dy) * e.xa + e.bias;
    step = 16 * static_cast<s64>(e.dx);
    if (dy == 0) return;
    s = 16 * (dy < 0 ? -static_cast<s64>(dy) : static_cast<s64>(dy));
    q = FloorDiv(e0, s);
    r = e0 - q * s;
    qs = FloorDiv(step, s);
    rs = step - qs * s;
  }
  void Clip(s32* lo, s32* hi) const {
    if (dy < 0) {
      const s64 first = -q;  // ceil(-e0 / s)
      if (first > *lo) *lo = first > *hi ? *hi + 1 : static_cast<s32>(first);
    } else if (dy > 0) {
      if (q < *hi) *hi = q < *lo ? *lo - 1 : static_cast<s32>(q);
    } else if (e0 < 0) {
      *hi = *lo - 1;
    }
  }
  void Next() {
    if (dy == 0) {
      e0 += step;
      return;
    }
    q += qs;
    r += rs;
    if (r >= s) {
      r -= s;
      ++q;
    }
  }
};

void RenderTriangle(const FRAME& f, const PRIM& p, s32 tx0, s32 ty0, s32 tx1, s32 ty1) {
  const s32 y0 = std::max(p.miny, ty0), y1 = std::min(p.maxy, ty1);
  const s32 xl = std::max(p.minx, tx0), xr = std::min(p.maxx, tx1);
  if (y0 > y1 || xl > xr) return;
  EDGE_WALK w[3];
  for (int k = 0; k < 3; ++k) w[k].Start(p.e[k], y0);
  for (s32 y = y0; y <= y1; ++y) {
    s32 lo = xl, hi = xr;
    w[0].Clip(&lo, &hi);
    w[1].Clip(&lo, &hi);
    w[2].Clip(&lo, &hi);
    if (lo <= hi) ShadeSpan(f, p, y, lo, hi - lo + 1);
    for (EDGE_WALK& e : w) e.Next();
  }
}

void RenderLine(const FRAME& f, const PRIM& p, s32 tx0, s32 ty0, s32 tx1, s32 ty1) {
  const s32 x0 = std::max(p.minx, tx0), x1 = std::min(p.maxx, tx1);
  const s32 y0 = std::max(p.miny, ty0), y1 = std::min(p.maxy, ty1);
  if (x0 > x1 || y0 > y1) return;
  s32 a = p.i0, b = p.i1;
  if (p.xMajor) {
    a = std::max(a, x0);
    b = std::min(b, x1);
  } else {
    a = std::max(a, y0);
    b = std::min(b, y1);
  }
  for (s32 i = a; i <= b; ++i) {
    const s32 minor = static_cast<s32>((p.m0 + p.slope * (i - p.i0) + (s64{1} << 31)) >> 32);
    const s32 px = p.xMajor ? i : minor, py = p.xMajor ? minor : i;
    if (px < x0 || px > x1 || py < y0 || py > y1) continue;
    ShadeSpan(f, p, py, px, 1);
  }
}

void FillBox(u8* base, s32 pitch, u32 bytes, s32 x0, s32 y0, s32 x1, s32 y1, u32 value) {
  for (s32 y = y0; y <= y1; ++y) {
    u8* row = base + static_cast<size_t>(y) * pitch;
    if (bytes == 4) {
      u32* p = reinterpret_cast<u32*>(row);
      std::fill(p + x0, p + x1 + 1, value);
    } else {
      u16* p = reinterpret_cast<u16*>(row);
      std::fill(p + x0, p + x1 + 1, static_cast<u16>(value));
    }
  }
}

void RenderClear(const FRAME& f, const PRIM& p, s32 tx0, s32 ty0, s32 tx1, s32 ty1) {
  const s32 x0 = std::max(p.minx, tx0), x1 = std::min(p.maxx, tx1);
  const s32 y0 = std::max(p.miny, ty0), y1 = std::min(p.maxy, ty1);
  if (x0 > x1 || y0 > y1) return;
  const TARGET& t = f.target;
  if (p.clearFlags & 1) FillBox(t.colour, t.colourPitch, t.colourFormat->bytes, x0, y0, x1, y1, p.clearColour);
  if ((p.clearFlags & 2) && t.depthBytes) FillBox(t.depth, t.depthPitch, t.depthBytes, x0, y0, x1, y1, p.clearDepth);
}

}  // namespace

void RenderTile(const FRAME& f, int t) {
  const s32 tx0 = (t % f.tilesX) * kTileSize, ty0 = (t / f.tilesX) * kTileSize;
  const s32 tx1 = tx0 + kTileSize - 1, ty1 = ty0 + kTileSize - 1;
  for (u32 index : f.bins[t]) {
    const PRIM& p = f.prims[index];
    switch (p.kind) {
      case PrimTriangle: RenderTriangle(f, p, tx0, ty0, tx1, ty1); break;
      case PrimLine: RenderLine(f, p, tx0, ty0, tx1, ty1); break;
      case PrimClear: RenderClear(f, p, tx0, ty0, tx1, ty1); break;
      case PrimPoint:
        if (p.minx >= tx0 && p.minx <= tx1 && p.miny >= ty0 && p.miny <= ty1) ShadeSpan(f, p, p.miny, p.minx, 1);
        break;
    }
  }
}

}  // namespace platform::d3d::soft
