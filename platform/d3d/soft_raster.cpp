// Coverage: which pixels of a tile each primitive covers, handed to the span shader.
// Triangles use exact edge functions on 1/16-pixel vertices with the top-left rule; pixel
// centres sit on integer coordinates, as on the platform.
//
// A row of a triangle whose nearest depth lies behind everything the tile's z-buffer holds in
// that row fails the depth test at every pixel: such rows are passed over (smoke and flares
// behind a wall cost little then). Only large triangles that test depth and blend, or do not
// write it, ask: what is drawn opaque is mostly drawn where nothing hides it. The farthest
// stored depth of a row of the tile is found when one asks, and kept until something that
// may write depth is drawn in that row.
#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/d3d/soft_edge.h"

namespace platform::d3d::soft {
namespace {

std::atomic<bool> g_hiddenSkip{true};

// Triangles smaller than this in a tile are drawn as they are: looking at their rows costs a
// few per cent of drawing one of that size.
constexpr s32 kHiddenArea = 1024;

// The farthest depth stored in each row of a tile (columns x0..x1 of the tile inside the
// target, rows from y0), as the depth test reads it, for the rows where it is known.
struct TILE_DEPTH {
  s32 x0, x1, y0;
  u64 known = 0;  // bit r: row y0 + r
  u32 farthest[kTileSize];

  u32 Farthest(const TARGET& t, s32 y) {
    const int r = y - y0;
    if (known >> r & 1) return farthest[r];
    const u8* row = t.depth + static_cast<size_t>(y) * t.depthPitch;
    u32 most = 0;
    if (t.depthBytes == 2) {
      const u16* z = reinterpret_cast<const u16*>(row);
      u16 m = 0;
      for (s32 x = x0; x <= x1; ++x) m = z[x] > m ? z[x] : m;
      most = m;
    } else {
      const u32* z = reinterpret_cast<const u32*>(row);
      const u32 mask = t.depthShift == 8 ? 0xFFFFFFu : 0xFFFFFFFFu;  // 24 bits: the top byte is not depth
      for (s32 x = x0; x <= x1; ++x) {
        const u32 v = z[x] & mask;
        most = v > most ? v : most;
      }
    }
    farthest[r] = most;
    known |= u64{1} << r;
    return most;
  }
  // Rows ya..yb may have been written.
  void Forget(s32 ya, s32 yb) {
    const int a = ya - y0, n = yb - ya + 1;
    known &= ~((n >= 64 ? ~u64{0} : ((u64{1} << n) - 1)) << a);
  }
};

// The pixels' depths are stepped from the depth plane, exact to a unit or so of the 0.32
// depth per pixel stepped: a plane value z, less a wide margin, bounds from below the stored
// value of every pixel where the plane is at least z.
u32 StoredBound(const TARGET& t, const RASTER_STATE& rs, double z) {
  constexpr double kMargin = 4096.0;  // units of 2^-32: far more than stepping and rounding lose
  const double v = std::floor(z * 4294967296.0) - kMargin;
  const s64 zc = v < 0 ? 0 : (v > 4294967295.0 ? 0xFFFFFFFFll : static_cast<s64>(v));
  const s64 zb = zc - static_cast<s64>(rs.zBias);
  return static_cast<u32>(zb < 0 ? 0 : zb) >> t.depthShift;
}

// Whether a pixel no nearer than `nearest` fails the depth test against a stored depth no
// farther than `farthest`.
bool Fails(u8 func, u32 nearest, u32 farthest) {
  switch (func) {
    case D3DCMP_LESS: return nearest >= farthest;
    case D3DCMP_LESSEQUAL:
    case D3DCMP_EQUAL: return nearest > farthest;
    default: return false;
  }
}

// The depth plane of p at (x, y).
double PlaneAt(const PRIM& p, s32 x, s32 y) {
  return p.z0 + p.zx * static_cast<double>(x - p.ox) + p.zy * static_cast<double>(y - p.oy);
}

void RenderTriangle(const FRAME& f, const PRIM& p, s32 tx0, s32 ty0, s32 tx1, s32 ty1, TILE_DEPTH* depth) {
  const s32 y0 = std::max(p.miny, ty0), y1 = std::min(p.maxy, ty1);
  const s32 xl = std::max(p.minx, tx0), xr = std::min(p.maxx, tx1);
  if (y0 > y1 || xl > xr) return;
  const RASTER_STATE& rs = f.states[p.state];
  const TARGET& t = f.target;
  const bool writes = rs.zWrite && t.depthBytes;
  auto draw = [&](s32 ya, s32 yb) {
    if (rs.fastTriangle) rs.fastTriangle(f, p, ya, yb, xl, xr);
    else ForEachSpan(p, ya, yb, xl, xr, [&](s32 y, s32 x, s32 n) { ShadeSpan(f, p, y, x, n); });
    if (writes) depth->Forget(ya, yb);
  };
  // A slope the depth is not stepped by (clamped per pixel) leaves the plane: drawn as it is.
  if (!rs.zTest || (rs.zWrite && !rs.blend) || !t.depthBytes || (xr - xl + 1) * (y1 - y0 + 1) < kHiddenArea ||
      !(p.zx >= -4.0 && p.zx <= 4.0) || !g_hiddenSkip.load(std::memory_order_relaxed)) {
    draw(y0, y1);
    return;
  }
  // The plane over the box, at its corners; where it leaves [-4, 4] it is clamped per row.
  double lo = 4.0, hi = -4.0;
  for (s32 y : {y0, y1})
    for (s32 x : {xl, xr}) {
      const double z = PlaneAt(p, x, y);
      if (!(z >= -4.0 && z <= 4.0)) {  // or NaN
        draw(y0, y1);
        return;
      }
      lo = std::min(lo, z);
      hi = std::max(hi, z);
    }
  u32 rowsLeast = 0xFFFFFFFFu, rowsMost = 0;
  for (s32 y = y0; y <= y1; ++y) {
    const u32 far = depth->Farthest(t, y);
    rowsLeast = std::min(rowsLeast, far);
    rowsMost = std::max(rowsMost, far);
  }
  // Hidden whole; or no row can be hidden (a row's bound is at most the bound at hi).
  if (Fails(rs.zFunc, StoredBound(t, rs, lo), rowsMost)) return;
  if (!Fails(rs.zFunc, StoredBound(t, rs, hi), rowsLeast)) {
    draw(y0, y1);
    return;
  }
  // The runs of rows not hidden are drawn: a row is hidden where the plane's lesser value at
  // its two ends lies behind the row's farthest depth.
  auto hidden = [&](s32 y) {
    return Fails(rs.zFunc, StoredBound(t, rs, std::min(PlaneAt(p, xl, y), PlaneAt(p, xr, y))), depth->Farthest(t, y));
  };
  for (s32 y = y0; y <= y1;) {
    if (hidden(y)) {
      ++y;
      continue;
    }
    s32 end = y;
    while (end < y1 && !hidden(end + 1)) ++end;
    draw(y, end);
    y = end + 1;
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

void SetHiddenSkip(bool on) { g_hiddenSkip.store(on, std::memory_order_relaxed); }

void RenderTile(const FRAME& f, int t) {
  const s32 tx0 = (t % f.tilesX) * kTileSize, ty0 = (t / f.tilesX) * kTileSize;
  const s32 tx1 = tx0 + kTileSize - 1, ty1 = ty0 + kTileSize - 1;
  TILE_DEPTH depth;
  depth.x0 = tx0;
  depth.x1 = std::min(tx1, f.target.width - 1);
  depth.y0 = ty0;
  for (u32 index : f.bins[t]) {
    const PRIM& p = f.prims[index];
    switch (p.kind) {
      case PrimTriangle: RenderTriangle(f, p, tx0, ty0, tx1, ty1, &depth); break;
      case PrimLine: RenderLine(f, p, tx0, ty0, tx1, ty1); break;
      case PrimClear: RenderClear(f, p, tx0, ty0, tx1, ty1); break;
      case PrimPoint:
        if (p.minx >= tx0 && p.minx <= tx1 && p.miny >= ty0 && p.miny <= ty1) ShadeSpan(f, p, p.miny, p.minx, 1);
        break;
    }
    // Whatever else may have written depth makes the farthest depths unknown again.
    if (depth.known && (p.kind == PrimClear ? (p.clearFlags & 2) != 0 : p.kind != PrimTriangle && f.states[p.state].zWrite))
      depth.known = 0;
  }
}

}  // namespace platform::d3d::soft
