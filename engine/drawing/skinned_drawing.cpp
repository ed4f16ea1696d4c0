// The drawing of skinned objects: root movement from the layers, distance and tile culling,
// the pose from up to four animation layers with the blend after an animation change, the
// bones' absolute transforms, skinning and projection, screen and portal culling, lighting,
// the faces, and the objects linked to bones.
#include <algorithm>
#include <cmath>
#include <vector>

#include "app/base/game_clock.h"
#include "app/base/screen_metrics.h"
#include "engine/drawing/object_internal.h"
#include "engine/drawing/scene_objects.h"
#include "engine/background/background.h"
#include "app/math/angle.h"
#include "app/math/camera.h"
#include "app/math/transform.h"

using namespace objdraw;

namespace objdraw {
// Draws one skinned object in a fixed chain: layers give the root movement and the bone pose, the
// bones give world vertices, and those give the boxes, the culling, the faces and the places of
// linked objects. Later stages read what earlier ones wrote into the skeleton, vertexlist3 and
// holva_draw_rect, so their order matters. The root movement is settled before the first culling
// test, so a culled object still gets it. Linked objects come last and take over a fade value for
// their own draw.
void Invisibility(const DRAW_IO_STATE& s, float* v, float* scale);
}

namespace {

// Marks the groups that a higher layer has already claimed, so lower layers fill only the free
// ones. The buffer is shared by calls, only grows, and is cleared in each draw before use.
std::vector<u8> group_posed;

// The layer's animation (its current alternative), frame and blend clamped; null without one.
const HVAnim* LayerAnim(ANIM_LAYER* l) {
  if (!l->cur_anim || l->altidx_cur < 0 || l->altidx_cur >= s16(l->cur_anim->anims.size())) return nullptr;
  const HVAnim* a = l->cur_anim->anims[l->altidx_cur];
  if (!a || a->nb_key_frames <= 0 || s32(a->frames.size()) < a->nb_key_frames) return nullptr;
  if (l->fr < 0) {
    l->fr = 0, l->pour = 0;
  } else if (l->fr >= a->nb_key_frames - 1) {
    // Stopping one key short with a full blend keeps fr + 1 readable: with 10 keys, fr 9 becomes 8
    // with pour 1, which is exactly key 9. A single key gives fr 0 and has no next key, so callers
    // check for that case themselves.
    l->fr = std::max(0, a->nb_key_frames - 2), l->pour = 1;
  } else {
    l->pour = std::clamp(l->pour, 0.0f, 1.0f);
  }
  return a;
}

HOLVA_VEC3 Lerp(const HOLVA_VEC3& a, const HOLVA_VEC3& b, float t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

bool TileKept(const HOLVA_VEC3& p) {
  const BKG_GRID* g = active_background;
  const s32 tx = s32(std::lround(p.x * g->inv_tile_size_x)), tz = s32(std::lround(p.z * g->inv_tile_size_z));
  // The renderer marks the cells of the tiles it draws this frame (the grid's cell copies).
  const s32 sx = std::min<s32>(g->size_x, BKG_CELLS), sz = std::min<s32>(g->size_z, BKG_CELLS);
  // The one-cell margin keeps the 3 by 3 search inside the cell array; a position at the border or
  // beyond it counts as kept.
  if (tx < 1 || tx >= sx - 1 || tz < 1 || tz >= sz - 1) return true;
  for (s32 z = tz - 1; z <= tz + 1; ++z)
    for (s32 x = tx - 1; x <= tx + 1; ++x)
      if (g->cells[x][z].treat) return true;
  return false;
}

void DrawLinks(IDirect3DDevice7* device, HV3DOBJ* mesh, OBJ_SKELETON* sk, const DRAW_IO_STATE& s,
               bool has, float v) {
  for (size_t li = 0; li < mesh->linked.size(); ++li) {
    OBJ_LINK& link = mesh->linked[li];
    if (link.group < 0 || !link.obj) continue;
    for (float& a : link.transform.angles) a = 0;
    IO_RECORD* user = static_cast<IO_RECORD*>(link.user);
    DRAW_IO_STATE us;
    const bool has_user = ReadIo(user, &us);
    // The user's own value is saved because its field is overwritten for this one draw; it goes
    // back afterwards, or 0 does when there is no holder object.
    const float kept = (has_user && has) ? us.invisibility : 0.0f;
    if (has_user) {
      if (!(has && s.player)) {
        holva_handed_invisibility = 0;
        if (us.invisibility_field) *us.invisibility_field = v;
      } else if (us.invisibility_field) {
        *us.invisibility_field = holva_handed_invisibility;
      }
      HOLVA_ObjectDrawHooks().keep_fire(user);
    } else {
      holva_handed_invisibility = v;
    }
    holva_drawing_linked = true;
    const bool hidden = has && s.player && OwnView() && link.holder_vertex == mesh->fastaccess[OBJ_CACHE_WEAPON_ATTACH];
    HV3DOBJ* att = link.obj;
    const s32 group = link.group;
    if (!hidden && link.holder_vertex >= 0 && link.holder_vertex < s32(mesh->vertexlist3.size()) &&
        group < s32(sk->bones.size()) && att->nbvertex() > 0) {
      const s32 av = std::clamp(link.attached_vertex, 0, att->nbvertex() - 1);
      const s32 ov = std::clamp(att->origin, 0, att->nbvertex() - 1);
      HOLVA_VecSub(&link.transform.offset, &att->vertexlist[av].pos, &att->vertexlist[ov].pos);
      HOLVA_MATRIX m;
      HOLVA_MatrixIdentity(&m);
      HOLVA_MatrixFromQuat(&m, &sk->bones[group].rotation);
      const HOLVA_VEC3 at = mesh->vertexlist3[link.holder_vertex].pos;
      OBJ_LINK_TRANSFORM tr = link.transform;
      HOLVA_DrawObjectWithMatrix(device, att, &m, &at, user, &tr);
      // The draw works on a copy, and the length is checked again so the write stays in bounds if
      // the list shrank meanwhile.
      if (li < mesh->linked.size()) mesh->linked[li].transform = tr;
    }
    holva_handed_invisibility = 0;
    // A user that its own dissolve destroyed is not touched again.
    if (has_user && holva_last_destroyed_object != user && us.invisibility_field) *us.invisibility_field = kept;
    holva_drawing_linked = false;
  }
}

}  // namespace

// Angles are in degrees. When io yields a readable state, layers must hold ANIM_LAYERS_PER_OBJECT
// entries; otherwise only the first is read. A missing skeleton is built on first use, and a mesh
// without bones is not drawn.
void HOLVA_DrawAnimatedObject(IDirect3DDevice7* device, HV3DOBJ* mesh, ANIM_LAYER* layers, const HOLVA_VEC3* angles,
                              const HOLVA_VEC3* position, IO_RECORD* io, u32 draw_flags) {
  if (!mesh || !layers || !angles || !position) return;
  if (!mesh->skeleton) HOLVA_BuildSkeleton(mesh);
  OBJ_SKELETON* sk = mesh->skeleton.get();
  if (!sk || sk->bones.empty()) return;
  DRAW_SCOPE scope;
  const bool animate_only = draw_flags & DRAW_ANIMATE_ONLY;
  const bool movement = !animate_only || (draw_flags & DRAW_KEEP_MOVEMENT);
  float* rect = holva_draw_rect;
  // Starts inverted; if no vertex lies in front of the camera it stays so, and the screen test
  // below rejects it.
  rect[0] = rect[1] = 32000, rect[2] = rect[3] = -32000;
  DRAW_IO_STATE s;
  const bool has = ReadIo(io, &s);
  if (has) HOLVA_ObjectBBoxReset(io);

  float v = 0, scale = 1;
  if (has) {
    Invisibility(s, &v, &scale);
  } else {
    // A handed value above 1 carries its fade in the part over 1: 1.3 is used as 0.3.
    v = holva_handed_invisibility > 1 ? holva_handed_invisibility - 1 : holva_handed_invisibility;
  }
  float blend = 0;
  if (has) {
    IO_ENGINE_PART* e = IO_Engine(io);
    if (e->anim_changed) {
      // The 0.0001 keeps the blend above zero in the very frame of the change, since a blend of 0
      // means no blending and would show the new pose at once. After 75 time units the blend is
      // 0.25.
      const float t = float(ORV_TIME_GetUInt()) - float(static_cast<s32>(e->anim_stamp)) + 0.0001f;
      if (t >= 300) {
        e->anim_changed = 0;
      } else {
        blend = t / 300;
        if (!(blend >= 0 && blend < 1)) blend = 0;
      }
    }
  }
  const s32 ngroups = mesh->nbgroups();
  if (s32(group_posed.size()) < ngroups) group_posed.resize(ngroups);
  std::fill(group_posed.begin(), group_posed.end(), 0);

  // Root movement.
  const s32 top = has ? ANIM_LAYERS_PER_OBJECT - 1 : 0;
  HOLVA_VEC3 local_move{0, 0, 0}, rotated{0, 0, 0};
  bool moved = false;
  // Layers run from high to low and each one with movement overwrites local_move, so the lowest
  // such layer decides.
  for (s32 li = top; li >= 0; --li) {
    ANIM_LAYER* l = &layers[li];
    const HVAnim* a = LayerAnim(l);
    if (!a) continue;
    const s32 f = l->fr;
    if (a->frames[f].f_translate && !(l->flags & ANIM_NO_MOVE)) {
      const HOLVA_VEC3 next = f + 1 < a->nb_key_frames ? a->frames[f + 1].translate : a->frames[f].translate;
      local_move = Lerp(a->frames[f].translate, next, l->pour);
      if (has && movement) {
        float yaw = s.angles.y;
        if (s.player) HOLVA_ObjectDrawHooks().player_body_yaw(&yaw);
        const float r = HOLVA_AngleMod360(180 - yaw) * HOLVA_DEG2RAD;
        const HOLVA_VEC3 m{local_move.x * scale, local_move.y * scale, local_move.z * scale};
        HOLVA_RotateYCosSin(&m, &rotated, std::cos(r), std::sin(r));
        if (s.movement) *s.movement = rotated;
        moved = true;
      }
    }
  }
  // Until here movement holds the animation's total offset. For a character it becomes the change
  // since the last stored one, 12 after 10 giving 2, and local_move is cleared so the root bone
  // does not also shift the mesh.
  if (has && movement && moved && LayerAnim(&layers[0]) && s.movement && s.last_movement) {
    if (s.flags & DRAW_IO_CHARACTER) {
      local_move = {0, 0, 0};
      HOLVA_VecSub(s.movement, &rotated, s.last_movement);
      *s.last_movement = rotated;
    } else if (s.game_flags & DRAW_GAME_PUSHES) {
      HOLVA_ObjectDrawHooks().push_from_movement(io, rotated.y - s.last_movement->y);
      *s.last_movement = rotated;
    }
  }

  // Distance and tile culling.
  if (has && !s.player && !holva_draw_everything && active_background && active_background->tiles) {
    if (HOLVA_FastDistance(position, &active_camera->transform.pos) > 0.6f * active_camera->clip_depth) return;
    if (!TileKept(*position)) return;
  }

  // Pose.
  for (OBJ_BONE& b : sk->bones) b.local_rotation = {0, 0, 0, 1}, b.local_translation = b.rest_translation;
  if (has && (s.flags & DRAW_IO_CHARACTER)) {
    s16 groups[4] = {-1, -1, -1, -1};
    float turn[4][3] = {};
    HOLVA_ObjectDrawHooks().body_turn(io, groups, turn);
    // Unused slots stay at -1. The turn is set before the layers are read, and each key rotation
    // is multiplied onto it, so the animation adds to the turn and does not replace it.
    for (int i = 0; i < 4; ++i)
      if (groups[i] >= 0 && groups[i] < s32(sk->bones.size()))
        HOLVA_QuatFromEuler(&sk->bones[groups[i]].local_rotation, turn[i][2] * HOLVA_DEG2RAD,
                            turn[i][1] * HOLVA_DEG2RAD, turn[i][0] * HOLVA_DEG2RAD);
  }
  const s32 nbones = s32(sk->bones.size());
  for (s32 li = top; li >= 0; --li) {
    ANIM_LAYER* l = &layers[li];
    const HVAnim* a = LayerAnim(l);
    if (!a) continue;
    const s32 f = l->fr;
    const float t = l->pour;
    const s32 n = std::min({ngroups, a->nb_groups, nbones});
    if (s32(a->groups.size()) < a->nb_key_frames * a->nb_groups) continue;
    for (s32 g = n - 1; g >= 0; --g) {
      if (group_posed[g]) continue;
      // A void group is not marked, so a lower layer can still pose it.
      if (g < s32(a->voidgroups.size()) && a->voidgroups[g]) continue;
      group_posed[g] = 1;
      // One key offers no second key to blend with, yet the group is already claimed and keeps its
      // rest translation.
      if (a->nb_key_frames <= 1) continue;
      OBJ_BONE& b = sk->bones[g];
      // Keys are stored frame by frame: with 20 groups, frame 3 and group 5 are entry 65, and the
      // next key is entry 85. LayerAnim keeps f at or below the key count minus 2, so the second
      // read stays in range.
      const ANIM_GROUP_TRANSFORM& k0 = a->groups[size_t(f) * a->nb_groups + g];
      const ANIM_GROUP_TRANSFORM& k1 = a->groups[size_t(f + 1) * a->nb_groups + g];
      HOLVA_QUAT q1 = k1.quat, q, r;
      HOLVA_QuatSlerp(&q, &k0.quat, &q1, t);
      HOLVA_QuatMul(&r, &b.local_rotation, &q);
      b.local_rotation = r;
      const HOLVA_VEC3 tr = Lerp(k0.translate, k1.translate, t);
      HOLVA_VecAdd(&b.local_translation, &tr, &b.rest_translation);
      b.local_scale = Lerp(k0.zoom, k1.zoom, t);
      // local_scale is an offset from 1, so adding 1 to an unscaled head doubles it.
      if (holva_big_head && g == mesh->fastaccess[OBJ_CACHE_HEAD_GROUP])
        b.local_scale.x += 1, b.local_scale.y += 1, b.local_scale.z += 1;
    }
  }
  if (has) {
    for (OBJ_BONE& b : sk->bones) {
      if (blend > 0) {
        HOLVA_QUAT cur = b.local_rotation, q;
        HOLVA_QuatSlerp(&q, &b.prev_rotation, &cur, blend);
        b.local_rotation = q;
        b.local_translation = Lerp(b.prev_translation, b.local_translation, blend);
      }
      // The blended pose is stored, so the next frame blends from it and not from the old
      // animation. For a steady target, blends of 0.25 and then 0.5 bring a translation 62.5
      // percent of the way.
      b.prev_rotation = b.local_rotation;
      b.prev_translation = b.local_translation;
      b.prev_scale = b.local_scale;
    }
  }

  // Absolute transforms.
  HOLVA_QUAT root;
  if (!has || (s.flags & DRAW_IO_CHARACTER)) {
    HOLVA_QuatFromEuler(&root, angles->x * HOLVA_DEG2RAD, angles->y * HOLVA_DEG2RAD, angles->z * HOLVA_DEG2RAD);
  } else {
    HOLVA_VEC3 dir{0, 0, 1}, up{0, 1, 0};
    for (HOLVA_VEC3* d : {&dir, &up}) {
      HOLVA_RotateY(d, angles->y);
      HOLVA_RotateX(d, 360 - angles->x);
      HOLVA_RotateZ(d, angles->z);
    }
    HOLVA_MATRIX m;
    HOLVA_MatrixIdentity(&m);
    HOLVA_MatrixFromDir(&m, &dir, &up);
    HOLVA_QuatFromMatrix(&root, &m);
  }
  // One pass is enough only if parents stand before their children in the list, because a child
  // reads its parent's finished rotation, scale and translation.
  for (OBJ_BONE& b : sk->bones) {
    const HOLVA_VEC3 ls{b.local_scale.x + 1, b.local_scale.y + 1, b.local_scale.z + 1};
    if (b.parent < 0 || b.parent >= nbones) {
      HOLVA_QuatMul(&b.rotation, &root, &b.local_rotation);
      const HOLVA_VEC3 lt{b.local_translation.x + local_move.x, b.local_translation.y + local_move.y,
                          b.local_translation.z + local_move.z};
      HOLVA_VEC3 r;
      HOLVA_QuatRotate(&root, &lt, &r);
      b.translation = {r.x * scale + position->x, r.y * scale + position->y, r.z * scale + position->z};
      b.scale = {scale * ls.x, scale * ls.y, scale * ls.z};
    } else {
      const OBJ_BONE& p = sk->bones[b.parent];
      HOLVA_QuatMul(&b.rotation, &p.rotation, &b.local_rotation);
      // A child's offset grows with its parent's total scale: 5 under a scale of 2 becomes 10
      // before it is rotated.
      const HOLVA_VEC3 lt{p.scale.x * b.local_translation.x, p.scale.y * b.local_translation.y,
                          p.scale.z * b.local_translation.z};
      HOLVA_VEC3 r;
      HOLVA_QuatRotate(&p.rotation, &lt, &r);
      HOLVA_VecAdd(&b.translation, &r, &p.translation);
      b.scale = {ls.x * p.scale.x, ls.y * p.scale.y, ls.z * p.scale.z};
    }
  }

  // Skinning, projection and boxes.
  const size_t nv = mesh->vertexlist.size();
  if (mesh->vertexlist3.size() < nv) mesh->vertexlist3.resize(nv);
  const bool rest_ok = mesh->rest.size() >= nv;
  for (OBJ_BONE& b : sk->bones) {
    HOLVA_MATRIX m;
    HOLVA_MatrixIdentity(&m);
    HOLVA_MatrixFromQuat(&m, &b.rotation);
    for (int k = 0; k < 3; ++k) m.m[k] *= b.scale.x, m.m[4 + k] *= b.scale.y, m.m[8 + k] *= b.scale.z;
    for (s32 vi : b.indices) {
      if (vi < 0 || size_t(vi) >= nv || !rest_ok) continue;
      const HOLVA_VEC3 r{mesh->rest[vi].x, mesh->rest[vi].y, mesh->rest[vi].z};
      HOLVA_VEC3 w;
      HOLVA_VecRotateByMatrix(&m, &r, &w);
      HOLVA_VecAdd(&w, &w, &b.translation);
      OBJ_VERTEX& o = mesh->vertexlist3[vi];
      o.pos = w;
      o.sx = w.x, o.sy = w.y, o.sz = w.z;
    }
  }
  if (mesh->sdata && mesh->sdata_spheres)
    for (size_t i = 0; i < nv; ++i) {
      const HOLVA_VEC3& w = mesh->vertexlist3[i].pos;
      OBJ_VERTEX& o = mesh->vertexlist[i];
      o.sx = w.x - position->x, o.sy = w.y - position->y, o.sz = w.z - position->z;
    }
  for (size_t i = 0; i < nv; ++i) {
    OBJ_VERTEX& o = mesh->vertexlist3[i];
    if (s.bbox) Extend(s.bbox, o.pos);
    HOLVA_TransformToCamera(&o.pos, &o.world);
    HOLVA_ProjectToScreen(&o.world, &o);
    // Vertices behind the camera have no usable screen point, so they count for the bounding box
    // but not for the rectangle.
    if (o.rhw > 0) {
      rect[0] = std::min(rect[0], o.sx), rect[1] = std::min(rect[1], o.sy);
      rect[2] = std::max(rect[2], o.sx), rect[3] = std::max(rect[3], o.sy);
    }
  }

  // Screen and portal culling.
  bool visible = true;
  HOLVA_VEC3 player;
  const bool forced = has && s.always_visible && PlayerPosition(&player) &&
                      HOLVA_FastDistance(&player, position) < 240;
  if (!forced) {
    if (has && !s.player && OwnView() && !mesh->sdata) {
      const float sw = float(screen_metrics.width), sh = float(screen_metrics.height);
      if (rect[0] >= sw - 1 || rect[2] <= 1 || rect[1] >= sh - 1 || rect[3] <= 1) visible = false;
    }
    if (visible && HOLVA_ObjectDrawHooks().portal_cull(io, mesh, position, rect) == 1)
      visible = false;
  }
  // An animate-only call ends here with pose, boxes and rectangle already updated.
  if (!visible || animate_only) return;
  ++holva_drawn_animated;
  if (!HOLVA_LightSkinnedObject(mesh, sk, io, position)) return;
  HOLVA_DrawAnimatedFaces(device, mesh, sk, io, position, s.movement ? s.movement : &local_move, v);
  // Written only for objects that get this far; a culled one keeps its old rectangle.
  if (has && s.screen_rect)
    for (int k = 0; k < 4; ++k) s.screen_rect[k] = s16(rect[k]);
  // Links come last because they are placed with this frame's vertexlist3 positions and bone
  // rotations.
  DrawLinks(device, mesh, sk, s, has, v);
}
