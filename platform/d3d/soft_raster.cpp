// Coverage: which pixels of a tile each primitive covers, handed to the span shader.
// Triangles use exact edge functions on 1/16-pixel vertices with the top-left rule; pixel
// centres sit on integer coordinates, as on the platform.
#include <algorithm>

#include "platform/d3d/soft_edge.h"

namespace platform::d3d::soft {
namespace {

void RenderTriangle(const FRAME& f, const PRIM& p, s32 tx0, s32 ty0, s32 tx1, s32 ty1) {
  const s32 y0 = std::max(p.miny, ty0), y1 = std::min(p.maxy, ty1);
  const s32 xl = std::max(p.minx, tx0), xr = std::min(p.maxx, tx1);
  if (y0 > y1 || xl > xr) return;
  const RASTER_STATE& rs = f.states[p.state];
  if (rs.fastTriangle) {
    rs.fastTriangle(f, p, y0, y1, xl, xr);
    return;
  }
  ForEachSpan(p, y0, y1, xl, xr, [&](s32 y, s32 x, s32 n) { ShadeSpan(f, p, y, x, n); });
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
