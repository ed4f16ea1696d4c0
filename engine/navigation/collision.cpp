// Cylinder collision: contact sampling, the floor probe, placement, the hole test and moves.
#include "engine/navigation/collision.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <vector>

#include "engine/background/queries.h"

bool holva_move_in_progress = false;
bool holva_straight_move = true;
HOLVA_VEC3 holva_move_step{0, 0, 0};

namespace {

COLLISION_HOOKS hooks;

constexpr u32 kNotSolid = BKG_TRANSPARENT | BKG_WATER | BKG_NO_COLLISION;  // 0x400c
constexpr int kMaxRaises = 1000;  // a raise that never clears gives up (a bound, never reached by floors)

HOLVA_VEC3 Pos(const platform::d3d::D3DTLVERTEX& v) { return {v.sx, v.sy, v.sz}; }
HOLVA_VEC3 Lerp(const HOLVA_VEC3& a, const HOLVA_VEC3& b, float t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

// A point outside a polygon's x, z box is never inside it (the crossing test gives 0 there),
// so the box check spares the test without changing any answer.
bool OutsideBoxXZ(const BKG_POLY* p, float x, float z) {
  return x < p->min.x || x > p->max.x || z < p->min.z || z > p->max.z;
}

bool IsCharacter(IO_RECORD* object) { return object && (IO_Engine(object)->object_flags & IO_NPC); }

bool RoundedCell(const BKG_GRID* g, float x, float z, s32* c, s32* r) {
  HOLVA_RoundToInt(x * g->inv_tile_size_x, c);
  HOLVA_RoundToInt(z * g->inv_tile_size_z, r);
  return *c >= 0 && *r >= 0 && *c < g->size_x && *r < g->size_z;
}


// What a COLLISION_CACHE_SCOPE gathered of the active grid.
struct CollisionCache {
  const BKG_GRID* grid = nullptr;
  s32 depth = 0;
  struct Box {
    float x0, x1, z0, z1;  // around the tile's stored polygons; never skipped when it holds NaN
    bool skippable;
  };
  std::vector<Box> boxes;           // per tile
  std::vector<u8> forbidden_refs;   // per tile: a reference without anchors
};
CollisionCache cache;

const CollisionCache* Cached() {
  const BKG_GRID* g = active_background;
  return cache.depth > 0 && cache.grid == g ? &cache : nullptr;
}

void Gather(const BKG_GRID* g) {
  const s32 n = g && g->tiles ? g->size_x * g->size_z : 0;
  cache.grid = g;
  cache.boxes.assign(static_cast<size_t>(n), {0, 0, 0, 0, true});
  cache.forbidden_refs.assign(static_cast<size_t>(n), 0);
  for (s32 i = 0; i < n; ++i) {
    const BKG_TILE& t = g->tiles[i];
    CollisionCache::Box& b = cache.boxes[i];
    b.x0 = b.z0 = 1e30f, b.x1 = b.z1 = -1e30f;
    for (s32 k = 0; k < t.poly_count; ++k) {
      const BKG_POLY& p = t.polys[k];
      if (std::isnan(p.min.x) || std::isnan(p.max.x) || std::isnan(p.min.z) || std::isnan(p.max.z)) b.skippable = false;
      b.x0 = std::min(b.x0, p.min.x), b.x1 = std::max(b.x1, p.max.x);
      b.z0 = std::min(b.z0, p.min.z), b.z1 = std::max(b.z1, p.max.z);
    }
    for (s32 k = 0; k < t.ref_count; ++k) cache.forbidden_refs[i] |= (t.refs[k]->type & BKG_ANCHOR_FORBIDDEN) != 0;
  }
}

}  // namespace

COLLISION_CACHE_SCOPE::COLLISION_CACHE_SCOPE() {
  if (cache.depth++ == 0) Gather(active_background);
}

COLLISION_CACHE_SCOPE::~COLLISION_CACHE_SCOPE() {
  if (--cache.depth == 0) {
    cache.grid = nullptr;
    cache.boxes = {};
    cache.forbidden_refs = {};
  }
}

COLLISION_HOOKS& HOLVA_CollisionHooks() { return hooks; }

float Cyl_PolyContactHeight(const BKG_POLY* poly, const COLLISION_CYLINDER* cyl, u32 flags) {
  const bool all = flags & CYL_SAMPLE_ALL;
  if (!all && poly->area < 100.0f) return CYL_NO_CONTACT;
  // Every sample point lies in the polygon's box: a box out of the cylinder's reach has none
  // inside (the fast root is never below the true distance from 1 up; below 1 it is negative,
  // hence the floor of 1 on the margin).
  const float ox = std::max({poly->min.x - cyl->origin.x, cyl->origin.x - poly->max.x, 0.0f});
  const float oz = std::max({poly->min.z - cyl->origin.z, cyl->origin.z - poly->max.z, 0.0f});
  const float reach = std::max(cyl->radius, 1.0f);
  if (ox > reach || oz > reach) return CYL_NO_CONTACT;
  // Within the vertical span and within the radius horizontally (fast root).
  const float top = cyl->origin.y + cyl->height, base = cyl->origin.y;
  const float lo = std::min(top, base), hi = std::max(top, base);
  const auto inside = [cyl, lo, hi](const HOLVA_VEC3& p) {
    if (p.y < lo || p.y > hi) return false;
    const float dx = p.x - cyl->origin.x, dz = p.z - cyl->origin.z;
    return HOLVA_FastSqrt(dx * dx + dz * dz) <= cyl->radius;
  };
  if (inside(poly->center)) return poly->normal.y < 0.5f ? poly->min.y : poly->center.y;
  if (poly->max.y < lo || poly->min.y > hi) return CYL_NO_CONTACT;
  const int n = BKG_VertexCount(poly);
  for (int i = 0; i < n; ++i) {
    const HOLVA_VEC3 v = Pos(poly->v[i]), prev = Pos(poly->v[i == 0 ? n - 1 : i - 1]);
    if (all)
      for (int k = 0; k < 5; ++k) {
        const HOLVA_VEC3 p = Lerp(poly->center, v, k / 5.0f);
        if (inside(p)) return std::min(p.y, CYL_NO_CONTACT);
      }
    if (all || poly->area > 2000.0f) {
      const HOLVA_VEC3 edge = Lerp(prev, v, 0.5f);
      if (inside(edge)) return std::min(edge.y, CYL_NO_CONTACT);
      if (all || poly->area > 4000.0f) {
        const HOLVA_VEC3 inner = Lerp(poly->center, v, 0.5f);
        if (inside(inner)) return std::min(inner.y, CYL_NO_CONTACT);
        if (all || poly->area > 6000.0f) {
          const HOLVA_VEC3 outer = Lerp(inner, v, 0.5f);
          if (inside(outer)) return std::min(outer.y, CYL_NO_CONTACT);
        }
      }
    }
    if (inside(v)) return std::min(v.y, CYL_NO_CONTACT);
  }
  return CYL_NO_CONTACT;
}

float Cyl_ProbeFloor(const COLLISION_CYLINDER* cyl, IO_RECORD*, u32 flags) {
  const BKG_GRID* g = active_background;
  if (!g || !g->tiles) return 0.0f;
  s32 r, col, row;
  HOLVA_RoundToInt((cyl->radius + 230.0f) * g->inv_tile_size_x, &r);
  HOLVA_RoundToInt(cyl->origin.x * g->inv_tile_size_x, &col);
  HOLVA_RoundToInt(cyl->origin.z * g->inv_tile_size_z, &row);
  // Kept: near the grid's edge the probe answers 0 (a valid position without change).
  if (col < r + 1 || col > g->size_x - r - 2 || row < r + 1 || row > g->size_z - r - 2) return 0.0f;
  float best = CYL_NO_CONTACT;
  // A tile whose polygons' common box is out of the cylinder's reach holds no contact (the
  // box test of Cyl_PolyContactHeight fails for each of them).
  const CollisionCache* cached = Cached();
  const float reach = std::max(cyl->radius, 1.0f);
  for (s32 z = row - r; z <= row + r; ++z)
    for (s32 x = col - r; x <= col + r; ++x) {
      if (cached) {
        const CollisionCache::Box& b = cached->boxes[x + g->size_x * z];
        if (b.skippable && (b.x0 - cyl->origin.x > reach || cyl->origin.x - b.x1 > reach ||
                            b.z0 - cyl->origin.z > reach || cyl->origin.z - b.z1 > reach))
          continue;
      }
      const BKG_TILE* t = &g->tiles[x + g->size_x * z];
      for (s32 k = 0; k < t->poly_count; ++k) {
        const BKG_POLY* p = &t->polys[k];
        if ((p->type & kNotSolid) || !(p->min.y < best)) continue;
        best = std::min(best, Cyl_PolyContactHeight(p, cyl, flags));
      }
    }
  const HOLVA_VEC3 top{cyl->origin.x, cyl->origin.y + cyl->height, cyl->origin.z};
  if (const BKG_POLY* p = Cyl_NearestPolyBelow(top.x, top.y, top.z)) {
    if (p->min.y <= best) best = p->min.y;
    float h;
    if (HOLVA_ComputePolyPlane(p, &cyl->origin, &h) && h <= best) return h - cyl->origin.y;
  }
  return best - cyl->origin.y;
}

s32 Cyl_TryPlace(COLLISION_CYLINDER* cyl, IO_RECORD* object, u32 flags) {
  float b = Cyl_ProbeFloor(cyl, object, flags);
  if ((flags & CYL_ZERO_IS_VALID) && b == 0.0f) return 1;
  if (b >= 0.0f) {
    if (flags & CYL_SNAP_TO_FLOOR) cyl->origin.y += b;
    return 1;
  }
  if (!(flags & CYL_NO_RAISE)) {
    COLLISION_CYLINDER copy = *cyl;
    copy.origin.y += b;
    for (int i = 0; i < kMaxRaises; ++i) {
      const float again = Cyl_ProbeFloor(&copy, object, flags);
      if (!(again < 0.0f)) break;
      copy.origin.y += again;
      b += again;
    }
  }
  const bool character = IsCharacter(object);
  if (holva_move_in_progress) {
    if (flags & CYL_LIMIT_MOVE_RISE) {
      const float limit = character && hooks.may_climb(object) ? -80.0f : -45.0f;
      if (b < limit) return 0;
    }
    if (character && !(flags & CYL_NO_FALL_RULE) && (flags & CYL_FALL_RULE) && b < 0.0f &&
        hooks.fall_refuses(object, b, holva_move_step))
      return 0;
  } else if (b < -45.0f) {
    return 0;
  }
  if ((flags & CYL_REFUSE_RISE_40) && b < -40.0f) {
    if (flags & CYL_SNAP_TO_FLOOR) cyl->origin.y += b;
    return 0;
  }
  COLLISION_CYLINDER copy = *cyl;
  copy.origin.y += b;
  float probe = Cyl_ProbeFloor(&copy, object, flags);
  if (!(probe < 0.0f)) {
    cyl->origin.y = copy.origin.y;
    return 1;
  }
  if (flags & CYL_SNAP_TO_FLOOR) {
    for (int i = 0; i < kMaxRaises && probe < 0.0f; ++i) {
      copy.origin.y += probe;
      probe = Cyl_ProbeFloor(&copy, object, flags);
    }
    cyl->origin.y = copy.origin.y;
  }
  return 0;
}

namespace {

// Cyl_TopPolyUnder for many points at one height: each cell's references that can qualify at
// that height (solid, facing up, reaching down to it) are picked out once, in list order.
class TopPolyFinder {
 public:
  explicit TopPolyFinder(float y) : y_(y) {}
  const BKG_POLY* Find(float x, float z) {
    const BKG_GRID* g = active_background;
    s32 c, r;
    if (!g || !g->tiles || !RoundedCell(g, x, z, &c, &r)) return nullptr;
    const Cell* cell = CellAt(g, c + g->size_x * r);
    if (!cell) return Cyl_TopPolyUnder(x, y_, z);  // more than the finder keeps: the plain search
    const BKG_POLY* best = nullptr;
    for (s32 i = 0; i < cell->count; ++i) {
      const BKG_POLY* p = cell->polys[i];
      if (!OutsideBoxXZ(p, x, z) && HOLVA_PointInPolygon(p, x, z) && (!best || p->min.y < best->min.y)) best = p;
    }
    return best ? best : HOLVA_GetPolyBelowB(x, y_, z, nullptr);
  }

 private:
  static constexpr int kCells = 4, kPolys = 48;
  struct Cell {
    s32 index = -1, count = 0;
    const BKG_POLY* polys[kPolys];
  };
  const Cell* CellAt(const BKG_GRID* g, s32 index) {
    for (s32 i = 0; i < used_; ++i)
      if (cells_[i].index == index) return cells_[i].count >= 0 ? &cells_[i] : nullptr;
    if (used_ == kCells) return nullptr;
    Cell& k = cells_[used_++];
    k.index = index;
    k.count = 0;
    const BKG_TILE* t = &g->tiles[index];
    for (s32 i = 0; i < t->ref_count; ++i) {
      const BKG_POLY* p = t->refs[i];
      const bool up = p->normal.y < 0.0f || ((p->type & BKG_QUAD) && p->normal2.y < 0.0f);
      if ((p->type & kNotSolid) || p->max.y < y_ || !up) continue;
      if (k.count == kPolys) {
        k.count = -1;  // too many: this cell takes the plain search
        return nullptr;
      }
      k.polys[k.count++] = p;
    }
    return &k;
  }
  float y_;
  s32 used_ = 0;
  Cell cells_[kCells];
};

}  // namespace

namespace {

// Whether the hole test's probes around the cylinder can meet a polygon without anchors: the
// probes' cells (by rounding, within the radius) and the neighbours the floor search below
// them reads, from the cache; true without one.
bool ForbiddenWithin(const COLLISION_CYLINDER* cyl) {
  const CollisionCache* cached = Cached();
  if (!cached) return true;
  const BKG_GRID* g = active_background;
  s32 c0, c1, r0, r1;
  HOLVA_RoundToInt((cyl->origin.x - cyl->radius) * g->inv_tile_size_x, &c0);
  HOLVA_RoundToInt((cyl->origin.x + cyl->radius) * g->inv_tile_size_x, &c1);
  HOLVA_RoundToInt((cyl->origin.z - cyl->radius) * g->inv_tile_size_z, &r0);
  HOLVA_RoundToInt((cyl->origin.z + cyl->radius) * g->inv_tile_size_z, &r1);
  if (c0 == INT32_MIN || c1 == INT32_MIN || r0 == INT32_MIN || r1 == INT32_MIN) return true;
  c0 = std::max(c0 - 2, 0), r0 = std::max(r0 - 2, 0);
  c1 = std::min(c1 + 2, g->size_x - 1), r1 = std::min(r1 + 2, g->size_z - 1);
  for (s32 z = r0; z <= r1; ++z)
    for (s32 x = c0; x <= c1; ++x)
      if (cached->forbidden_refs[x + g->size_x * z]) return true;
  return false;
}

}  // namespace

bool Cyl_AboveInvalidZone(const COLLISION_CYLINDER* cyl) {
  s32 counted = 0, deep = 0;
  TopPolyFinder finder(cyl->origin.y - 20.0f);
  // The probes left decide nothing once the answer is certain: true when even all of them
  // found and shallow would leave more than 3/4 deep; false when even all of them deep would
  // not reach it and none can meet a polygon without anchors.
  s32 left = 0;
  for (float r = 0.0f; r < cyl->radius; r += 10.0f) left += r == 0.0f ? 1 : 8;
  const bool may_forbid = ForbiddenWithin(cyl);
  for (float r = 0.0f; r < cyl->radius; r += 10.0f) {
    static const float kSin[8] = {0, 0.70710677f, 1, 0.70710677f, 0, -0.70710677f, -1, -0.70710677f};
    static const float kCos[8] = {1, 0.70710677f, 0, -0.70710677f, -1, -0.70710677f, 0, 0.70710677f};
    const int probes = r == 0.0f ? 1 : 8;
    for (int k = 0; k < probes; ++k, --left) {  // 45° apart
      if (static_cast<float>(deep) > 0.75f * static_cast<float>(counted + left)) return true;
      if (!may_forbid && !(static_cast<float>(deep + left) > 0.75f * static_cast<float>(counted + left)))
        return false;
      const HOLVA_VEC3 p{cyl->origin.x - r * kSin[k], cyl->origin.y - 20.0f, cyl->origin.z + r * kCos[k]};
      const BKG_POLY* poly = finder.Find(p.x, p.z);
      if (!poly) continue;
      if (poly->type & BKG_ANCHOR_FORBIDDEN) return true;
      ++counted;
      float h;
      if (HOLVA_ComputePolyPlane(poly, &p, &h) && std::fabs(h - cyl->origin.y) > 160.0f) ++deep;
    }
  }
  return counted > 0 && static_cast<float>(deep) > 0.75f * static_cast<float>(counted);
}

BKG_POLY* Cyl_NearestPolyBelow(float x, float y, float z) {
  const BKG_GRID* g = active_background;
  s32 c, r;
  if (!g || !g->tiles || !RoundedCell(g, x, z, &c, &r)) return nullptr;
  if (c < 1 || r < 1 || c > g->size_x - 2 || r > g->size_z - 2) return nullptr;
  BKG_POLY* best = nullptr;
  float best_h = 0.0f;
  const HOLVA_VEC3 point{x, y, z};
  for (s32 zz = r - 1; zz <= r + 1; ++zz)
    for (s32 xx = c - 1; xx <= c + 1; ++xx) {
      const BKG_TILE* t = &g->tiles[xx + g->size_x * zz];
      for (s32 i = 0; i < t->ref_count; ++i) {
        BKG_POLY* p = t->refs[i];
        float h;
        if ((p->type & kNotSolid) || OutsideBoxXZ(p, x, z) || !HOLVA_PointInPolygon(p, x, z) ||
            !HOLVA_ComputePolyPlane(p, &point, &h) || y > h)
          continue;
        if (!best || h <= best_h) best = p, best_h = h;
      }
    }
  return best;
}

BKG_POLY* Cyl_TopPolyUnder(float x, float y, float z) {
  const BKG_GRID* g = active_background;
  s32 c, r;
  if (!g || !g->tiles || !RoundedCell(g, x, z, &c, &r)) return nullptr;
  const BKG_TILE* t = &g->tiles[c + g->size_x * r];
  BKG_POLY* best = nullptr;
  for (s32 i = 0; i < t->ref_count; ++i) {
    BKG_POLY* p = t->refs[i];
    if ((p->type & kNotSolid) || p->max.y < y) continue;
    const bool up = p->normal.y < 0.0f || ((p->type & BKG_QUAD) && p->normal2.y < 0.0f);
    if (!up || OutsideBoxXZ(p, x, z) || !HOLVA_PointInPolygon(p, x, z)) continue;
    if (!best || p->min.y < best->min.y) best = p;
  }
  return best ? best : HOLVA_GetPolyBelowB(x, y, z, nullptr);
}

s32 HOLVA_MoveCylinderAlong(IO_PHYSICS_BLOCK* block, IO_RECORD* object, float step_length, u32 flags) {
  struct InProgress {
    InProgress() { holva_move_in_progress = true; }
    ~InProgress() { holva_move_in_progress = false; }
  } in_progress;
  holva_straight_move = true;
  HOLVA_VEC3 dir;
  HOLVA_VecSub(&dir, &block->target, &block->start);
  float remaining = HOLVA_Length(&dir);
  if (remaining == 0.0f) return 1;
  if (!(step_length > 0.0f)) return 0;  // no step would ever shorten the way
  dir = {dir.x / remaining, dir.y / remaining, dir.z / remaining};
  const float first = (flags & CYL_FINE_TURNS) ? 10.0f : 30.0f, last = (flags & CYL_FINE_TURNS) ? 70.0f : 90.0f;
  while (remaining > 0.0f) {
    const float s = std::min(remaining, step_length);
    remaining -= s;
    COLLISION_CYLINDER step = block->cyl;
    step.origin = {step.origin.x + dir.x * s, step.origin.y + dir.y * s, step.origin.z + dir.z * s};
    holva_move_step = {dir.x * s, 0.0f, dir.z * s};
    if ((flags & CYL_REFUSE_INVALID_ZONE) && Cyl_AboveInvalidZone(&step)) return 0;
    if (Cyl_TryPlace(&step, object, flags)) {
      block->cyl = step;
      continue;
    }
    if (flags & CYL_VERTICAL_RETRY) {
      COLLISION_CYLINDER up = block->cyl;
      up.origin.y += dir.y * s;
      if (Cyl_TryPlace(&up, object, flags)) {
        block->cyl = up;
        continue;
      }
    }
    holva_straight_move = false;
    bool moved = false;
    for (float a = first; a <= last && !moved; a += first) {
      const float c = std::cos(a * HOLVA_DEG2RAD), sn = std::sin(a * HOLVA_DEG2RAD);
      for (const float sign : {1.0f, -1.0f}) {
        const float dx = dir.x * c + dir.z * sn * sign, dz = dir.z * c - dir.x * sn * sign;
        COLLISION_CYLINDER turned = block->cyl;
        turned.origin = {turned.origin.x + dx * s, turned.origin.y + dir.y * s, turned.origin.z + dz * s};
        if (Cyl_TryPlace(&turned, object, flags)) {
          block->cyl = turned;  // the +angle result when both would do: it is tried first
          moved = true;
          break;
        }
      }
    }
    if (!moved) {
      block->velocity = {0, 0, 0};
      return 0;
    }
    remaining -= s;  // kept: a turned step costs its length twice
  }
  return 1;
}
