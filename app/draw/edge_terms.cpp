/*
 * Derives two offsets for a triangle from the brightness differences between its corners, weighted
 * by the texture-coordinate differences along its edges.
 */
#include "app/draw/draw.h"

using namespace platform::d3d;

void HOLVA_TriangleEdgeTerms(const D3DTLVERTEX* p, const D3DTLVERTEX* q, const D3DTLVERTEX* r, float* du,
                             float* dv) {
  auto brightness = [](const D3DTLVERTEX* x) {
    const DWORD c = x->color;
    // White sums to 765, so brightness runs from 0 to 0.1.
    return static_cast<float>(((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF)) / 7650.0f;
  };
  const float lp = brightness(p);
  const float dlq = brightness(q) - lp, dlr = brightness(r) - lp;
  const float a = dlr * (r->tv - p->tv - 0.3f);
  *du = a + dlq * (q->tu - p->tu + 0.3f);
  *dv = a + dlq * (q->tv - p->tv - 0.3f);
}
