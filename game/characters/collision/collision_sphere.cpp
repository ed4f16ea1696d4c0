// Spheres against background polygons and object meshes, the line of sight, the objects a
// hit sphere touches and the anchors an object blocks.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/objects/object.h"
#include "engine/background/queries.h"
#include "game/characters/collision/collision.h"
#include "game/characters/collision/collision_internal.h"
#include "game/characters/npc/npc.h"
#include "game/characters/damage/strike.h"
#include "game/objects/table/objects.h"
#include "game/objects/treat_zone/treat_zone.h"

// Holds the result of the latest ORV_COLLISION_CollectIOsInSphere call only: each call sets
// touched_count back to 0, so read the first touched_count entries before collecting again.
s16 touched_objects[TOUCHED_LIST_SIZE] = {};
s32 touched_count = 0;

namespace {

constexpr u32 kSkipped = BKG_TRANSPARENT | BKG_WATER | BKG_NO_COLLISION;

HOLVA_VEC3 Pos(const platform::d3d::D3DTLVERTEX& v) { return {v.sx, v.sy, v.sz}; }
HOLVA_VEC3 Mid(const HOLVA_VEC3& a, const HOLVA_VEC3& b) {
  return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f};
}
// Compares by the fast root, which is negative below a true distance of 1, so near-coincident
// points count as within any radius from 0 up. A NaN distance is never within.
bool Within(const HOLVA_VEC3& a, const HOLVA_VEC3& b, float r) { return HOLVA_FastDistance(&a, &b) <= r; }

bool ValidFace(const OBJ_FACE& f, s32 n) { return f.vid[0] < n && f.vid[1] < n && f.vid[2] < n; }

// A platform's faces, enlarged 3.5 times, hold the sphere's centre.
bool PlatformTouched(const IO_RECORD* o, const HOLVA_SPHERE* s) {
  return ORV_COLLISION_FaceOutlineHolds(o->mesh, o->mesh->vertexlist3, {0, 0, 0}, 3.5f, s->origin.x, s->origin.z);
}

bool PlatformInReach(const IO_RECORD* o, const HOLVA_SPHERE* s) {
  const HOLVA_BOX box = ORV_COLLISION_IOBox(o);
  return (o->state_flags & IO_STATE_PLATFORM) && ORV_COLLISION_PointInBox(&s->origin, &box, s->radius) &&
         ORV_COLLISION_HorizontalFast(o->position, s->origin) <= s->radius + 440.0f;
}

// The mesh test of the touched-object and world tests: group origins first on a mesh of
// more than 4 groups (then every second face), faces by `face_touches`.
template <typename FaceTest>
bool MeshTouched(const IO_RECORD* o, const HOLVA_SPHERE* s, FaceTest face_touches) {
  // Cheap rejection by the object's position before any vertex is read: with a radius of 40, an
  // object farther than 540 is never touched, whatever the extent of its mesh.
  if (!Within(o->position, s->origin, s->radius + 500.0f)) return false;
  const HV3DOBJ* mesh = o->mesh;
  const std::vector<OBJ_VERTEX>& v = mesh->vertexlist3;
  const s32 n = static_cast<s32>(v.size());
  s32 face_step = 1;
  // Near group origins settle the answer without looking at faces. When none is near, halving the
  // face tests keeps a large mesh affordable, at the price of a coarser answer.
  if (mesh->nbgroups() > 4) {
    for (const OBJ_GROUP& g : mesh->grouplist)
      if (g.origin >= 0 && g.origin < n && Within(v[g.origin].pos, s->origin, s->radius + 30.0f)) return true;
    face_step = 2;
  }
  for (s32 i = 0; i < mesh->nbfaces(); i += face_step) {
    const OBJ_FACE& f = mesh->facelist[i];
    if ((f.flags & OBJ_FACE_HIDDEN) || !ValidFace(f, n)) continue;
    if (face_touches(v[f.vid[0]].pos, v[f.vid[1]].pos, v[f.vid[2]].pos)) return true;
  }
  return false;
}

}  // namespace

// Each face is enlarged about its own centroid, then tested in the x, z plane. With scale 3.5, a
// centroid at x 10 and a corner at x 14, the corner moves to 10 + 4 * 3.5 = 24. The offset moves
// the face without being scaled itself. Faces naming a vertex past the list are skipped.
bool ORV_COLLISION_FaceOutlineHolds(const HV3DOBJ* mesh, const std::vector<OBJ_VERTEX>& vertices, const HOLVA_VEC3& offset,
                      float scale, float x, float z) {
  const s32 n = static_cast<s32>(vertices.size());
  for (const OBJ_FACE& f : mesh->facelist) {
    if (!ValidFace(f, n)) continue;
    const HOLVA_VEC3* v[3] = {&vertices[f.vid[0]].pos, &vertices[f.vid[1]].pos, &vertices[f.vid[2]].pos};
    const float cx = (v[0]->x + v[1]->x + v[2]->x) / 3.0f + offset.x;
    const float cz = (v[0]->z + v[1]->z + v[2]->z) / 3.0f + offset.z;
    BKG_POLY t;
    for (int k = 0; k < 3; ++k) {
      t.v[k].sx = cx + (v[k]->x + offset.x - cx) * scale;
      t.v[k].sz = cz + (v[k]->z + offset.z - cz) * scale;
    }
    if (HOLVA_PointInPolygon(&t, x, z)) return true;
  }
  return false;
}

// Tests sample points rather than the surface, with more points as the area grows: corners from
// 100 up, edge midpoints above 2000, points halfway from centre to corner above 4000, and points
// three quarters of the way above 6000. Polygons under 100 never touch. A point exactly at the
// radius is outside.
bool ORV_COLLISION_PolyTouchesSphere(const BKG_POLY* poly, const HOLVA_SPHERE* sphere) {
  if (poly->area < 100.0f) return false;
  const int n = BKG_VertexCount(poly);
  const auto touches = [sphere](const HOLVA_VEC3& p) { return HOLVA_FastDistance(&sphere->origin, &p) < sphere->radius; };
  for (int k = 0; k < n; ++k) {
    const HOLVA_VEC3 v = Pos(poly->v[k]), prev = Pos(poly->v[k == 0 ? n - 1 : k - 1]);
    if (poly->area > 2000.0f && touches(Mid(prev, v))) return true;
    const HOLVA_VEC3 m = Mid(poly->center, v);
    if (poly->area > 4000.0f && touches(m)) return true;
    if (poly->area > 6000.0f && touches(Mid(m, v))) return true;
    if (touches(v)) return true;
  }
  return false;
}

// Returns the first touching polygon in tile order (x within z), not the nearest, and null when
// there is none or no usable grid.
BKG_POLY* ORV_COLLISION_FindPolyTouchingSphere(const HOLVA_SPHERE* sphere) {
  const BKG_GRID* g = active_background;
  if (!g || !g->tiles || g->size_x <= 0 || g->size_z <= 0) return nullptr;
  const float fx = sphere->origin.x * g->inv_tile_size_x, fz = sphere->origin.z * g->inv_tile_size_z;
  const float fr = sphere->radius * g->inv_tile_size_x;
  // Rejects NaN, infinite and huge values before they are turned into integers, where an
  // out-of-range float has no defined result.
  if (!std::isfinite(fx) || !std::isfinite(fz) || !std::isfinite(fr) || std::fabs(fx) > 1e6f ||
      std::fabs(fz) > 1e6f || std::fabs(fr) > 1e6f)
    return nullptr;
  s32 n;
  HOLVA_RoundToInt(fr, &n);
  // Two tiles of margin around the rounded radius. A radius of 130 on tiles of 100 gives 1.3,
  // rounded to 1, so n is 3 and 7 by 7 tiles are visited before clamping. Far outside the grid the
  // clamped range is empty and the loops do not run.
  n += 2;
  const s32 tx = static_cast<s32>(std::floor(fx)), tz = static_cast<s32>(std::floor(fz));
  const s32 x0 = std::max(tx - n, 0), x1 = std::min(tx + n, g->size_x - 1);
  const s32 z0 = std::max(tz - n, 0), z1 = std::min(tz + n, g->size_z - 1);
  for (s32 z = z0; z <= z1; ++z)
    for (s32 x = x0; x <= x1; ++x) {
      BKG_TILE* t = &g->tiles[x + g->size_x * z];
      for (s32 k = 0; k < t->poly_count; ++k)
        if (!(t->polys[k].type & kSkipped) && ORV_COLLISION_PolyTouchesSphere(&t->polys[k], sphere))
          return &t->polys[k];
    }
  return nullptr;
}

// Counts mesh points near the sphere and needs several of them, so one stray vertex is no touch.
// Vertices and points between vertices add to the same counter i; small meshes use both, larger
// ones only a sample of their vertices.
bool ORV_COLLISION_SphereTouchesIOMesh(const HOLVA_SPHERE* sphere, s32 index, u32 flags) {
  const IO_RECORD* o = ORV_INTERACTIVE_Get(index);
  if (!o || o->presence != IO_IN_SCENE || !(o->state_flags & IO_STATE_IN_ZONE) || !o->mesh) return false;
  if ((o->object_flags & IO_NO_COLLISIONS) && !(flags & SPHERE_NO_COLLISION_TOO)) return false;
  const HOLVA_VEC3& c = sphere->origin;
  const float r = sphere->radius;
  if (!Within(o->position, c, r + 500.0f)) return false;
  const HV3DOBJ* mesh = o->mesh;
  const std::vector<OBJ_VERTEX>& v = mesh->vertexlist3;
  const s32 n = static_cast<s32>(v.size());
  // With many groups, four origins within reach are enough; with fewer the vertices still decide.
  if (mesh->nbgroups() > 10) {
    s32 near = 0;
    for (const OBJ_GROUP& g : mesh->grouplist)
      if (g.origin >= 0 && g.origin < n && Within(v[g.origin].pos, c, r + 27.0f)) ++near;
    if (near > 3) return true;
  }
  const bool fixed = o->object_flags & IO_FIX;
  // An in-between point answers yes when it brings i to 4 on a fixed object, or to 7 on others.
  // Vertices alone need 7 to stop early, but the last line accepts 4 for a fixed object.
  const s32 limit = fixed ? 3 : 6;
  // Thins out the vertices of large meshes: 400 vertices with stride 4 make 100 tests. Pairs need
  // n below 120, where the stride is 1, so no vertex is left out of them.
  const s32 stride = n < 150 ? 1 : n < 300 ? 2 : n < 600 ? 4 : n < 1200 ? 6 : 7;
  // The points between vertices lie in the mesh's box: when the sphere (fast radius r + 42)
  // misses the box they are all outside (the fast root is never below the true distance
  // from 1 up, and a true distance below 1 is within any positive reach).
  bool pairs = n < 120;
  if (pairs && n > 0) {
    HOLVA_VEC3 lo = v[0].pos, hi = v[0].pos;
    for (const OBJ_VERTEX& p : v) {
      lo = {std::min(lo.x, p.pos.x), std::min(lo.y, p.pos.y), std::min(lo.z, p.pos.z)};
      hi = {std::max(hi.x, p.pos.x), std::max(hi.y, p.pos.y), std::max(hi.z, p.pos.z)};
    }
    const float dx = std::max({lo.x - c.x, c.x - hi.x, 0.0f}), dy = std::max({lo.y - c.y, c.y - hi.y, 0.0f});
    const float dz = std::max({lo.z - c.z, c.z - hi.z, 0.0f});
    const float reach = std::max(r + 42.0f, 1.0f);
    if (dx * dx + dy * dy + dz * dz > reach * reach) pairs = false;
  }
  // A pair whose whole segment stays farther from the centre than the reach (with a margin
  // for rounding) holds no point inside: its four points are not tested one by one.
  const float pair_reach = std::max(r + 42.0f, 1.0f) * 1.01f + 0.01f;
  const float pair_reach2 = pair_reach * pair_reach;
  // Static so that their storage is reused between calls. They are refilled whenever pairs are
  // tested, but being shared they allow only one call at a time.
  static std::vector<HOLVA_VEC3> rel;  // vertex minus centre
  static std::vector<float> rel2;      // its squared length
  if (pairs) {
    rel.resize(static_cast<size_t>(n));
    rel2.resize(static_cast<size_t>(n));
    for (s32 k = 0; k < n; ++k) {
      rel[k] = {v[k].pos.x - c.x, v[k].pos.y - c.y, v[k].pos.z - c.z};
      rel2[k] = HOLVA_VecDot(&rel[k], &rel[k]);
    }
  }
  s32 i = 0;
  for (s32 k = 0; k < n; k += stride) {
    const HOLVA_VEC3& a = v[k].pos;
    if (Within(a, c, r + 22.0f) && ++i > 6) return true;
    if (!pairs) continue;
    // Both orders of a pair are visited, so a point between two vertices is reached from either
    // end and can count twice in i. The limits apply to that doubled count.
    for (s32 w = 0; w < n; ++w) {
      if (w == k) continue;
      // The segment w + t (k - w), t in [0, 1], relative to the centre: its nearest squared
      // distance.
      const float ab = HOLVA_VecDot(&rel[k], &rel[w]), ee = rel2[k] + rel2[w] - 2.0f * ab;
      // With w at (-1, 2, 0) and k at (3, 2, 0) from the centre, rel2[w] is 5, ab is 1 and ee is
      // 16, so t0 is 4 / 16 = 0.25 and the squared distance is 5 - 2 + 1 = 4. Coinciding vertices
      // give ee 0 and use t0 = 0 to avoid the division.
      const float t0 = ee > 0.0f ? std::clamp((rel2[w] - ab) / ee, 0.0f, 1.0f) : 0.0f;
      if (rel2[w] + 2.0f * t0 * (ab - rel2[w]) + t0 * t0 * ee > pair_reach2) continue;
      const HOLVA_VEC3& b = v[w].pos;
      for (const float t : {0.2f, 0.4f, 0.6f, 0.8f}) {
        const HOLVA_VEC3 p{t * a.x + (1 - t) * b.x, t * a.y + (1 - t) * b.y, t * a.z + (1 - t) * b.z};
        if (Within(p, c, r + 42.0f) && ++i > limit) return true;
      }
    }
  }
  return fixed && i > 3;
}

// Returns 1 when the view is clear and 0 when it is blocked. The line is walked in steps that pick
// the objects and tiles to test, while polygons are cut with the whole line. Hit may be null and
// is written only when the answer is 0.
s32 ORV_COLLISION_LineOfSight(const HOLVA_VEC3* from, const HOLVA_VEC3* to, const BKG_POLY* ignored,
                              HOLVA_VEC3* hit) {
  if (HOLVA_VecEqual(from, to)) return 1;  // nothing lies between a point and itself
  // Distances are the fast root's magnitudes: below 1 the root is negative, and a short
  // line must still be walked and its hits compared. A line shorter than 35 is walked in
  // two steps of half its length.
  const auto distance = [](const HOLVA_VEC3* a, const HOLVA_VEC3* b) { return std::fabs(HOLVA_FastDistance(a, b)); };
  const float full = distance(from, to);
  const float step = full < 35.0f ? HOLVA_Distance(from, to) * 0.5f : 35.0f;
  HOLVA_VEC3 d;
  HOLVA_VecSub(&d, to, from);
  const float ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
  // The step is measured along the axis of largest change, so every step moves that axis by the
  // full step. For d = (70, 0, 35), share is 0.5, inc is (35, 0, 17.5) and count is 2.
  const int axis = (ax >= ay && ax >= az) ? 0 : (ay >= az ? 1 : 2);
  const float dominant = axis == 0 ? ax : (axis == 1 ? ay : az);
  const float share = step / dominant;
  const HOLVA_VEC3 inc{d.x * share, d.y * share, d.z * share};
  float count = dominant / step;
  // Written as a negated comparison so that a NaN count also ends here, as a clear view.
  if (!(count > 0.0f)) return 1;
  // Starts one step back because the loop advances first: the first probe sits on the start point
  // itself. With a count of 2, the probes are at the start and halfway, not at the end.
  HOLVA_VEC3 p{from->x - inc.x, from->y - inc.y, from->z - inc.z};
  // Starting from the full length means that only something nearer than the target can block.
  float best = full;
  const BKG_POLY* best_poly = nullptr;
  HOLVA_VEC3 best_point{0, 0, 0};
  const BKG_GRID* g = active_background;
  while (count > 0.0f) {
    p = {p.x + inc.x, p.y + inc.y, p.z + inc.z};
    count -= 1.0f;
    const HOLVA_SPHERE probe{p, 65.0f};  // what a view-blocking object stops
    for (s32 i = 0; i < interactive_table.count; ++i) {
      const IO_RECORD* o = interactive_table.io[i];
      if (!o || !(o->state_flags & IO_STATE_VIEW_BLOCK) || !ORV_COLLISION_SphereTouchesIOMesh(&probe, i, 0)) continue;
      // An object behind a polygon already found does not block. One in front ends the walk at
      // once, and the hit reported is the probe's centre, not a point on the mesh.
      if (distance(from, &p) < best) {
        if (hit) *hit = p;
        return 0;
      }
    }
    if (!g || !g->tiles) break;
    const float fx = p.x * g->inv_tile_size_x, fz = p.z * g->inv_tile_size_z;
    // Leaving the grid ends the walk, but polygons found so far still decide the answer. The test
    // also stops NaN before the casts to tile indexes.
    if (!(fx >= 0.0f && fz >= 0.0f && fx < g->size_x && fz < g->size_z)) break;
    const BKG_TILE* t = &g->tiles[static_cast<s32>(fx) + g->size_x * static_cast<s32>(fz)];
    for (s32 k = 0; k < t->ref_count; ++k) {
      const BKG_POLY* poly = t->refs[k];
      if (poly->type & kSkipped) continue;
      // A cheap box test ahead of the exact one. It is widened by the step because the probe
      // visits only points a step apart and may pass a polygon between two of them.
      if (p.x < poly->min.x - step || p.x > poly->max.x + step || p.y < poly->min.y - step ||
          p.y > poly->max.y + step || p.z < poly->min.z - step || p.z > poly->max.z + step)
        continue;
      HOLVA_VEC3 at;
      if (!HOLVA_SegmentHitsPoly(from, to, poly, &at)) continue;
      const float dist = distance(from, &at);
      if (dist < best) best = dist, best_poly = poly, best_point = at;
    }
  }
  // Only the nearest polygon is compared with the ignored one: when that is the nearest, the view
  // is clear even if others are hit behind it.
  if (!best_poly || best_poly == ignored) return 1;
  if (hit) *hit = best_point;
  return 0;
}

namespace {

// The touched-object test of one object: a platform by its faces, else its mesh.
bool CollectTouches(const IO_RECORD* o, const HOLVA_SPHERE* s) {
  // A character is tested even when marked as having no collisions; other objects so marked are
  // skipped.
  if (!(o->object_flags & IO_NPC) && (o->object_flags & IO_NO_COLLISIONS)) return false;
  const HOLVA_BOX box = ORV_COLLISION_IOBox(o);
  // The platform's faces count only when the sphere reaches the box's upper y bound or its centre
  // is at or before the lower one. With a box from y 100 to 140 and a radius of 30, a centre at
  // 120 passes (150) and one at 105 does not (135); that one goes on to the mesh test.
  if (PlatformInReach(o, s) && (s->origin.y + s->radius >= box.max.y || s->origin.y <= box.min.y) &&
      PlatformTouched(o, s))
    return true;
  const float reach = s->radius + 20.0f;
  return MeshTouched(o, s, [&](const HOLVA_VEC3& a, const HOLVA_VEC3& b, const HOLVA_VEC3& c) {
    const HOLVA_VEC3 centroid{(a.x + b.x + c.x) / 3.0f, (a.y + b.y + c.y) / 3.0f, (a.z + b.z + c.z) / 3.0f};
    return Within(centroid, s->origin, reach) || Within(a, s->origin, reach) || Within(b, s->origin, reach) ||
           Within(c, s->origin, reach);
  });
}

void Touch(s32 index) {
  // A full list drops further objects silently, yet the caller still answers 1.
  if (touched_count < TOUCHED_LIST_LIMIT) touched_objects[touched_count++] = static_cast<s16>(index);
}

}  // namespace

// With index -1 every entry of the treat zone is a candidate, otherwise only that object. Objects
// already resolved for the strike and the excluded one are passed over.
s32 ORV_COLLISION_CollectIOsInSphere(const HOLVA_SPHERE* sphere, s32 excluded, s32 index) {
  touched_count = 0;
  s32 answer = 0;
  if (index != -1) {
    const IO_RECORD* o = ORV_INTERACTIVE_Get(index);
    if (!o || ORV_STRIKE_IsResolved(index) || index == excluded || o->presence != IO_IN_SCENE ||
        !(o->state_flags & IO_STATE_IN_ZONE) || !o->mesh)
      return 0;
    if (CollectTouches(o, sphere)) Touch(index), answer = 1;
    return answer;
  }
  for (s32 i = 0; i < treat_zone.count; ++i) {
    const TREAT_ZONE_ENTRY& e = treat_zone.entries[i];
    if (e.presence != IO_IN_SCENE || !e.io || !e.io->mesh || e.index == excluded || ORV_STRIKE_IsResolved(e.index))
      continue;
    if (CollectTouches(e.io, sphere)) Touch(e.index), answer = 1;
  }
  return answer;
}

// Background is tested before objects, and the first touching object in treat zone order is
// reported, not the nearest. An answer of 1 with hit still at -1 means the background was touched.
s32 ORV_COLLISION_SphereCollides(const HOLVA_SPHERE* sphere, s32 index, u32 flags, s32* hit) {
  if (hit) *hit = -1;
  if (!(flags & SPHERE_NO_BACKGROUND) && ORV_COLLISION_FindPolyTouchingSphere(sphere)) return 1;
  if (flags & SPHERE_BACKGROUND_ONLY) return 0;
  const IO_RECORD* given = ORV_INTERACTIVE_Get(index);
  const float reach = sphere->radius + 20.0f;
  for (s32 i = 0; i < treat_zone.count; ++i) {
    const TREAT_ZONE_ENTRY& e = treat_zone.entries[i];
    const IO_RECORD* o = e.io;
    if (!o || o->presence != IO_IN_SCENE || e.index == index || !o->mesh) continue;
    if (!(o->object_flags & IO_NPC) && (o->object_flags & IO_NO_COLLISIONS)) continue;
    if ((flags & SPHERE_NOT_DEAD) && (o->object_flags & IO_NPC) && ORV_NPC_IsDead(o)) continue;
    if ((flags & SPHERE_NOT_FIXED) && (o->object_flags & IO_FIX)) continue;
    if ((flags & SPHERE_NOT_ITEMS) && (o->object_flags & IO_ITEM)) continue;
    // The group exemption needs a valid given object and never applies when either side is index
    // 0.
    if ((flags & SPHERE_NOT_SAME_GROUP) && given && index != 0 && e.index != 0 &&
        ORV_INTERACTIVE_GroupsIntersect(o, given))
      continue;
    bool touched = PlatformInReach(o, sphere) && PlatformTouched(o, sphere);
    if (!touched)
      touched = MeshTouched(o, sphere, [&](const HOLVA_VEC3& a, const HOLVA_VEC3& b, const HOLVA_VEC3&) {
        // Looks at the first two corners of a face only, unlike the touched-object test, which
        // also takes the third corner and the centroid.
        return Within(a, sphere->origin, reach) || Within(b, sphere->origin, reach);
      });
    if (touched) {
      if (hit) *hit = e.index;
      return 1;
    }
  }
  return 0;
}

// Uses vertexlist moved by the object's position, not vertexlist3 as the sphere tests do. Call it
// with the same position and mesh to set and to clear, or the outline will cover different
// anchors. The block is a single bit, not a count of blockers.
void ORV_COLLISION_BlockNearbyAnchors(const IO_RECORD* io, bool set) {
  BKG_GRID* g = active_background;
  if (!io || !io->mesh || !g || !g->anchors) return;
  for (s32 i = 0; i < g->anchor_count; ++i) {
    NAV_ANCHOR& a = g->anchors[i];
    if (!(HOLVA_FastDistance(&a.pos, &io->position) <= 600.0f) || !(ORV_COLLISION_HorizontalFast(a.pos, io->position) <= 440.0f))
      continue;
    if (!ORV_COLLISION_FaceOutlineHolds(io->mesh, io->mesh->vertexlist, io->position, 3.5f, a.pos.x, a.pos.z)) continue;
    if (set) a.flags |= NAV_ANCHOR_BLOCKED;
    else a.flags &= static_cast<s16>(~NAV_ANCHOR_BLOCKED);
  }
}

void ORV_COLLISION_ClearAnchorBlocks() {
  BKG_GRID* g = active_background;
  if (!g || !g->anchors) return;
  for (s32 i = 0; i < g->anchor_count; ++i) g->anchors[i].flags &= static_cast<s16>(~NAV_ANCHOR_BLOCKED);
}
