// Triangle edges walked row by row, shared by the general coverage loop (soft_raster.cpp)
// and the fused loops (soft_span_kernel.h). Everything here has internal linkage: the
// fused loops are built once per instruction set, and no copy may be shared between them.
#pragma once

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

// Calls span(y, x, n) for the covered pixels of triangle p in rows y0..y1, columns xl..xr.
template <class Fn>
inline void ForEachSpan(const PRIM& p, s32 y0, s32 y1, s32 xl, s32 xr, Fn&& span) {
  EDGE_WALK w[3];
  for (int k = 0; k < 3; ++k) w[k].Start(p.e[k], y0);
  for (s32 y = y0; y <= y1; ++y) {
    s32 lo = xl, hi = xr;
    w[0].Clip(&lo, &hi);
    w[1].Clip(&lo, &hi);
    w[2].Clip(&lo, &hi);
    if (lo <= hi) span(y, lo, hi - lo + 1);
    for (EDGE_WALK& e : w) e.Next();
  }
}

}  // namespace
}  // namespace platform::d3d::soft
