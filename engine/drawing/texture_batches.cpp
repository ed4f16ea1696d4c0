// Filling the texture batches and the bump and refinement lists.
#include "engine/drawing/texture_batches.h"

#include <cmath>

#include "app/base/error_boxes.h"
#include "app/math/camera.h"

using platform::d3d::D3DTLVERTEX;

namespace {
// Growth adds a single step without looping. That is enough because each step holds at least one
// triangle, and steps of whole triangles keep the capacity a multiple of 3.
constexpr u32 kBatchStep[TEX_BATCH_COUNT] = {30, 60, 60, 60, 60, 60, 300, 60, 60, 60, 60, 60};
}  // namespace

// The count already includes the three vertices on return, so the caller must fill all of them.
// The pointer holds only until the batch grows again, since the reallocation may move the storage.
D3DTLVERTEX* HOLVA_GrowBatch(TEXTURE_ENTRY* e, int batch) {
  TEX_BATCH& b = e->batches[batch];
  if (b.capacity < b.count + 3) {
    b.capacity += kBatchStep[batch];
    b.vertices = static_cast<D3DTLVERTEX*>(
        ReallocOrFatal(b.vertices, sizeof(D3DTLVERTEX) * b.capacity, "texture batch"));
  }
  D3DTLVERTEX* v = b.vertices + b.count;
  b.count += 3;
  return v;
}

void HOLVA_AddBumpTriangle(TEXTURE_ENTRY* e, const D3DTLVERTEX v[3]) {
  e->bump_triangles.insert(e->bump_triangles.end(), v, v + 3);
}

void HOLVA_AddBumpTriangleWorld(TEXTURE_ENTRY* e, const D3DTLVERTEX v[3], const HOLVA_VEC3 world[3]) {
  for (int i = 0; i < 3; ++i) {
    TEX_WORLD_VERTEX w;
    w.x = world[i].x;
    w.y = world[i].y;
    w.z = world[i].z;
    w.colour = v[i].color;
    w.u = v[i].tu;
    w.v = v[i].tv;
    w.u2 = w.v2 = 0;
    e->bump_triangles_world.push_back(w);
  }
}

void HOLVA_AddRefinementCorners(TEXTURE_ENTRY* t, const D3DTLVERTEX* screen, const HOLVA_VEC3 world[3],
                                const HOLVA_VEC3 normals[3], const float uv[6]) {
  if (!holva_refinement_enabled || !t || !t->refinement) return;
  TEX_REFINEMENT_TRIANGLE r;
  // One nearly vertical normal switches the whole triangle to the planar mapping, so its three
  // corners never mix two mappings.
  const bool planar = std::fabs(normals[0].y) >= 0.9f || std::fabs(normals[1].y) >= 0.9f || std::fabs(normals[2].y) >= 0.9f;
  bool any = false;
  for (int i = 0; i < 3; ++i) {
    if (planar) {
      r.uv[i][0] = world[i].x * 0.02f;
      r.uv[i][1] = world[i].z * 0.02f;
    } else {
      r.uv[i][0] = uv[2 * i] * 4;
      r.uv[i][1] = uv[2 * i + 1] * 4;
    }
    // For example, a corner 155 units away gives d = 75 and a fade of 75 / 150 = 0.5.
    float d = HOLVA_FastDistance(&world[i], &active_camera->transform.pos) - 80;
    if (d < 10) d = 10;
    float fade = (150 - d) * 0.006666666f;
    if (fade < 0) fade = 0;
    r.fade[i] = fade;
    any = any || fade > 0;
    if (screen) {
      r.v[i] = screen[i];
    } else {
      // Clears the fields that the world form leaves unset, so the copied record holds no stray
      // values.
      r.v[i] = D3DTLVERTEX{};
      r.v[i].sx = world[i].x;
      r.v[i].sy = world[i].y;
      r.v[i].sz = world[i].z;
      r.v[i].color = 0;
    }
  }
  // One visible corner keeps the whole triangle; its other corners stay in the record with fade 0.
  if (!any) return;
  (screen ? t->refinement->refinement_triangles : t->refinement->refinement_triangles_world).push_back(r);
}
