// The face emission of objects into the texture batches: batch choice by transparency and
// invisibility, the near-plane split, the metal glint and special-colour copies, and the
// faces and halos of skinned objects.
#include <algorithm>
#include <cmath>

#include "app/base/config_values.h"
#include "app/base/game_clock.h"
#include "app/draw/fog_vertex.h"
#include "engine/drawing/near_clip.h"
#include "engine/drawing/object_internal.h"
#include "engine/drawing/texture_batches.h"
#include "app/math/camera.h"
#include "app/math/transform.h"
#include "platform/random/random.h"

using namespace objdraw;
using platform::random::RandUnit;

// Reserves three vertices in the chosen batch of t. The caller must fill them or take them back
// from the batch's count.
D3DTLVERTEX* HOLVA_SelectTransparencyBatch(const OBJ_FACE* face, float v, TEXTURE_ENTRY* t, s32* batch, float* factor) {
  s32 b = TEX_BATCH_OPAQUE;
  float f = 1;
  if ((face->flags & OBJ_FACE_TRANSPARENT) || v > 0) {
    // Invisibility overrides the face's own transparency. An invisibility of 0.25 gives c = 1.75,
    // so the face goes to the additive batch with factor 0.75. A face transparency of 0.25 without
    // invisibility gives the multiply batch, also with 0.75.
    const float c = v > 0 ? 2 - v : face->transparency;
    if (c >= 2) {
      b = TEX_BATCH_ADD_BRIGHT, f = c * 0.5f + 0.5f;
    } else if (c >= 1) {
      b = TEX_BATCH_ADD, f = c - 1;
    } else if (c > 0) {
      b = TEX_BATCH_MULTIPLY, f = 1 - c;
    } else {
      b = TEX_BATCH_SUBTRACT, f = 1 - c;
    }
  }
  if (batch) *batch = b;
  if (factor) *factor = f;
  return HOLVA_GrowBatch(t, b);
}

// The copy is written first and judged afterwards. If no channel of the three corners is above
// 192, the reservation is undone, which works because nothing else is added to this batch in
// between.
void HOLVA_AddMetalGlint(TEXTURE_ENTRY* t, const D3DTLVERTEX tri[3], bool near) {
  const s32 batch = TEX_BATCH_METAL + (near ? TEX_BATCH_NEAR : 0);
  D3DTLVERTEX* g = HOLVA_GrowBatch(t, batch);
  bool bright = false;
  for (int k = 0; k < 3; ++k) {
    g[k] = tri[k];
    u32 out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
      const s32 c = s32((tri[k].color >> shift) & 0xFF);
      // Only the part above 192 survives, stretched by four: 193 becomes 4 and 255 becomes 252, so
      // the result still fits its byte.
      if (c > 192) bright = true, out |= u32((c - 192) * 4) << shift;
    }
    g[k].color = out;
  }
  if (!bright) t->batches[batch].count -= 3;
}

namespace objdraw {
// Near batches hold world positions with rhw 1 instead of screen positions. Colours and u, v come
// from kept, the copy taken before the split.
void PutNear(TEXTURE_ENTRY* t, s32 batch, const D3DTLVERTEX kept[3], const HOLVA_VEC3 world[3]) {
  D3DTLVERTEX* n = HOLVA_GrowBatch(t, batch);
  for (int k = 0; k < 3; ++k) {
    n[k] = kept[k];
    n[k].sx = world[k].x, n[k].sy = world[k].y, n[k].sz = world[k].z, n[k].rhw = 1;
  }
}
}  // namespace objdraw

namespace {

bool IsMetal(const OBJ_FACE* f, const TEXTURE_ENTRY* t) {
  return (f->flags & OBJ_FACE_METAL) || (t->material_flags & OBJ_FACE_METAL);
}

// Positions are the posed ones (vertexlist3), while normals come from vertexlist. Both describe
// the whole face, even when screen holds only the second half of a split.
void AddRefinement(const EMIT_FACE& f, const D3DTLVERTEX* screen) {
  if (!f.mesh) return;
  HOLVA_VEC3 world[3], normals[3];
  float uv[6];
  for (int k = 0; k < 3; ++k) {
    const u16 vi = f.face->vid[k];
    world[k] = vi < f.mesh->vertexlist3.size() ? f.mesh->vertexlist3[vi].pos : HOLVA_VEC3{0, 0, 0};
    normals[k] = f.mesh->vertexlist[vi].norm;
    uv[2 * k] = f.face->u[k], uv[2 * k + 1] = f.face->v[k];
  }
  HOLVA_AddRefinementCorners(f.texture, screen, world, normals, uv);
}

// A corner with its camera-space position for the clipper, colours and u, v from the filled triangle.
D3DTLVERTEX CameraCorner(const OBJ_VERTEX* v, const D3DTLVERTEX& filled) {
  D3DTLVERTEX c = filled;
  c.sx = v->world.x, c.sy = v->world.y, c.sz = v->world.z;
  return c;
}

}  // namespace

void HOLVA_SpecialColourCopy(const D3DTLVERTEX tri[3]) {
  D3DTLVERTEX* s = HOLVA_GrowBatch(HOLVA_SpecialColourList(), TEX_BATCH_OPAQUE);
  s32 g;
  HOLVA_RoundToInt(255 * holva_effect_rgb[0], &g);
  // The effect red is used for the three channels alike: 0.2 gives 51, hence 0xFF333333.
  const u32 grey = 0xFF000000u | (u32(g) << 16) | (u32(g) << 8) | u32(g);
  for (int k = 0; k < 3; ++k) s[k] = tri[k], s[k].color = grey;
}

bool objdraw::FacesAway(const HOLVA_VEC3 world[3]) {
  HOLVA_VEC3 e1, e2, n, e;
  HOLVA_VecSub(&e1, &world[1], &world[0]);
  HOLVA_VecSub(&e2, &world[2], &world[0]);
  HOLVA_VecCross(&n, &e1, &e2);
  HOLVA_VecSub(&e, &world[0], &active_camera->transform.pos);
  // The normal e1 x e2 is compared with the direction from the eye to the first corner. With the
  // eye at the origin and corners (0,0,5), (1,0,5), (0,1,5), the normal is (0,0,1) and the product
  // 5, so the face is dropped. An edge-on or degenerate face gives 0 and is kept.
  return HOLVA_VecDot(&n, &e) > 0;
}

s32 objdraw::SplitFaceAtNearPlane(const OBJ_VERTEX* const corners[3], D3DTLVERTEX** tri, const EMIT_FACE& f,
                                  bool near, D3DTLVERTEX kept[3]) {
  // A near face is saved uncut for PutNear. Other faces get their fog now, before the cut, because
  // the crossings interpolate the specular word that carries it.
  if (near)
    std::copy(*tri, *tri + 3, kept);
  else
    HOLVA_FogVertices(*tri, 3);
  const s32 written = HOLVA_ProjectAnimFaces(corners[0], corners[1], corners[2], tri, f);
  if (written == 0) f.texture->batches[f.batch].count -= 3;
  return written;
}

s32 HOLVA_ProjectAnimFaces(const OBJ_VERTEX* a, const OBJ_VERTEX* b, const OBJ_VERTEX* c, D3DTLVERTEX** tri,
                           const EMIT_FACE& f) {
  const OBJ_VERTEX* v[3] = {a, b, c};
  int behind = 0, count = 0;
  // One bit for each corner in front of the near plane on the eye's side: 1 for a, 2 for b, 4 for
  // c. A corner exactly on the plane counts as visible.
  for (int k = 0; k < 3; ++k)
    if (v[k]->world.z < HOLVA_NEAR_PLANE) behind |= 1 << k, ++count;
  if (count == 0) return 3;
  if (count == 3) return 0;
  D3DTLVERTEX* t = *tri;
  D3DTLVERTEX cam[3];
  // The clipper needs camera-space depth, but the batch vertices are already in screen space.
  // These copies also keep the original corners readable while t is overwritten below.
  for (int k = 0; k < 3; ++k) cam[k] = CameraCorner(v[k], t[k]);
  auto cross = [&](int back, int front) {
    D3DTLVERTEX o;
    HOLVA_ClipEdgeNearZ(&cam[back], &cam[front], &o, 0);
    return o;
  };
  // With one visible corner the triangle only shrinks: that corner keeps its filled vertex, and
  // the two hidden ones are replaced by crossings in place.
  if (count == 2) {
    if (behind == 3) {
      const D3DTLVERTEX x02 = cross(0, 2), x12 = cross(1, 2);
      t[0] = x02, t[1] = x12;
    } else if (behind == 5) {
      const D3DTLVERTEX x01 = cross(0, 1), x21 = cross(2, 1);
      t[0] = x01, t[2] = x21;
    } else {
      const D3DTLVERTEX x20 = cross(2, 0), x10 = cross(1, 0);
      t[1] = x20, t[2] = x10;
    }
    return 3;
  }
  // With one hidden corner a quad remains, drawn as two triangles sharing a diagonal. Both are
  // built in locals because t must still be read and the batch may move before they are stored.
  D3DTLVERTEX first[3], second[3];
  if (behind == 1) {
    const D3DTLVERTEX x02 = cross(0, 2), x01 = cross(0, 1);
    first[0] = x02, first[1] = t[1], first[2] = t[2];
    second[0] = x01, second[1] = t[1], second[2] = x02;
  } else if (behind == 2) {
    const D3DTLVERTEX x01 = cross(1, 0), x21 = cross(1, 2);
    first[0] = t[0], first[1] = x01, first[2] = t[2];
    second[0] = t[2], second[1] = x21, second[2] = x01;
  } else {
    const D3DTLVERTEX x12 = cross(2, 1), x02 = cross(2, 0);
    first[0] = t[0], first[1] = t[1], first[2] = x12;
    second[0] = t[0], second[1] = x12, second[2] = x02;
  }
  TEX_BATCH& batch = f.texture->batches[f.batch];
  // Growing the batch can reallocate its vertices, which would leave t dangling. Its offset
  // survives the move, and the caller gets the new address through tri.
  const size_t offset = size_t(t - batch.vertices);
  D3DTLVERTEX* s = HOLVA_GrowBatch(f.texture, f.batch);
  t = batch.vertices + offset;
  *tri = t;
  std::copy(first, first + 3, t);
  std::copy(second, second + 3, s);
  // The caller makes its extra copies from the three vertices at tri only, so those of the second
  // triangle are made here.
  if (f.bump) HOLVA_AddBumpTriangle(f.texture, second);
  if (f.refinement) AddRefinement(f, second);
  if (IsMetal(f.face, f.texture)) {
    if (f.kind == 1 && (f.effect_mode & DRAW_FX_RED)) HOLVA_SpecialColourCopy(second);
    HOLVA_AddMetalGlint(f.texture, second, false);
  }
  return 6;
}

// Turns the view direction once for each bone instead of turning each normal. The product with the
// vertexlist normal overwrites norm.z of the posed vertex, so that field is no longer a normal
// component afterwards; the halo code reads it as the facing value.
void HOLVA_ComputeHaloFacing(HV3DOBJ* mesh, OBJ_SKELETON* skeleton) {
  if (!mesh || !skeleton) return;
  const HOLVA_VEC3 a = active_camera->angle;
  const float yaw = a.y * HOLVA_DEG2RAD, pitch = a.x * HOLVA_DEG2RAD;
  const HOLVA_VEC3 view{-std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch)};
  for (OBJ_BONE& bone : skeleton->bones) {
    HOLVA_VEC3 local;
    HOLVA_QuatRotateVec(&bone.rotation, &view, &local);
    for (s32 vi : bone.indices)
      if (vi >= 0 && vi < s32(mesh->vertexlist3.size()))
        mesh->vertexlist3[vi].norm.z = HOLVA_VecDot(&local, &mesh->vertexlist[vi].norm);
  }
}

void HOLVA_DrawAnimatedFaces(IDirect3DDevice7* device, HV3DOBJ* mesh, OBJ_SKELETON* skeleton, IO_RECORD* io,
                             const HOLVA_VEC3* position, const HOLVA_VEC3* movement, float invisibility) {
  HOLVA_BatchAnimatedFaces(device, mesh, skeleton, io, position, movement, invisibility);
}

namespace {

struct HALO_SOURCE {
  DRAW_HALO halo;
  s32 selection;  // -1: every face
};

// The halo quad of one face of a skinned object: corners ordered by intensity, the two
// brightest pushed outward away from the third.
void SkinnedHaloQuad(const D3DTLVERTEX tri[3], const float a[3], const DRAW_HALO& h, float radius, float zmax) {
  int o[3] = {0, 1, 2};
  std::stable_sort(o, o + 3, [&](int x, int y) { return a[x] > a[y]; });
  // Intensities reach at most 255 * (1 - invisibility), so from an invisibility of about 0.41
  // upwards no quad passes the first test.
  if (!(a[o[0]] > 150 && a[o[1]] > 110)) return;
  const D3DTLVERTEX &k1 = tri[o[0]], &k2 = tri[o[1]], &k3 = tri[o[2]];
  auto push = [&](const D3DTLVERTEX& k, float scale) {
    // The step away from the third corner has length scale, and a third of the way is not needed:
    // an offset of (4, -3) at scale 2 becomes (1.6, -1.2). Leftward steps are lengthened by 1.2.
    // Coinciding points give length 0 and only the random shift remains.
    float dx = k.sx - k3.sx, dy = k.sy - k3.sy;
    const float len = HOLVA_FastSqrt(dx * dx + dy * dy);
    const float m = len > 0 ? scale / len : 0;
    dx *= m, dy *= m;
    if (dx < 0) dx *= 1.2f, dy *= 1.2f;
    D3DTLVERTEX p = k;
    p.sx += (dx + 0.2f - 0.1f * RandUnit()) * radius;
    p.sy += (dy + 0.2f - 0.1f * RandUnit()) * radius;
    return p;
  };
  // The corners run round the quad: inner, outer, outer, inner. The outer ones turn black, so the
  // halo colour fades away from the edge.
  D3DTLVERTEX q[4] = {k1, push(k1, 2), push(k2, 1), k2};
  q[1].color = 0xFF000000u;
  q[2].color = (h.flags & DRAW_HALO_NEGATIVE) ? 0 : 0xFF000000u;
  if (holva_objects_zbuffer) {
    // The outer edge is set behind the face, further when the third corner is nearer to the eye.
    // With equal depths the shift is 0.005 * 0.1 + 0.0001 = 0.0006.
    float back = (std::fabs(k2.sz) + std::fabs(k1.sz) - 2 * std::fabs(k3.sz) + 0.005f) * 0.1f + 0.0001f;
    if (back < 0) back = 0;
    q[1].sz += back, q[2].sz += back;
    q[0].sz += 0.0001f, q[3].sz += 0.0001f;
  }
  for (D3DTLVERTEX& v : q) v.rhw *= 0.98f;
  // The outer corners move halfway to the object's deepest projected vertex, which sets the glow
  // behind the body.
  q[1].sz = (q[1].sz + zmax) * 0.5f, q[2].sz = (q[2].sz + zmax) * 0.5f;
  HOLVA_ObjectDrawHooks().halo_quad(q);
}

bool InGroupOne(const HV3DOBJ* m, s32 vi) {
  if (m->nbgroups() < 2) return false;
  const std::vector<s32>& g = m->grouplist[1].indices;
  return std::find(g.begin(), g.end(), vi) != g.end();
}

}  // namespace

void HOLVA_BatchAnimatedFaces(IDirect3DDevice7*, HV3DOBJ* mesh, OBJ_SKELETON* skeleton, IO_RECORD* io,
                              const HOLVA_VEC3* position, const HOLVA_VEC3* movement, float v) {
  if (!mesh) return;
  DRAW_IO_STATE s;
  const bool has = ReadIo(io, &s);
  // Written before the invisibility test, so a fully invisible object still gets its screen
  // rectangle.
  if (has && s.screen_rect)
    for (int k = 0; k < 4; ++k) s.screen_rect[k] = s16(holva_draw_rect[k]);
  if (v == 1.0f) return;

  // Halos.
  HALO_SOURCE sources[4];
  // The four places are enough for the object's own halo and at most three worn ones.
  s32 nsources = 0;
  float k_dist = 0, zmax = 0;
  if (has) {
    if (s.halo.flags & DRAW_HALO_ON) sources[nsources++] = {s.halo, -1};
    if (s.player) {
      DRAW_HALO worn[3];
      const s32 n = std::min<s32>(3, HOLVA_ObjectDrawHooks().player_halos(worn));
      for (s32 i = 0; i < n; ++i)
        if (worn[i].flags & DRAW_HALO_ON) sources[nsources++] = {worn[i], worn[i].selection};
    }
    if (nsources > 0) {
      const float h = active_camera->clip_depth * 0.5f;
      HOLVA_VEC3 p = *position;
      if (movement) p.x -= movement->x, p.y -= movement->y, p.z -= movement->z;
      const float d = HOLVA_FastDistance(&active_camera->transform.pos, &p);
      // The halo size factor falls steeply with distance. For a clip depth of 4000, h is 2000:
      // distance 100 gives 0.95^6, about 0.74, and distance 500 gives about 0.18, raised to 0.25.
      k_dist = std::clamp(std::pow((h - d) / h, 6.0f), 0.25f, 0.9f);
      // Must run before the face loop, which takes the halo intensities from norm.z.
      HOLVA_ComputeHaloFacing(mesh, skeleton);
      for (const OBJ_VERTEX& vx : mesh->vertexlist3)
        if (vx.rhw > 0) zmax = std::max(zmax, vx.sz);
    }
  }
  const float clip = active_camera->clip_depth;
  // Bump range grows with the clip depth: 2000 gives 400 units. Below about 667 the limit is 0
  // and, the comparison being strict, no bump is drawn.
  const bool bump = has && holva_bump_mode != 0 && (s.flags & DRAW_IO_BUMP) &&
                    HOLVA_FastDistance(&active_camera->transform.pos, position) <
                        std::clamp(clip * 0.3f - 200, 0.0f, 600.0f);
  const bool refine = has && (s.flags & DRAW_IO_REFINEMENT);
  const bool near_on = g_menu_driven.clear_near_correction;
  const u32 mode = holva_effect_mode;
  const float game_time = float(ORV_TIME_GetUInt());
  const size_t nv = mesh->vertexlist3.size();

  for (s32 fi = 0; fi < mesh->nbfaces(); ++fi) {
    const OBJ_FACE& face = mesh->facelist[fi];
    if ((face.flags & OBJ_FACE_HIDDEN) && !holva_show_hidden_faces) continue;
    // The tests down to the texture check come before any vertices are reserved, so skipping a
    // face here leaves the batches unchanged.
    if (face.vid[0] >= nv || face.vid[1] >= nv || face.vid[2] >= nv) continue;
    const OBJ_VERTEX* c[3] = {&mesh->vertexlist3[face.vid[0]], &mesh->vertexlist3[face.vid[1]],
                              &mesh->vertexlist3[face.vid[2]]};
    const HOLVA_VEC3 world[3] = {c[0]->pos, c[1]->pos, c[2]->pos};
    if (!(face.flags & OBJ_FACE_DOUBLE_SIDED) && FacesAway(world)) continue;
    if (face.texture < 0 || face.texture >= mesh->nbtextures() || !mesh->texturecontainer[face.texture]) continue;
    TEXTURE_ENTRY* tex = mesh->texturecontainer[face.texture];
    const bool near = near_on && (c[0]->world.z < 60 || c[1]->world.z < 60 || c[2]->world.z < 60);

    EMIT_FACE ef;
    ef.face = &face, ef.texture = tex, ef.invisibility = v, ef.bump = bump, ef.refinement = refine;
    ef.mesh = mesh, ef.face_index = fi, ef.kind = 1, ef.effect_mode = mode;
    std::copy(holva_effect_rgb, holva_effect_rgb + 3, ef.effect_rgb);
    float factor;
    D3DTLVERTEX* t = HOLVA_SelectTransparencyBatch(&face, v, tex, &ef.batch, &factor);
    u32 lit[3];
    for (int k = 0; k < 3; ++k) {
      lit[k] = c[k]->colour;
      t[k] = ScreenVertex(*c[k], lit[k], face.u[k], face.v[k]);
      // Smaller depths win the depth comparison, so group 1 of the first-person body is pulled
      // much closer: 0.8 becomes 0.6 there and 0.7984 elsewhere.
      if (holva_first_person_body) t[k].sz *= InGroupOne(mesh, face.vid[k]) ? 0.75f : 0.998f;
    }
    if (mode & DRAW_FX_MULTIPLY)
      for (int k = 0; k < 3; ++k) t[k].color = MulColour(t[k].color, holva_effect_rgb);
    else if (mode & DRAW_FX_RED)
      for (int k = 0; k < 3; ++k) t[k].color = 0xFFFF0000u;
    // The grey replaces lighting and tint alike. Colours must be final before the split, since
    // both the crossings and kept take them from t.
    const bool blended = (face.flags & OBJ_FACE_TRANSPARENT) || v > 0;
    if (blended)
      for (int k = 0; k < 3; ++k) t[k].color = HOLVA_TransparencyGrey(factor);
    D3DTLVERTEX kept[3];
    const s32 written = SplitFaceAtNearPlane(c, &t, ef, near, kept);
    // The split has already given back the three vertices.
    if (written == 0) continue;
    if (!near) {
      if (bump) HOLVA_AddBumpTriangle(tex, t);
      if (refine) AddRefinement(ef, t);
    }
    for (s32 i = 0; i < nsources; ++i) {
      const HALO_SOURCE& src = sources[i];
      // Only the first corner decides whether a face belongs to the selection.
      if (src.selection >= 0 && HOLVA_FindVertexInSelection(mesh, face.vid[0], src.selection) < 0) continue;
      float a[3], sum = 0;
      for (int k = 0; k < 3; ++k) {
        // Vertices seen edge-on glow most: a facing value of 0 gives 255, and 1 or -1 gives 127.5,
        // too weak for a quad. This puts the halo along the silhouette.
        a[k] = std::clamp((255 - 127.5f * std::fabs(c[k]->norm.z)) * (1 - v), 0.0f, 255.0f);
        sum += a[k];
        s32 r, g, b;
        HOLVA_RoundToInt(src.halo.rgb[0] * a[k], &r);
        HOLVA_RoundToInt(src.halo.rgb[1] * a[k], &g);
        HOLVA_RoundToInt(src.halo.rgb[2] * a[k], &b);
        t[k].color = 0xFF000000u | (u32(r & 0xFF) << 16) | (u32(g & 0xFF) << 8) | u32(b & 0xFF);
      }
      if (sum > 260) {
        // The sine makes the size swing by 10 percent, with a phase that shifts from face to face.
        // With k_dist 0.5 and radius 20 it runs between 5.4 and 6.6.
        float radius = k_dist * src.halo.radius * (1 + 0.1f * std::sin((float(fi) + game_time) * 0.01f)) * 0.6f;
        if (s.player && k_dist > 0.8f && OwnView()) radius *= 1.5f;
        SkinnedHaloQuad(t, a, src.halo, radius, zmax);
      }
    }
    if (nsources > 0)
      for (int k = 0; k < 3; ++k) t[k].color = lit[k];

    if (blended) {
      // The near batch takes the whole uncut triangle in world space. The 3 or 6 cut vertices are
      // the last of their batch, so lowering the count removes exactly those.
      if (near) {
        PutNear(tex, ef.batch + TEX_BATCH_NEAR, kept, world);
        tex->batches[ef.batch].count -= u32(written);
      }
      continue;
    }
    if (mode & DRAW_FX_RED) HOLVA_SpecialColourCopy(t);
    if (IsMetal(&face, tex)) {
      // The near glint batch takes world positions, as PutNear does, so the glint is built from
      // the uncut corners.
      if (near) {
        D3DTLVERTEX w[3];
        for (int k = 0; k < 3; ++k) w[k] = kept[k], w[k].sx = world[k].x, w[k].sy = world[k].y, w[k].sz = world[k].z;
        HOLVA_AddMetalGlint(tex, w, true);
      } else {
        HOLVA_AddMetalGlint(tex, t, false);
      }
    }
    if (near) {
      // The screen-space vertices are the last ones of the batch: the special-colour and
      // glint copies went elsewhere.
      tex->batches[ef.batch].count -= u32(written);
      PutNear(tex, TEX_BATCH_OPAQUE + TEX_BATCH_NEAR, kept, world);
    }
  }
}
