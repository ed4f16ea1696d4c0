// Helpers shared by the rigid drawing, the skinned drawing, their lighting and the face
// emission. Not for use outside this folder.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "app/base/player_record.h"
#include "app/interactive/interactive_table.h"
#include "app/interactive/io_engine_part.h"
#include "app/math/camera.h"
#include "engine/drawing/object_drawing.h"
#include "app/textures/texture.h"
#include "engine/lights/near_lights.h"

namespace objdraw {

// The turn of a rigid object: by angles (degrees; about y, then x, then z, z only when its
// sine is not 0), else by a quaternion, else by a matrix's rotation part; Inverse brings a
// world direction into the object's frame.
struct RIGID_TURN {
  bool by_angles = false;
  float c[3] = {1, 1, 1}, s[3] = {0, 0, 0};
  const HOLVA_QUAT* q = nullptr;
  const HOLVA_MATRIX* m = nullptr;

  // The turn given by a matrix, else by a quaternion; false when neither is given (the caller
  // then turns by angles).
  bool Given(const HOLVA_MATRIX* matrix, const HOLVA_QUAT* quat) {
    m = matrix;
    q = matrix ? nullptr : quat;
    return m || q;
  }
  void SetAngles(const float a[3]) {
    by_angles = true;
    for (int k = 0; k < 3; ++k) {
      c[k] = std::cos(a[k] * HOLVA_DEG2RAD);
      s[k] = std::sin(a[k] * HOLVA_DEG2RAD);
    }
  }
  HOLVA_VEC3 Forward(const HOLVA_VEC3& o) const {
    if (by_angles) {
      const float x1 = o.x * c[1] + o.z * s[1], z1 = o.z * c[1] - o.x * s[1];
      const float y2 = o.y * c[0] - z1 * s[0], z2 = o.y * s[0] + z1 * c[0];
      if (s[2] == 0.0f) return {x1, y2, z2};
      return {x1 * c[2] + y2 * s[2], y2 * c[2] - x1 * s[2], z2};
    }
    HOLVA_VEC3 r = o;
    if (q)
      HOLVA_QuatRotate(q, &o, &r);
    else if (m)
      HOLVA_VecRotateByMatrix(m, &o, &r);
    return r;
  }
  HOLVA_VEC3 Inverse(const HOLVA_VEC3& w) const {
    if (by_angles) {
      float x = w.x, y = w.y, z = w.z;
      if (s[2] != 0.0f) {
        const float x0 = x * c[2] - y * s[2], y0 = y * c[2] + x * s[2];
        x = x0, y = y0;
      }
      const float y1 = y * c[0] + z * s[0], z1 = z * c[0] - y * s[0];
      return {x * c[1] - z1 * s[1], y1, z1 * c[1] + x * s[1]};
    }
    HOLVA_VEC3 r = w;
    if (q) {
      HOLVA_QuatRotateVec(q, &w, &r);
    } else if (m) {  // the transpose of the rotation part
      const float* e = m->m;
      r = {w.x * e[0] + w.y * e[1] + w.z * e[2], w.x * e[4] + w.y * e[5] + w.z * e[6],
           w.x * e[8] + w.y * e[9] + w.z * e[10]};
    }
    return r;
  }
};

static_assert(offsetof(IO_ENGINE_PART, bounds_high) == offsetof(IO_ENGINE_PART, bounds_low) + 3 * sizeof(float),
              "the drawing reads the world box as six floats");

// Reads the object's state from its engine part, with what its kind data adds; false (and
// defaults) without an object.
inline bool ReadIo(IO_RECORD* io, DRAW_IO_STATE* s) {
  *s = DRAW_IO_STATE{};
  if (!io) return false;
  IO_ENGINE_PART* e = IO_Engine(io);
  s->flags = e->object_flags;
  s->game_flags = e->state_flags;
  s->player = ORV_INTERACTIVE_IsPlayer(io);
  s->invisibility = e->invisibility;
  s->scale = e->scale;
  s->angles = e->angles;
  s->halo.flags = static_cast<u32>(e->halo.flags);
  for (int k = 0; k < 3; ++k) s->halo.rgb[k] = e->halo.rgb[k];
  s->halo.radius = e->halo.radius;
  s->poisonous = e->poison_amount;
  s->poisonous_count = e->poison_count;
  s->secret = e->secret_value;
  s->show_state = e->presence;
  s->bbox = &e->bounds_low.x;
  s->screen_rect = e->screen_bounds;
  s->effect_flags = &e->effect_flags;
  s->dissolve_start = &e->dissolve_start;
  s->movement = &e->move;
  s->last_movement = &e->previous_move;
  s->invisibility_field = &e->invisibility;
  HOLVA_ObjectDrawHooks().describe_kind(io, s);
  return true;
}
// The player's position (the eye), false without a player.
inline bool PlayerPosition(HOLVA_VEC3* out) {
  if (!interactive_table.io || interactive_table.count <= 0 || !interactive_table.io[0]) return false;
  *out = HOLVA_VEC3{player.pos[0], player.pos[1], player.pos[2]};
  return true;
}
inline float PlayerSkill(s32 which) { return HOLVA_ObjectDrawHooks().player_skill(which); }
inline bool OwnView() { return !active_camera_external; }
bool SpecialVision();
// A single-sided face whose world corners turn their back to the active camera.
bool FacesAway(const HOLVA_VEC3 world[3]);
// A filled triangle of reserved batch vertices on its way into the batch: a near one's
// corners are kept (they go to the near twin batch afterwards), a far one is fogged; then
// the near-plane split (HOLVA_ProjectAnimFaces). Answers how many vertices were written; 0
// has given the three reserved vertices back.
s32 SplitFaceAtNearPlane(const OBJ_VERTEX* const corners[3], D3DTLVERTEX** tri, const EMIT_FACE& f, bool near,
                         D3DTLVERTEX kept[3]);

// One light's weight at a vertex at distance d, with k the facing term; 0 when it adds nothing.
inline float LightWeight(const LIGHT_RECORD* l, float d, float k) {
  if (k <= 0) return 0;
  float w = k * l->scaled_intensity;
  if (d > l->fall_start) {
    w *= (l->fall_end - d) * l->inv_range;
    if (w <= 0) return 0;
  }
  return w;
}
inline u32 FinishColour(const float c[3]) {
  s32 r, g, b;
  HOLVA_RoundToInt(c[0], &r);
  HOLVA_RoundToInt(c[1], &g);
  HOLVA_RoundToInt(c[2], &b);
  r = r < 0 ? 0 : r, g = g < 0 ? 0 : g, b = b < 0 ? 0 : b;
  return 0xFF000000u | (u32(HOLVA_Clamp255(r)) << 16) | (u32(HOLVA_Clamp255(g)) << 8) | u32(HOLVA_Clamp255(b));
}
// Grows a world box (min x, y, z, max x, y, z) to take in the point.
inline void Extend(float* box, const HOLVA_VEC3& p) {
  box[0] = std::min(box[0], p.x), box[1] = std::min(box[1], p.y), box[2] = std::min(box[2], p.z);
  box[3] = std::max(box[3], p.x), box[4] = std::max(box[4], p.y), box[5] = std::max(box[5], p.z);
}
// Fills the nearest-lights list for a reference point from the selected static lights and
// the active dynamic lights.
void GatherLights(const HOLVA_VEC3& reference);
// The ambient term: 35 for items and characters, else the level's.
void Ambient(const DRAW_IO_STATE* s, float out[3]);

// Colour channel helpers on a packed word.
inline u32 MulColour(u32 c, const float f[3]) {
  const u32 r = u32(float((c >> 16) & 0xFF) * f[0]), g = u32(float((c >> 8) & 0xFF) * f[1]),
            b = u32(float(c & 0xFF) * f[2]);
  return 0xFF000000u | ((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF);
}

// Vertex of a batch triangle from a vertex's screen block.
inline D3DTLVERTEX ScreenVertex(const OBJ_VERTEX& v, u32 colour, float u, float t) {
  return HOLVA_TLVertex(v.sx, v.sy, v.sz, v.rhw, colour, 0xFF000000u, u, t);
}
// A world-coordinate triangle of a near batch.
void PutNear(TEXTURE_ENTRY* t, s32 batch, const D3DTLVERTEX kept[3], const HOLVA_VEC3 world[3]);
// The dissolve's destruction, done when the outermost draw returns.
void QueueDestroy(IO_RECORD* io);
struct DRAW_SCOPE {
  DRAW_SCOPE();
  ~DRAW_SCOPE();
  bool outermost;
};
// Face colour caches of rigid objects (colours of the last lighting frame).
u32* FaceCache(const HV3DOBJ* mesh);

}  // namespace objdraw
