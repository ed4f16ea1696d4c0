// Debug draws of background polygons: the outline and the normals.
#include "engine/render/background_draw.h"

#include "app/math/transform.h"

using namespace platform::d3d;

void HOLVA_DrawPolyOutline(IDirect3DDevice7* device, const BKG_POLY* poly, DWORD colour) {
  const bool quad = poly->type & BKG_QUAD;
  static const int kTriangle[4] = {0, 1, 2, 0}, kQuad[5] = {0, 1, 3, 2, 0};
  const int* order = quad ? kQuad : kTriangle;
  const int n = quad ? 5 : 4;
  if (!colour) colour = quad ? 0xFF00FF00u : 0xFFFFFF00u;
  D3DTLVERTEX v[5];
  for (int i = 0; i < n; ++i) {
    v[i] = poly->tv[order[i]];
    v[i].sz -= 0.0002f;  // just in front, so the outline wins the depth test
    v[i].color = colour;
  }
  device->SetTexture(0, nullptr);
  HOLVA_DrawPrimitiveCounted(device, D3DPT_LINESTRIP, D3DFVF_TLVERTEX, v, static_cast<DWORD>(n), 0);
}

namespace {
// A line from a along 10 x direction, drawn only when both ends have a positive depth. A
// point behind the camera projects to a positive depth too (mirrored); its negative rhw
// rejects it.
void DrawNormalLine(IDirect3DDevice7* device, const HOLVA_VEC3& a, const HOLVA_VEC3& direction, DWORD colour) {
  const HOLVA_VEC3 b{a.x + direction.x * 10.0f, a.y + direction.y * 10.0f, a.z + direction.z * 10.0f};
  D3DTLVERTEX v[2];
  HOLVA_TransformVertex(&a, &v[0]);
  HOLVA_TransformVertex(&b, &v[1]);
  if (!(v[0].sz > 0.0f && v[1].sz > 0.0f && v[0].rhw > 0.0f && v[1].rhw > 0.0f)) return;
  for (D3DTLVERTEX& e : v) e.color = colour, e.specular = 0xFF000000u;
  device->SetTexture(0, nullptr);
  HOLVA_DrawPrimitiveCounted(device, D3DPT_LINELIST, D3DFVF_TLVERTEX, v, 2, 0);
}
}  // namespace

void HOLVA_DrawPolyNormals(IDirect3DDevice7* device, const BKG_POLY* poly) {
  DrawNormalLine(device, poly->center, poly->normal, 0xFFFF0000u);
  for (int i = 0; i < BKG_VertexCount(poly); ++i) {
    const HOLVA_VEC3 at{poly->v[i].sx, poly->v[i].sy, poly->v[i].sz};
    DrawNormalLine(device, at, poly->nrml[i], 0xFFFFFF00u);
  }
}
