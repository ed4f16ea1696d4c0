/*
 * Cuts camera-space triangles at a plane of constant depth and projects what remains to the
 * screen. A three-bit mask of hidden corners selects the case, the edge function computes each
 * crossing, and visible corners are projected unchanged. The result is a plain triangle list of 0,
 * 3 or 6 vertices, which is either handed back or drawn at once. Inputs must not be projected yet,
 * because the tests and the interpolation use sz as depth.
 */
#include "engine/drawing/near_clip.h"

#include "app/base/config_values.h"
#include "app/draw/draw.h"
#include "app/math/transform.h"

using platform::d3d::D3DTLVERTEX;

namespace {

// Each byte of two colour words taken along the edge, truncated.
u32 LerpBytes(u32 from, u32 to, float s, u32 mask) {
  u32 out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    // Bytes outside the mask stay 0. The others truncate: from 10 to 20 at 0.55 gives 15.
    if (!((mask >> shift) & 0xFF)) continue;
    const float f = static_cast<float>((from >> shift) & 0xFF), t = static_cast<float>((to >> shift) & 0xFF);
    out |= (static_cast<u32>(f + s * (t - f)) & 0xFF) << shift;
  }
  return out;
}

D3DTLVERTEX Projected(const D3DTLVERTEX* v) {
  // Starts from a full copy so that colour, specular and u, v go along with the projected
  // position.
  D3DTLVERTEX o = *v;
  HOLVA_ProjectToScreen(v, &o);
  return o;
}

}  // namespace

void HOLVA_ClipEdgeNearZ(const D3DTLVERTEX* a, const D3DTLVERTEX* b, D3DTLVERTEX* out, float offset) {
  const float d = HOLVA_NEAR_PLANE + offset;
  // The fraction runs from the visible corner b to the hidden corner a. Depths 5 and -3 with the
  // plane at 1 give -4 / -8 = 0.5. As a lies strictly behind and b does not, the divisor cannot be
  // 0.
  const float s = (d - b->sz) / (a->sz - b->sz);
  D3DTLVERTEX c;
  c.sx = b->sx + s * (a->sx - b->sx);
  c.sy = b->sy + s * (a->sy - b->sy);
  // Set directly, so the crossing lies on the plane without rounding error.
  c.sz = d;
  c.color = LerpBytes(b->color, a->color, s, 0x00FFFFFFu);  // alpha 0
  // The fog lives in the specular word: interpolated too, never left undefined.
  c.specular = LerpBytes(b->specular, a->specular, s, 0xFFFFFFFFu);
  c.tu = b->tu + s * (a->tu - b->tu);
  c.tv = b->tv + s * (a->tv - b->tv);
  *out = c;
  HOLVA_ProjectToScreen(&c, out);
}

s32 HOLVA_ClipTriangleNearZInto(const D3DTLVERTEX* a, const D3DTLVERTEX* b, const D3DTLVERTEX* c, float offset,
                                D3DTLVERTEX o[6]) {
  const float d = HOLVA_NEAR_PLANE + offset;
  // A corner exactly on the plane counts as visible.
  const int behind = (a->sz < d ? 1 : 0) | (b->sz < d ? 2 : 0) | (c->sz < d ? 4 : 0);
  auto cut = [offset](const D3DTLVERTEX* back, const D3DTLVERTEX* front) {
    D3DTLVERTEX v;
    HOLVA_ClipEdgeNearZ(back, front, &v, offset);
    return v;
  };
  switch (behind) {
    case 0:
      o[0] = Projected(a), o[1] = Projected(b), o[2] = Projected(c);
      return 3;
    case 1: {  // a
      // The remaining quad ab, b, c, ac is split along the diagonal from b to ac, so those two
      // vertices appear twice.
      const D3DTLVERTEX ac = cut(a, c), ab = cut(a, b), pb = Projected(b), pc = Projected(c);
      o[0] = ac, o[1] = pb, o[2] = pc, o[3] = ab, o[4] = pb, o[5] = ac;
      return 6;
    }
    case 2: {  // b
      const D3DTLVERTEX ba = cut(b, a), bc = cut(b, c), pa = Projected(a), pc = Projected(c);
      o[0] = pa, o[1] = ba, o[2] = pc, o[3] = pc, o[4] = bc, o[5] = ba;
      return 6;
    }
    case 3:  // a, b
      o[0] = cut(a, c), o[1] = cut(b, c), o[2] = Projected(c);
      return 3;
    case 4: {  // c
      const D3DTLVERTEX cb = cut(c, b), ca = cut(c, a), pa = Projected(a), pb = Projected(b);
      o[0] = pa, o[1] = pb, o[2] = cb, o[3] = pa, o[4] = cb, o[5] = ca;
      return 6;
    }
    case 5:  // a, c
      o[0] = cut(a, b), o[1] = Projected(b), o[2] = cut(c, b);
      return 3;
    case 6:  // b, c
      o[0] = Projected(a), o[1] = cut(c, a), o[2] = cut(b, a);
      return 3;
    default:
      return 0;
  }
}

s32 HOLVA_ClipTriangleNearZ(const D3DTLVERTEX* a, const D3DTLVERTEX* b, const D3DTLVERTEX* c, float offset) {
  D3DTLVERTEX v[6];
  const s32 n = HOLVA_ClipTriangleNearZInto(a, b, c, offset, v);
  if (n == 0) return 0;
  IDirect3DDevice7* device = HOLVA_CurrentDevice();
  // The answer tells whether something was left after the cut, so it is 1 even without a device to
  // draw on.
  if (!device) return 1;
  const DWORD flags = g_menu_driven.software_render ? HOLVA_DRAW_THROUGH_VB : 0;
  HOLVA_DrawPrimitiveCounted(device, platform::d3d::D3DPT_TRIANGLELIST, 0x1C4, v, n, flags);
  return 1;
}
