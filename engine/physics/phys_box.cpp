// The 15-point physics box: build, launch, the triangle and polygon tests, the debug view.
#include <algorithm>
#include <cmath>

#include "engine/background/background.h"
#include "engine/physics/physics.h"

namespace {
// Supplies the box movement and the marker particles; both hooks are called without a test, so
// they must be callable first.
PHYSICS_HOOKS g_hooks;
}  // namespace

PHYSICS_HOOKS& HOLVA_PhysicsHooks() { return g_hooks; }
bool holva_physics_debug = false;

void HOLVA_PhysBoxFree(HV3DOBJ* obj) {
  if (obj) obj->pbox.reset();
}

// Point 0 is the centre; 1-4, 5-8 and 9-12 are the corner layers at the smallest, middle
// and largest y, each (low x, low z), (low x, high z), (high x, high z), (high x, low z);
// 13 and 14 the centre at the smallest and largest y.
void HOLVA_PhysBoxBuild(HV3DOBJ* obj) {
  if (!obj) return;
  // The old box goes first, so an object with no vertex besides its origin ends up without one,
  // and HOLVA_PhysBoxLaunch then returns 0.
  obj->pbox.reset();
  float mn[3] = {1e30f, 1e30f, 1e30f}, mx[3] = {-1e30f, -1e30f, -1e30f};
  s32 counted = 0;
  for (s32 i = 0; i < obj->nbvertex(); i++) {
    // The origin vertex is a reference point, not part of the shape, so both passes over the
    // vertices leave it out.
    if (i == obj->origin) continue;
    const HOLVA_VEC3& p = obj->vertexlist[i].pos;
    const float c[3] = {p.x, p.y, p.z};
    for (int k = 0; k < 3; k++) {
      mn[k] = std::min(mn[k], c[k]);
      mx[k] = std::max(mx[k], c[k]);
    }
    counted++;
  }
  if (counted == 0) return;
  auto box = std::make_unique<PHYS_BOX>();
  box->points.assign(PHYS_BOX_POINTS, PHYS_POINT{});
  std::vector<PHYS_POINT>& P = box->points;
  const HOLVA_VEC3 c{(mn[0] + mx[0]) * 0.5f, (mn[1] + mx[1]) * 0.5f, (mn[2] + mx[2]) * 0.5f};
  P[0].pos = c;
  P[13].pos = {c.x, mn[1], c.z};
  P[14].pos = {c.x, mx[1], c.z};
  // The corners start on the vertical line through the centre, at the height of their layer. The
  // widening below only moves them outwards, so a layer that no vertex falls into stays on that
  // line.
  for (int i = 1; i <= 12; i++) P[i].pos = {c.x, i <= 4 ? mn[1] : i >= 9 ? mx[1] : c.y, c.z};
  const float h = mx[1] - mn[1];
  // Corner k of a layer (0..3): low x for 0, 1; low z for 0, 3.
  auto widen = [&](int first, const HOLVA_VEC3& v, float push) {
    for (int k = 0; k < 4; k++) {
      HOLVA_VEC3& q = P[first + k].pos;
      if (k <= 1) q.x = std::min(q.x, v.x - push); else q.x = std::max(q.x, v.x + push);
      if (k == 0 || k == 3) q.z = std::min(q.z, v.z - push); else q.z = std::max(q.z, v.z + push);
    }
  };
  // A box lower than 12 is too flat to split into layers. Its top and bottom move out by 8, so a
  // height of 4 becomes 20, and each vertex widens all three layers, the middle one by a further h
  // / 8.
  const bool thin = h < 12;
  if (thin) {
    for (int i = 1; i <= 4; i++) P[i].pos.y = mn[1] - 8;
    for (int i = 9; i <= 12; i++) P[i].pos.y = mx[1] + 8;
    P[13].pos.y = mn[1] - 8;
    P[14].pos.y = mx[1] + 8;
  }
  for (s32 i = 0; i < obj->nbvertex(); i++) {
    if (i == obj->origin) continue;
    const HOLVA_VEC3& v = obj->vertexlist[i].pos;
    if (thin) {
      widen(1, v, 0);
      widen(9, v, 0);
      widen(5, v, h / 8);
    } else if (v.y < mn[1] + h / 3) {
      widen(1, v, 0);
    } else if (v.y < mn[1] + 2 * h / 3) {
      widen(5, v, 0);
    } else {
      widen(9, v, 0);
    }
  }
  for (int i = 5; i <= 8; i++) {
    HOLVA_VEC3& q = P[i].pos;
    // A middle corner still within 2 of the centre found no vertices to widen it, so it takes the
    // mean of the corners four places before and after it, which belong to the other two layers.
    if (std::fabs(q.x - c.x) <= 2) q.x = (P[i - 4].pos.x + P[i + 4].pos.x) * 0.5f;
    if (std::fabs(q.z - c.z) <= 2) q.z = (P[i - 4].pos.z + P[i + 4].pos.z) * 0.5f;
  }
  box->radius = 0;
  for (int i = 0; i < PHYS_BOX_POINTS; i++) {
    HOLVA_VEC3& q = P[i].pos;
    // Far points are drawn halfway to the centre in x and z, with y kept: 30 to the side becomes
    // 15. The start position and the radius are taken after this, so both describe the reduced
    // box.
    if (HOLVA_Distance(&q, &P[0].pos) > 20) {
      q.x = (q.x + P[0].pos.x) * 0.5f;
      q.z = (q.z + P[0].pos.z) * 0.5f;
    }
    P[i].initpos = q;
    if (i > 0) box->radius = std::max(box->radius, HOLVA_Distance(&q, &P[0].pos));
  }
  box->active = 0;
  box->stopcount = 0;
  obj->pbox = std::move(box);
}

s32 HOLVA_PhysBoxLaunch(HV3DOBJ* obj, const HOLVA_VEC3* position, const HOLVA_VEC3* velocity, s32 rotate,
                        const HOLVA_VEC3* angles) {
  if (!obj || !obj->pbox || !position || !velocity) return 0;
  for (OBJ_VERTEX& v : obj->vertexlist) {
    v.sx = v.pos.x;
    v.sy = v.pos.y;
    v.sz = v.pos.z;
  }
  float surface = 0;
  for (const OBJ_FACE& f : obj->facelist) {
    if (f.vid[0] >= obj->nbvertex() || f.vid[1] >= obj->nbvertex() || f.vid[2] >= obj->nbvertex()) continue;
    const HOLVA_VEC3& a = obj->vertexlist[f.vid[0]].pos;
    const HOLVA_VEC3& b = obj->vertexlist[f.vid[1]].pos;
    const HOLVA_VEC3 mid{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f};
    // Estimates a face's area as half of one edge times the line from its middle to the third
    // corner. This is exact when the two are at right angles and too large otherwise: a right
    // triangle with sides 3 and 4 can give about 6.4 instead of 6.
    surface += HOLVA_Distance(&a, &b) * HOLVA_Distance(&obj->vertexlist[f.vid[2]].pos, &mid) * 0.5f;
  }
  // A larger surface makes the box slower and slightly lighter. A surface of 4000 gives a = 0.4
  // and k = 0.9, so velocity is scaled by 225 and mass is 0.49; from 8000 on k stays at 0.8.
  const float a = std::clamp(surface * 0.0001f, 0.0f, 0.8f);
  const float k = 1 - a / 4;
  for (PHYS_POINT& p : obj->pbox->points) {
    HOLVA_VEC3 init = p.initpos;
    // Only the turn about y is applied, and to a copy, so initpos can serve the next launch.
    if (rotate && angles) HOLVA_RotateY(&init, angles->y);
    HOLVA_VecAdd(&p.pos, position, &init);
    p.force = p.force2 = {0, 0, 0};
    p.velocity = {velocity->x * 250 * k, velocity->y * 250 * k, velocity->z * 250 * k};
    p.mass = 0.4f + 0.1f * k;
  }
  obj->pbox->active = 1;
  obj->pbox->stopcount = 0;
  obj->pbox->pending = 0;
  return 1;
}

namespace {
// One triangle of the box surface: the points that form it, the points for which it is tested when
// a selector is given, and the contact entries zeroed on a hit.
struct BoxTriangle {
  int points[3];
  int selectors[3];
  int cleared[3];
};
// The second row is tested with points 10, 9, 11, selected by 9, 10, 12 and clears 0, 10, 12.
constexpr BoxTriangle kBoxTriangles[] = {
    {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}},     {{10, 9, 11}, {9, 10, 12}, {0, 10, 12}},
    {{1, 4, 5}, {1, 4, 5}, {1, 4, 5}},     {{5, 8, 9}, {5, 8, 9}, {5, 8, 9}},
    {{3, 2, 7}, {2, 3, 7}, {2, 3, 7}},     {{7, 6, 11}, {6, 7, 11}, {6, 7, 11}},
    {{6, 2, 1}, {1, 2, 6}, {1, 2, 6}},     {{10, 6, 5}, {5, 6, 10}, {5, 6, 10}},
    {{4, 3, 7}, {3, 4, 7}, {3, 4, 7}},     {{8, 7, 11}, {7, 8, 11}, {7, 8, 11}},
};
}  // namespace

s32 HOLVA_PhysBoxHitTriangle(HV3DOBJ* obj, const HOLVA_TRIANGLE* t, s32 selector, s32* contact) {
  if (!obj || !obj->pbox || !t) return 0;
  const std::vector<PHYS_POINT>& P = obj->pbox->points;
  const HOLVA_VEC3 c{(t->v[0].x + t->v[1].x + t->v[2].x) / 3, (t->v[0].y + t->v[1].y + t->v[2].y) / 3,
                     (t->v[0].z + t->v[1].z + t->v[2].z) / 3};
  const float reach = HOLVA_FastDistance(&t->v[0], &c) + 25;
  // With -1 the whole box is tested, and one point within range of the triangle's centre is enough
  // to go on. Otherwise just the selected point has to be near.
  if (selector == -1) {
    const float range = std::max(reach, 60.0f);
    bool near = false;
    for (const PHYS_POINT& p : P)
      if (HOLVA_FastDistance(&p.pos, &c) <= range) near = true;
    if (!near) return 0;
  } else {
    if (selector < 0 || selector >= static_cast<s32>(P.size())) return 0;
    if (HOLVA_FastDistance(&P[selector].pos, &c) > reach) return 0;
  }
  s32 hit = 0;
  for (const BoxTriangle& bt : kBoxTriangles) {
    // Points 0, 13 and 14 are in no selector row, so choosing one of them gives no hit.
    if (selector != -1 && selector != bt.selectors[0] && selector != bt.selectors[1] && selector != bt.selectors[2])
      continue;
    // A box of fewer points than the built one (a falling object's own) has no such face.
    const size_t top = static_cast<size_t>(std::max({bt.points[0], bt.points[1], bt.points[2]}));
    if (top >= P.size()) continue;
    const HOLVA_TRIANGLE box{{P[bt.points[0]].pos, P[bt.points[1]].pos, P[bt.points[2]].pos}};
    if (!HOLVA_TrianglesIntersect(&box, t)) continue;
    // Without a contact array the first hit settles the answer. With one, the remaining triangles
    // are tested too, so that each hit clears its entries. Entries are only set to 0, so the
    // caller must fill the array beforehand, with room up to index 12.
    if (!contact) return 1;
    for (int k = 0; k < 3; k++) contact[bt.cleared[k]] = 0;
    hit = 1;
  }
  return hit;
}

s32 HOLVA_PhysBoxHitPolygon(HV3DOBJ* obj, const BKG_POLY* poly, s32 selector, s32* contact) {
  if (!obj || !poly) return 0;
  auto at = [&](int i) { return HOLVA_VEC3{poly->v[i].sx, poly->v[i].sy, poly->v[i].sz}; };
  HOLVA_TRIANGLE t{{at(0), at(1), at(2)}};
  const HOLVA_VEC3& c = poly->center;
  // Corner 0 is moved 30 percent further from the polygon's centre: 10 units away becomes 13. The
  // other two corners stay in place.
  t.v[0] = {c.x + (t.v[0].x - c.x) * 1.3f, c.y + (t.v[0].y - c.y) * 1.3f, c.z + (t.v[0].z - c.z) * 1.3f};
  if (HOLVA_PhysBoxHitTriangle(obj, &t, selector, contact)) return 1;
  // Bit 0x40 marks a polygon with a fourth corner, which is read only then. A hit on the first
  // half has already returned, so the second half adds no contacts in that case.
  if (!(poly->type & 0x40)) return 0;
  const HOLVA_TRIANGLE q{{at(2), at(3), at(0)}};
  return HOLVA_PhysBoxHitTriangle(obj, &q, selector, contact);
}

s32 HOLVA_PhysBoxAdvance(HV3DOBJ* obj, float elapsed, float factor, s32 falling, s32 index) {
  return g_hooks.box_advance(obj, elapsed, factor, falling, index);
}

void HOLVA_PhysBoxDraw(const HV3DOBJ* obj) {
  if (!holva_physics_debug || !obj || !obj->pbox) return;
  const PHYS_BOX& b = *obj->pbox;
  for (int i = 0; i < static_cast<int>(b.points.size()); i++) {
    u32 colour = 0xff00ff00u;
    // With active at 2 all points share one colour. Otherwise the centre line, the middle layer
    // and the largest-y layer each get their own, and points 1 to 4 keep the default.
    if (b.active != 2) {
      if (i == 0 || i == 13 || i == 14) colour = 0xffffff00u;
      else if (i >= 5 && i <= 8) colour = 0xff0000ffu;
      else if (i >= 9 && i <= 12) colour = 0xffff0000u;
    }
    const HOLVA_VEC3& p = b.points[i].pos;
    HOLVA_SpawnMarkerParticle(p.x, p.y, p.z, 0.6f, 40.0f, colour);
  }
}

void HOLVA_SpawnMarkerParticle(float x, float y, float z, float size, float duration, u32 colour_rgb) {
  g_hooks.marker_particle(x, y, z, size, duration, colour_rgb);
}

bool HOLVA_PointAboveTileFloor(const HOLVA_VEC3* point) {
  BKG_GRID* g = active_background;
  if (!point || !g || !g->tiles) return false;
  // Rounds to the nearest tile, so 2.6 tile widths falls in tile 3 and a tile reaches half a width
  // to either side of its index.
  const s32 x = static_cast<s32>(std::lround(point->x * g->inv_tile_size_x));
  const s32 z = static_cast<s32>(std::lround(point->z * g->inv_tile_size_z));
  if (x < 0 || z < 0 || x >= g->size_x || z >= g->size_z) return false;
  const BKG_TILE* t = BKG_Tile(g, x, z);
  // Smaller y is higher: with the tile at 100, a point at 90 passes and one at 110 does not. A
  // tile with a ref_count of 0 gives false.
  return t->ref_count > 0 && HOLVA_TileHighestY(x, z) >= point->y;
}
