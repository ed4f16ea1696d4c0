// Geometry: vertex fetch, transform, primitive assembly, clipping, culling, set-up of edges
// and attribute planes, and sorting into tiles. Runs on the drawing thread inside the draw.
#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "platform/d3d/caps_internal.h"
#include "platform/d3d/soft_device.h"

namespace platform::d3d {

using soft::PRIM;
using soft::RASTER_STATE;
using soft::VTX;

namespace {

// A convex polygon gains at most one vertex for each plane that cuts it, so a triangle cut by all
// six planes has at most 9 vertices and fits. The bounds tests in the clip loops cover input that
// is not well behaved.
constexpr int kMaxClipVerts = 16;

// Clip planes of the untransformed path: near, far and the guard band.
enum : u8 { kNear = 1, kFar = 2, kLeft = 4, kRight = 8, kTop = 16, kBottom = 32 };

// Signed distance to plane number `plane`, positive or zero inside. The case numbers follow the
// bit order of the enum above (case 0 is kNear, case 5 is kBottom), because OutCode, ClipPolygon
// and DrawLine all go between a plane and its bit or index this way. Reordering one means
// reordering the other.
inline float PlaneDist(const VTX& v, int plane, float gx, float gy) {
  switch (plane) {
    case 0: return v.z;
    case 1: return v.w - v.z;
    case 2: return v.x + gx * v.w;
    case 3: return gx * v.w - v.x;
    case 4: return gy * v.w - v.y;
    default: return v.y + gy * v.w;
  }
}

// The test is written as !(d >= 0) so that a NaN distance counts as outside, which keeps such a
// vertex off the unclipped path.
inline u8 OutCode(const VTX& v, float gx, float gy) {
  u8 c = 0;
  for (int p = 0; p < 6; ++p)
    if (!(PlaneDist(v, p, gx, gy) >= 0.0f)) c |= static_cast<u8>(1 << p);
  return c;
}

VTX Lerp(const VTX& a, const VTX& b, float t) {
  VTX r;
  r.x = a.x + (b.x - a.x) * t;
  r.y = a.y + (b.y - a.y) * t;
  r.z = a.z + (b.z - a.z) * t;
  r.w = a.w + (b.w - a.w) * t;
  for (int i = 0; i < 4; ++i) {
    r.c[i] = a.c[i] + (b.c[i] - a.c[i]) * t;
    r.s[i] = a.s[i] + (b.s[i] - a.s[i]) * t;
  }
  for (int k = 0; k < soft::kMaxStages; ++k)
    for (int j = 0; j < 2; ++j) r.uv[k][j] = a.uv[k][j] + (b.uv[k][j] - a.uv[k][j]) * t;
  return r;
}

// Sutherland-Hodgman against the planes in mask; returns the vertex count left.
int ClipPolygon(VTX* poly, int n, u8 mask, float gx, float gy) {
  // The result is built here and copied back after each plane, since one pass can yield more
  // vertices than it has read. The caller's array must hold kMaxClipVerts entries, not just n.
  VTX tmp[kMaxClipVerts];
  for (int p = 0; p < 6 && n > 0; ++p) {
    // Only planes that some vertex lies outside of are walked; for the others the pass would
    // return the polygon as it was.
    if (!(mask & (1 << p))) continue;
    int m = 0;
    for (int i = 0; i < n; ++i) {
      const VTX& a = poly[i];
      const VTX& b = poly[(i + 1) % n];
      const float da = PlaneDist(a, p, gx, gy), db = PlaneDist(b, p, gx, gy);
      if (da >= 0.0f && m < kMaxClipVerts) tmp[m++] = a;
      // The signs differ here, so da - db cannot be zero. With da = 3 and db = -1 the cut lies at
      // t = 0.75, three quarters of the way from a to b. Emitting a before the cut keeps the
      // winding, on which culling later depends.
      if ((da >= 0.0f) != (db >= 0.0f) && m < kMaxClipVerts) tmp[m++] = Lerp(a, b, da / (da - db));
    }
    std::copy(tmp, tmp + m, poly);
    n = m;
  }
  return n;
}

// Screen-space clip of a pre-transformed polygon to the guard band. Texture coordinates,
// colours and the fog factor are cut as the perspective-correct interpolation needs
// (value * rhw, rhw), and divided back at the new vertices.
int ClipScreenPolygon(VTX* poly, int n) {
  auto scale = [](VTX& v, float by) {
    for (int k = 0; k < soft::kMaxStages; ++k)
      for (int j = 0; j < 2; ++j) v.uv[k][j] *= by;
    for (int i = 0; i < 4; ++i) {
      v.c[i] *= by;
      v.s[i] *= by;
    }
  };
  // After this the attributes hold value * rhw, which is linear in screen space, so Lerp can cut
  // them like a position. The rhw itself stays in w and is cut by the same Lerp, ready for the
  // division at the end.
  for (int i = 0; i < n; ++i) scale(poly[i], poly[i].w);
  VTX tmp[kMaxClipVerts];
  // Only the four sides of the guard band are cut. Depth is left alone, and there is no near plane
  // to cut against because these vertices arrive already projected.
  for (int p = 0; p < 4 && n > 0; ++p) {
    auto dist = [&](const VTX& v) {
      switch (p) {
        case 0: return v.x + kGuardBand;
        case 1: return kGuardBand - v.x;
        case 2: return v.y + kGuardBand;
        default: return kGuardBand - v.y;
      }
    };
    int m = 0;
    for (int i = 0; i < n; ++i) {
      const VTX& a = poly[i];
      const VTX& b = poly[(i + 1) % n];
      const float da = dist(a), db = dist(b);
      if (da >= 0.0f && m < kMaxClipVerts) tmp[m++] = a;
      if ((da >= 0.0f) != (db >= 0.0f) && m < kMaxClipVerts) tmp[m++] = Lerp(a, b, da / (da - db));
    }
    std::copy(tmp, tmp + m, poly);
    n = m;
  }
  for (int i = 0; i < n; ++i) {
    const float inv = poly[i].w != 0.0f ? 1.0f / poly[i].w : 0.0f;
    scale(poly[i], inv);
  }
  return n;
}

// Negated so that a NaN coordinate counts as outside.
inline bool OutsideGuard(const VTX& v) {
  return !(v.x >= -kGuardBand && v.x <= kGuardBand && v.y >= -kGuardBand && v.y <= kGuardBand);
}

// Weights that turn per-vertex values into a plane (value at the origin, d/dx, d/dy).
struct PLANE_BASIS {
  // The x slope of a value is the sum of wx[i] * value[i], and the y slope likewise with wy.
  // Weights left at zero give a constant plane, which is how points work with n = 1, and lines set
  // only the weights of their major axis.
  double wx[3] = {}, wy[3] = {};
  double dx0 = 0, dy0 = 0;  // origin minus vertex 0
  int n = 1;
  // Works in double and narrows to float at the end. The value is moved from vertex 0 to the plane
  // origin: with a0 = 10, an x slope of 2 and an origin 3 pixels to the right, out[0] is 16.
  void Apply(double a0, double a1, double a2, float* out) const {
    const double vals[3] = {a0, a1, a2};
    double ax = 0, ay = 0;
    for (int i = 0; i < n; ++i) {
      ax += wx[i] * vals[i];
      ay += wy[i] * vals[i];
    }
    out[0] = static_cast<float>(a0 + ax * dx0 + ay * dy0);
    out[1] = static_cast<float>(ax);
    out[2] = static_cast<float>(ay);
  }
};

// Writes the state's planes for vertices v[0..n-1] into p.planes. With perspective, the
// texture coordinates, colours and fog factor are interpolated as value * rhw and divided by
// the interpolated rhw per pixel; colours and fog only where the rhw differs between the
// vertices (p.perspColour), since otherwise the division changes nothing.
void WritePlanes(soft::FRAME& f, const RASTER_STATE& rs, const PLANE_BASIS& pb, const VTX* const* v, const VTX& flat,
                 bool perspective, PRIM* p) {
  // The planes are known by offset, not by pointer, because f.planes may move in memory whenever
  // it grows. For the same reason `out` is taken only after the resize and must not be kept.
  const u32 off = static_cast<u32>(f.planes.size());
  f.planes.resize(off + 3u * rs.nPlanes);
  float* out = f.planes.data() + off;
  // The index is clamped to the last vertex, so the code below can ask for three vertices even
  // when a point passes one or a line passes two. Apply ignores the repeated values.
  auto get = [&](int i) -> const VTX& { return *v[std::min(i, pb.n - 1)]; };
  double w[3];
  // Without perspective each weight is 1, so the W plane is constantly 1 and dividing by it
  // changes nothing.
  for (int i = 0; i < 3; ++i) w[i] = perspective ? get(i).w : 1.0;
  p->perspColour = perspective && (w[0] != w[1] || w[1] != w[2]);
  const double cw[3] = {p->perspColour ? w[0] : 1.0, p->perspColour ? w[1] : 1.0, p->perspColour ? w[2] : 1.0};
  pb.Apply(w[0], w[1], w[2], out + 3 * rs.planeW);
  // Texture coordinates are always multiplied by w, whatever perspColour says; only colours and
  // fog have the shortcut through cw.
  for (int k = 0; k < rs.coordSets; ++k)
    for (int j = 0; j < 2; ++j)
      pb.Apply(get(0).uv[k][j] * w[0], get(1).uv[k][j] * w[1], get(2).uv[k][j] * w[2], out + 3 * (rs.planeUV + 2 * k + j));
  // Flat shading gives all three corners the same colour, but it is still multiplied by cw, so
  // that the division per pixel returns that colour when perspColour is set.
  for (int ch = 0; ch < 4; ++ch) {
    const double c[3] = {rs.flat ? flat.c[ch] : get(0).c[ch], rs.flat ? flat.c[ch] : get(1).c[ch],
                         rs.flat ? flat.c[ch] : get(2).c[ch]};
    pb.Apply(c[0] * cw[0], c[1] * cw[1], c[2] * cw[2], out + 3 * (rs.planeColour + ch));
  }
  if (rs.specular)
    for (int ch = 0; ch < 3; ++ch) {
      const double c[3] = {rs.flat ? flat.s[ch] : get(0).s[ch], rs.flat ? flat.s[ch] : get(1).s[ch],
                           rs.flat ? flat.s[ch] : get(2).s[ch]};
      pb.Apply(c[0] * cw[0], c[1] * cw[1], c[2] * cw[2], out + 3 * (rs.planeSpec + ch));
    }
  // The fog factor is read from each vertex even under flat shading: fog keeps varying across a
  // primitive of one colour.
  if (rs.fog == RASTER_STATE::FogVertex)
    pb.Apply(get(0).s[3] * cw[0], get(1).s[3] * cw[1], get(2).s[3] * cw[2], out + 3 * rs.planeFog);
  p->planes = off;
}

// std::lrint without the library call (same rounding: to nearest, ties to even).
inline s64 RoundToInt(float x) {
#if defined(__SSE__)
  return _mm_cvtss_si64(_mm_set_ss(x));
#else
  return std::lrint(x);
#endif
}

// False for zero, negative, infinite and NaN values. One failing vertex makes the whole primitive
// interpolate without perspective.
inline bool GoodRhw(float w) { return w > 0.0f && w < 1e30f; }

// Depth that is NaN or infinite (from bad pre-transformed input, or a projection gone
// wrong) has no place in the z-buffer: primitives with such a vertex are dropped.
inline bool GoodDepth(float z) { return std::fabs(z) <= 3.4e38f; }

// Copied with memcpy because the stride decides where a vertex starts, so the floats need not be
// aligned.
inline void ReadFloats(const u8* p, float* out, int n) { std::memcpy(out, p, 4 * static_cast<size_t>(n)); }

// Turns 0xAARRGGBB into r, g, b, a order: 0x80FF4000 becomes 255, 64, 0, 128. For a specular
// colour the top byte thus lands in s[3], the fog factor.
inline void ColourToFloats(DWORD c, float* out) {
  out[0] = static_cast<float>((c >> 16) & 255);
  out[1] = static_cast<float>((c >> 8) & 255);
  out[2] = static_cast<float>(c & 255);
  out[3] = static_cast<float>(c >> 24);
}

}  // namespace

// The box must be non-empty and inside the target, since the bins are indexed without a check; the
// Emit functions clip it to the viewport first. A box from x = 60 to 130 goes into tile columns 0,
// 1 and 2. Indices are appended in rising order, which gives each tile its submission order. A
// triangle is filed by its box, so a tile may list one that covers none of its pixels.
void CSoftwareDevice::BinPrim(const PRIM& p) {
  const u32 index = static_cast<u32>(frame_.prims.size());
  frame_.prims.push_back(p);
  frame_.area += static_cast<u64>(p.maxx - p.minx + 1) * static_cast<u64>(p.maxy - p.miny + 1);
  const s32 tx0 = p.minx >> soft::kTileShift, tx1 = p.maxx >> soft::kTileShift;
  const s32 ty0 = p.miny >> soft::kTileShift, ty1 = p.maxy >> soft::kTileShift;
  for (s32 ty = ty0; ty <= ty1; ++ty)
    for (s32 tx = tx0; tx <= tx1; ++tx) frame_.bins[static_cast<size_t>(ty) * frame_.tilesX + tx].push_back(index);
}

// Viewport box in pixels, inclusive.
static void ViewBox(const D3DVIEWPORT7& vp, const soft::TARGET& t, s32* x0, s32* y0, s32* x1, s32* y1) {
  *x0 = static_cast<s32>(vp.dwX);
  *y0 = static_cast<s32>(vp.dwY);
  *x1 = std::min(static_cast<s32>(vp.dwX + vp.dwWidth), t.width) - 1;
  *y1 = std::min(static_cast<s32>(vp.dwY + vp.dwHeight), t.height) - 1;
}

// Also called for the corners of triangles in point fill mode. Pixel centres lie at whole
// coordinates, so x = 10.4 gives pixel 10 and x = 10.5 gives 11. The range test comes before the
// conversion to integer and also rejects NaN.
void CSoftwareDevice::EmitPoint(const VTX& a) {
  const RASTER_STATE& rs = frame_.states[currentState_];
  if (!(a.x > -kGuardBand && a.x < kGuardBand && a.y > -kGuardBand && a.y < kGuardBand) || !GoodDepth(a.z)) return;
  const s32 px = static_cast<s32>(std::floor(a.x + 0.5f)), py = static_cast<s32>(std::floor(a.y + 0.5f));
  s32 vx0, vy0, vx1, vy1;
  ViewBox(Viewport(), frame_.target, &vx0, &vy0, &vx1, &vy1);
  if (px < vx0 || px > vx1 || py < vy0 || py > vy1) return;
  PRIM p;
  p.kind = soft::PrimPoint;
  p.state = currentState_;
  p.minx = p.maxx = p.ox = px;
  p.miny = p.maxy = p.oy = py;
  p.z0 = a.z;
  PLANE_BASIS pb;
  pb.n = 1;
  const VTX* v[1] = {&a};
  WritePlanes(frame_, rs, pb, v, a, rs.perspective && GoodRhw(a.w), &p);
  BinPrim(p);
}

void CSoftwareDevice::EmitLine(const VTX& a, const VTX& b, const VTX& flat, bool lastPixel) {
  const RASTER_STATE& rs = frame_.states[currentState_];
  if (OutsideGuard(a) || OutsideGuard(b)) return;  // lines are clipped before; safety only
  if (!GoodDepth(a.z) || !GoodDepth(b.z)) return;
  const double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
  PRIM p;
  p.kind = soft::PrimLine;
  p.state = currentState_;
  // On a tie x is the major axis. The minor coordinate then moves at most one pixel for each step
  // along the major one, so the line has no gaps.
  p.xMajor = std::fabs(dx) >= std::fabs(dy);
  const double ma = p.xMajor ? a.x : a.y, mb = p.xMajor ? b.x : b.y;
  const double na = p.xMajor ? a.y : a.x, nb = p.xMajor ? b.y : b.x;
  const s32 ia = static_cast<s32>(std::floor(ma + 0.5)), ib = static_cast<s32>(std::floor(mb + 0.5));
  s32 ie = ib;
  // The end pixel is dropped on the side facing the start: from 3 to 7 the line covers 3..6, from
  // 7 to 3 it covers 7..4. A line within one pixel then draws nothing.
  if (!lastPixel) {
    if (ia == ib) return;
    ie = ib + (ib > ia ? -1 : 1);
  }
  p.i0 = std::min(ia, ie);
  p.i1 = std::max(ia, ie);
  const double slope = mb != ma ? (nb - na) / (mb - ma) : 0.0;
  // The minor coordinate is taken at the centre of the first pixel, not at the vertex, which
  // generally lies a fraction of a pixel away. It is then held in 32.32 fixed point.
  const double m0 = na + (p.i0 - ma) * slope;
  p.m0 = static_cast<s64>(std::llround(m0 * 4294967296.0));
  p.slope = static_cast<s64>(std::llround(slope * 4294967296.0));
  // Rounds as the formula given with PRIM does, so the box agrees with the pixels that formula
  // yields.
  const s32 n0 = static_cast<s32>((p.m0 + (s64{1} << 31)) >> 32);
  const s32 n1 = static_cast<s32>((p.m0 + p.slope * (p.i1 - p.i0) + (s64{1} << 31)) >> 32);
  s32 vx0, vy0, vx1, vy1;
  ViewBox(Viewport(), frame_.target, &vx0, &vy0, &vx1, &vy1);
  const s32 lo = std::min(n0, n1), hi = std::max(n0, n1);
  // Only the box is cut to the viewport. i0 and i1 keep the full line, because m0 is the minor
  // coordinate at i0 and would be wrong if i0 moved alone.
  p.minx = std::max(p.xMajor ? p.i0 : lo, vx0);
  p.maxx = std::min(p.xMajor ? p.i1 : hi, vx1);
  p.miny = std::max(p.xMajor ? lo : p.i0, vy0);
  p.maxy = std::min(p.xMajor ? hi : p.i1, vy1);
  if (p.minx > p.maxx || p.miny > p.maxy) return;
  // Attributes vary along the major axis only.
  PLANE_BASIS pb;
  pb.n = 2;
  p.ox = p.xMajor ? p.i0 : n0;
  p.oy = p.xMajor ? n0 : p.i0;
  const double inv = mb != ma ? 1.0 / (mb - ma) : 0.0;
  double* w = p.xMajor ? pb.wx : pb.wy;
  // With these two weights the slope is (value b - value a) / (mb - ma). The minor axis keeps zero
  // weights, so its offset from the vertex adds nothing.
  w[0] = -inv;
  w[1] = inv;
  pb.dx0 = p.ox - static_cast<double>(a.x);
  pb.dy0 = p.oy - static_cast<double>(a.y);
  const bool persp = rs.perspective && GoodRhw(a.w) && GoodRhw(b.w);
  const VTX* v[2] = {&a, &b};
  {
    double zx = 0, zy = 0;
    (p.xMajor ? zx : zy) = (static_cast<double>(b.z) - a.z) * inv;
    p.z0 = a.z + zx * pb.dx0 + zy * pb.dy0;
    p.zx = zx;
    p.zy = zy;
  }
  WritePlanes(frame_, rs, pb, v, flat, persp, &p);
  BinPrim(p);
}

void CSoftwareDevice::EmitTriangle(const VTX& a0, const VTX& b0, const VTX& c0, const VTX& flat, bool flip) {
  const RASTER_STATE& rs = frame_.states[currentState_];
  const VTX* v[3] = {&a0, &b0, &c0};
  // Clipping keeps positions inside the guard band; anything else (NaN from bad input) is
  // dropped before the fixed-point set-up could overflow.
  for (const VTX* p : v)
    if (!(std::fabs(p->x) <= 2 * kGuardBand && std::fabs(p->y) <= 2 * kGuardBand) || !GoodDepth(p->z)) return;
  s32 X[3], Y[3];
  for (int i = 0; i < 3; ++i) {
    // Vertices at the same position snap to the same 1/16 pixel, so neighbouring triangles share
    // their edge exactly. For example 10.3 * 16 = 164.8 becomes 165.
    X[i] = static_cast<s32>(RoundToInt(v[i]->x * 16.0f));
    Y[i] = static_cast<s32>(RoundToInt(v[i]->y * 16.0f));
  }
  // Twice the signed area in snapped units, positive when the corners run clockwise on screen,
  // where y points down. (0,0), (16,0), (0,16) gives 256. A zero area is dropped at once, which
  // also keeps det below from being zero.
  const s64 area = static_cast<s64>(X[1] - X[0]) * (Y[2] - Y[0]) - static_cast<s64>(Y[1] - Y[0]) * (X[2] - X[0]);
  if (area == 0) return;
  // flip marks triangles whose corners are listed in reverse, such as every second one of a strip,
  // so that culling judges the strip as one surface.
  const bool clockwise = (area > 0) != flip;
  const DWORD cull = RS(D3DRENDERSTATE_CULLMODE);
  if ((cull == D3DCULL_CW && clockwise) || (cull == D3DCULL_CCW && !clockwise)) return;
  const DWORD fill = RS(D3DRENDERSTATE_FILLMODE);
  if (fill == D3DFILL_POINT) {
    EmitPoint(a0);
    EmitPoint(b0);
    EmitPoint(c0);
    return;
  }
  if (fill == D3DFILL_WIREFRAME) {
    // Each edge leaves out its last pixel, so a corner is drawn by the edge that starts there and
    // not a second time by the one that ends there.
    EmitLine(a0, b0, flat, false);
    EmitLine(b0, c0, flat, false);
    EmitLine(c0, a0, flat, false);
    return;
  }
  // The edge test needs a positive area for the inside to be E >= 0. Pointers and snapped
  // positions are swapped together so that each corner keeps its attributes. The flat colour comes
  // in separately and is not affected.
  if (area < 0) {
    std::swap(v[1], v[2]);
    std::swap(X[1], X[2]);
    std::swap(Y[1], Y[2]);
  }
  PRIM p;
  p.kind = soft::PrimTriangle;
  p.state = currentState_;
  s32 vx0, vy0, vx1, vy1;
  ViewBox(Viewport(), frame_.target, &vx0, &vy0, &vx1, &vy1);
  const s32 minX = std::min({X[0], X[1], X[2]}), maxX = std::max({X[0], X[1], X[2]});
  const s32 minY = std::min({Y[0], Y[1], Y[2]}), maxY = std::max({Y[0], Y[1], Y[2]});
  // The low side rounds up and the high side down, to whole pixel centres: 165 (10.3125) gives 11,
  // and 200 (12.5) gives 12. A triangle that slips between centres ends with min above max and is
  // dropped.
  p.minx = std::max(vx0, (minX + 15) >> 4);
  p.maxx = std::min(vx1, maxX >> 4);
  p.miny = std::max(vy0, (minY + 15) >> 4);
  p.maxy = std::min(vy1, maxY >> 4);
  if (p.minx > p.maxx || p.miny > p.maxy) return;
  for (int i = 0; i < 3; ++i) {
    const int j = (i + 1) % 3;
    soft::EDGE& e = p.e[i];
    e.dx = X[j] - X[i];
    e.dy = Y[j] - Y[i];
    e.xa = X[i];
    e.ya = Y[i];
    // Edge values are integers, so a bias of -1 turns E >= 0 into E > 0. A neighbour walks the
    // shared edge in the opposite direction, so exactly one of the two has bias 0, and a pixel
    // centre right on the edge is drawn once, neither twice nor never.
    e.bias = (e.dy < 0 || (e.dy == 0 && e.dx > 0)) ? 0 : -1;
  }
  p.ox = p.minx;
  p.oy = p.miny;
  // Plane basis from the snapped positions.
  const double x0 = X[0] / 16.0, y0 = Y[0] / 16.0;
  const double x1 = X[1] / 16.0 - x0, y1 = Y[1] / 16.0 - y0;
  const double x2 = X[2] / 16.0 - x0, y2 = Y[2] / 16.0 - y0;
  const double det = x1 * y2 - x2 * y1;
  PLANE_BASIS pb;
  pb.n = 3;
  // Solves the two equations value[k] - value[0] = gx * xk + gy * yk for the slopes. For corners
  // (0,0), (4,0), (0,4) det is 16 and wx is -0.25, 0.25, 0, so values 0, 8, 0 rise by 2 a pixel in
  // x. The weights sum to zero, so a constant value has no slope.
  pb.wx[1] = y2 / det;
  pb.wx[2] = -y1 / det;
  pb.wx[0] = -(pb.wx[1] + pb.wx[2]);
  pb.wy[1] = -x2 / det;
  pb.wy[2] = x1 / det;
  pb.wy[0] = -(pb.wy[1] + pb.wy[2]);
  pb.dx0 = p.ox - x0;
  pb.dy0 = p.oy - y0;
  {
    const double z[3] = {v[0]->z, v[1]->z, v[2]->z};
    double zx = 0, zy = 0;
    for (int i = 0; i < 3; ++i) {
      zx += pb.wx[i] * z[i];
      zy += pb.wy[i] * z[i];
    }
    // Depth skips Apply and stays in double, as the PRIM fields do, instead of being narrowed to
    // float like the attributes.
    p.z0 = z[0] + zx * pb.dx0 + zy * pb.dy0;
    p.zx = zx;
    p.zy = zy;
  }
  const bool persp = rs.perspective && GoodRhw(v[0]->w) && GoodRhw(v[1]->w) && GoodRhw(v[2]->w);
  WritePlanes(frame_, rs, pb, v, flat, persp, &p);
  BinPrim(p);
}

// ---- vertex fetch and assembly ------------------------------------------------------------

void CSoftwareDevice::FetchVertices(const DRAW_CALL& d, const RASTER_STATE&) {
  const DWORD fvf = d.fvf;
  pretransformed_ = (fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW;
  const int sets = static_cast<int>((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT);
  const DWORD n = d.vertexCount;
  clip_.resize(n);
  screen_.resize(n);
  // Both arrays are cleared for each draw: a stale projected_ flag would make Screen return a
  // vertex of an earlier draw.
  outcode_.assign(n, 0);
  projected_.assign(n, 0);
  D3DMATRIX worldView = MultiplyMatrix(World(), View());
  worldViewProj_ = MultiplyMatrix(worldView, Projection());
  const D3DMATRIX& m = worldViewProj_;
  const bool fogOn = RS(D3DRENDERSTATE_FOGENABLE) != 0;
  const DWORD vfog = RS(D3DRENDERSTATE_FOGVERTEXMODE);
  const bool vertexFog =
      !pretransformed_ && fogOn && RS(D3DRENDERSTATE_FOGTABLEMODE) == D3DFOG_NONE && vfog != D3DFOG_NONE;
  const float fs = RSF(D3DRENDERSTATE_FOGSTART), fe = RSF(D3DRENDERSTATE_FOGEND), density = RSF(D3DRENDERSTATE_FOGDENSITY);
  const bool range = RS(D3DRENDERSTATE_RANGEFOGENABLE) != 0;
  const D3DVIEWPORT7& vp = Viewport();
  // The guard band in clip units. A vertex at x = gx * w projects to kGuardBand / 2 pixels from
  // the viewport's centre. DrawTriangle and DrawLine compute the same gx and gy, and must keep
  // doing so, or the outcodes would not match the planes they cut against.
  const float gx = (kGuardBand * 0.5f) / (static_cast<float>(vp.dwWidth) * 0.5f);
  const float gy = (kGuardBand * 0.5f) / (static_cast<float>(vp.dwHeight) * 0.5f);
  for (DWORD i = 0; i < n; ++i) {
    const u8* p = d.vertices + static_cast<size_t>(i) * d.stride;
    // Filled in place: a pre-transformed vertex is its own projection.
    VTX& v = pretransformed_ ? screen_[i] : clip_[i];
    v = VTX{};
    float pos[4] = {0, 0, 0, 1};
    ReadFloats(p, pos, pretransformed_ ? 4 : 3);
    p += pretransformed_ ? 16 : 12;
    // From here p steps through the vertex in the fixed order of the format: normal, diffuse,
    // specular, texture coordinates. The normal is skipped, since colours come straight from the
    // vertex.
    if (fvf & D3DFVF_NORMAL) p += 12;
    DWORD diffuse = 0xFFFFFFFFu, specular = 0xFF000000u;  // no specular: no fog, no highlight
    if (fvf & D3DFVF_DIFFUSE) {
      std::memcpy(&diffuse, p, 4);
      p += 4;
    }
    if (fvf & D3DFVF_SPECULAR) {
      std::memcpy(&specular, p, 4);
      p += 4;
    }
    for (int k = 0; k < sets && k < soft::kMaxStages; ++k, p += 8) ReadFloats(p, v.uv[k], 2);
    ColourToFloats(diffuse, v.c);
    ColourToFloats(specular, v.s);
    if (pretransformed_) {
      v.x = pos[0];
      v.y = pos[1];
      v.z = pos[2];
      v.w = pos[3];
      projected_[i] = 1;
      continue;
    }
    v.x = pos[0] * m._11 + pos[1] * m._21 + pos[2] * m._31 + m._41;
    v.y = pos[0] * m._12 + pos[1] * m._22 + pos[2] * m._32 + m._42;
    v.z = pos[0] * m._13 + pos[1] * m._23 + pos[2] * m._33 + m._43;
    v.w = pos[0] * m._14 + pos[1] * m._24 + pos[2] * m._34 + m._44;
    if (vertexFog) {
      const float ex = pos[0] * worldView._11 + pos[1] * worldView._21 + pos[2] * worldView._31 + worldView._41;
      const float ey = pos[0] * worldView._12 + pos[1] * worldView._22 + pos[2] * worldView._32 + worldView._42;
      const float ez = pos[0] * worldView._13 + pos[1] * worldView._23 + pos[2] * worldView._33 + worldView._43;
      // Fog distance is measured in eye space, either the true distance from the eye or just the
      // depth along the view axis.
      const float dist = range ? std::sqrt(ex * ex + ey * ey + ez * ez) : std::fabs(ez);
      float f;
      // With start 20, end 100 and distance 40 the factor is 0.75, stored as 191.25; 255 means no
      // fog. Equal start and end would divide by zero, so that case becomes a hard step.
      if (vfog == D3DFOG_LINEAR) f = fe != fs ? (fe - dist) / (fe - fs) : (dist < fs ? 1.0f : 0.0f);
      else if (vfog == D3DFOG_EXP) f = std::exp(-density * dist);
      else f = std::exp(-(density * dist) * (density * dist));
      v.s[3] = std::clamp(f, 0.0f, 1.0f) * 255.0f;
    }
    outcode_[i] = OutCode(v, gx, gy);
  }
}

// Projects a vertex the first time it is needed and keeps the result, so vertices shared by
// several triangles are projected once and rejected ones not at all. Callers pass only vertices
// with outcode 0. The reference lasts until the next FetchVertices resizes the array.
const VTX& CSoftwareDevice::Screen(u32 i) {
  if (!projected_[i]) {
    const VTX& c = clip_[i];
    VTX& s = screen_[i];
    s = c;
    const D3DVIEWPORT7& vp = Viewport();
    const float rhw = 1.0f / c.w;
    s.x = static_cast<float>(vp.dwX) + (1.0f + c.x * rhw) * static_cast<float>(vp.dwWidth) * 0.5f;
    s.y = static_cast<float>(vp.dwY) + (1.0f - c.y * rhw) * static_cast<float>(vp.dwHeight) * 0.5f;
    s.z = vp.dvMinZ + c.z * rhw * (vp.dvMaxZ - vp.dvMinZ);
    s.w = rhw;
    projected_[i] = 1;
  }
  return screen_[i];
}

// Has to use the same arithmetic as Screen: a clipped triangle and its unclipped neighbour must
// put a shared vertex at the same place, or a crack could open between them.
static VTX ProjectClipped(const VTX& c, const D3DVIEWPORT7& vp) {
  VTX s = c;
  const float rhw = 1.0f / c.w;
  s.x = static_cast<float>(vp.dwX) + (1.0f + c.x * rhw) * static_cast<float>(vp.dwWidth) * 0.5f;
  s.y = static_cast<float>(vp.dwY) + (1.0f - c.y * rhw) * static_cast<float>(vp.dwHeight) * 0.5f;
  s.z = vp.dvMinZ + c.z * rhw * (vp.dvMaxZ - vp.dvMinZ);
  s.w = rhw;
  return s;
}

void CSoftwareDevice::DrawTriangle(u32 i0, u32 i1, u32 i2, u32 flatIndex, bool flip) {
  const D3DVIEWPORT7& vp = Viewport();
  if (pretransformed_) {
    const VTX& a = screen_[i0];
    const VTX& b = screen_[i1];
    const VTX& c = screen_[i2];
    if (!OutsideGuard(a) && !OutsideGuard(b) && !OutsideGuard(c)) {
      EmitTriangle(a, b, c, screen_[flatIndex], flip);
      return;
    }
    // The cut polygon is drawn as a fan around its first vertex, which keeps the winding, so flip
    // still applies. The flat colour comes from the original vertex, as the fan's corners may be
    // new ones.
    VTX poly[kMaxClipVerts] = {a, b, c};
    const int n = ClipScreenPolygon(poly, 3);
    for (int i = 1; i + 1 < n; ++i) EmitTriangle(poly[0], poly[i], poly[i + 1], screen_[flatIndex], flip);
    return;
  }
  const u8 all = outcode_[i0] | outcode_[i1] | outcode_[i2];
  // One bit common to all three corners means they share an outside plane. Triangles that pass
  // this test but still miss the view are reduced to fewer than three vertices by ClipPolygon.
  if (outcode_[i0] & outcode_[i1] & outcode_[i2]) return;  // wholly outside one plane
  const VTX flat = clip_[flatIndex];
  if (!all) {
    EmitTriangle(Screen(i0), Screen(i1), Screen(i2), flat, flip);
    return;
  }
  const float gx = (kGuardBand * 0.5f) / (static_cast<float>(vp.dwWidth) * 0.5f);
  const float gy = (kGuardBand * 0.5f) / (static_cast<float>(vp.dwHeight) * 0.5f);
  VTX poly[kMaxClipVerts] = {clip_[i0], clip_[i1], clip_[i2]};
  const int n = ClipPolygon(poly, 3, all, gx, gy);
  if (n < 3) return;
  VTX scr[kMaxClipVerts];
  for (int i = 0; i < n; ++i) scr[i] = ProjectClipped(poly[i], vp);
  for (int i = 1; i + 1 < n; ++i) EmitTriangle(scr[0], scr[i], scr[i + 1], flat, flip);
}

void CSoftwareDevice::DrawLine(u32 i0, u32 i1, u32 flatIndex) {
  const bool last = RS(D3DRENDERSTATE_LASTPIXEL) != 0;
  if (pretransformed_) {
    VTX a = screen_[i0], b = screen_[i1];
    // Parametric clip to the guard band.
    float t0 = 0, t1 = 1;
    const float dx = b.x - a.x, dy = b.y - a.y;
    // Each pair {p, q} describes one side: the point at t is inside while t * p <= q. Negative p
    // means the line is entering and raises t0, positive p means it is leaving and lowers t1. For
    // {40, 10} the line leaves at t = 0.25. With p = 0 it runs parallel to the side, and q alone
    // decides.
    const float pq[4][2] = {{-dx, a.x + kGuardBand}, {dx, kGuardBand - a.x}, {-dy, a.y + kGuardBand}, {dy, kGuardBand - a.y}};
    for (const auto& e : pq) {
      if (e[0] == 0.0f) {
        if (e[1] < 0.0f) return;
        continue;
      }
      const float r = e[1] / e[0];
      if (e[0] < 0.0f) t0 = std::max(t0, r);
      else t1 = std::min(t1, r);
    }
    if (t0 > t1) return;
    const VTX ca = t0 > 0 ? Lerp(a, b, t0) : a;
    const VTX cb = t1 < 1 ? Lerp(a, b, t1) : b;
    // When the end was cut off, the new end is not the line's real last pixel, so it is drawn
    // whatever LASTPIXEL says.
    EmitLine(ca, cb, screen_[flatIndex], last || t1 < 1);
    return;
  }
  if (outcode_[i0] & outcode_[i1]) return;
  const D3DVIEWPORT7& vp = Viewport();
  const float gx = (kGuardBand * 0.5f) / (static_cast<float>(vp.dwWidth) * 0.5f);
  const float gy = (kGuardBand * 0.5f) / (static_cast<float>(vp.dwHeight) * 0.5f);
  VTX a = clip_[i0], b = clip_[i1];
  float t0 = 0, t1 = 1;
  for (int p = 0; p < 6; ++p) {
    const float da = PlaneDist(a, p, gx, gy), db = PlaneDist(b, p, gx, gy);
    if (da < 0 && db < 0) return;
    // da / (da - db) is where the line crosses the plane: da = -1 and db = 3 give t = 0.25. Both
    // ends are measured on the uncut line, so all planes share one parameter and the vertices are
    // interpolated once, at the end.
    if (da < 0) t0 = std::max(t0, da / (da - db));
    else if (db < 0) t1 = std::min(t1, da / (da - db));
  }
  if (t0 > t1) return;
  const VTX ca = ProjectClipped(t0 > 0 ? Lerp(a, b, t0) : a, vp);
  const VTX cb = ProjectClipped(t1 < 1 ? Lerp(a, b, t1) : b, vp);
  EmitLine(ca, cb, clip_[flatIndex], last || t1 < 1);
}

void CSoftwareDevice::DrawPoint(u32 i0) {
  if (pretransformed_) {
    EmitPoint(screen_[i0]);
    return;
  }
  if (outcode_[i0]) return;
  EmitPoint(Screen(i0));
}

void CSoftwareDevice::Assemble(const DRAW_CALL& d, const RASTER_STATE&) {
  const DWORD count = d.indices ? d.indexCount : d.vertexCount;
  auto at = [&](DWORD i) -> u32 { return d.indices ? d.indices[i] : i; };
  // Runs only between whole primitives, because SplitBatch puts a fresh frame in place, and a
  // reference into frame_ held across it would no longer fit. One triangle can queue several
  // primitives when clipped, so the limit may be overshot, hence >= and not ==.
  auto poll = [&] {
    if (frame_.prims.size() >= batchLimit_) SplitBatch(d.fvf);
  };
  switch (d.type) {
    case D3DPT_POINTLIST:
      for (DWORD i = 0; i < count; ++i) {
        DrawPoint(at(i));
        poll();
      }
      break;
    case D3DPT_LINELIST:
      // Written as i + 1 < count because count is unsigned, and count - 1 would wrap for an empty
      // draw. Leftover vertices that make no full primitive are ignored, here and in the other
      // lists.
      for (DWORD i = 0; i + 1 < count; i += 2) {
        DrawLine(at(i), at(i + 1), at(i));
        poll();
      }
      break;
    case D3DPT_LINESTRIP:
      for (DWORD i = 0; i + 1 < count; ++i) {
        DrawLine(at(i), at(i + 1), at(i));
        poll();
      }
      break;
    case D3DPT_TRIANGLELIST:
      for (DWORD i = 0; i + 2 < count; i += 3) {
        DrawTriangle(at(i), at(i + 1), at(i + 2), at(i), false);
        poll();
      }
      break;
    case D3DPT_TRIANGLESTRIP:
      for (DWORD i = 0; i + 2 < count; ++i) {
        // Odd triangles of a strip wind the other way. Passing flip rather than swapping indices
        // leaves at(i) as the first vertex, which also gives the flat colour.
        DrawTriangle(at(i), at(i + 1), at(i + 2), at(i), (i & 1) != 0);
        poll();
      }
      break;
    case D3DPT_TRIANGLEFAN:
      for (DWORD i = 1; i + 1 < count; ++i) {
        // The flat colour comes from at(i), not from the hub, which would give the whole fan one
        // colour.
        DrawTriangle(at(0), at(i), at(i + 1), at(i), false);
        poll();
      }
      break;
  }
}

}  // namespace platform::d3d
