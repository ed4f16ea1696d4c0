// The falling objects' physics box: forces, the fixed step with its collisions, and rest.
#include "game/characters/physics/falling_physics.h"

#include <algorithm>
#include <cmath>

#include "app/base/game_clock.h"
#include "engine/objects/object.h"
#include "engine/background/background.h"
#include "engine/physics/physics.h"
#include "game/characters/collision/collision.h"
#include "game/characters/physics/material_sounds.h"
#include "game/magic/active_spells.h"
#include "game/objects/table/io_record.h"
#include "game/objects/treat_zone/object_collision.h"
#include "game/objects/table/objects.h"

const BKG_POLY* physics_hit_poly = nullptr;
float physics_max_velocity = PHYS_MAX_VELOCITY;

namespace {

constexpr float kGravity = 65;
constexpr float kDrag = 0.5f;
constexpr float kStiffness = 15;
constexpr float kDamping = 0.99f;
// Below this length a spring has no usable direction (its 1/L would spread NaN).
constexpr float kMinSpringLength = 1e-4f;
constexpr float kMinPolygonArea = 190;
constexpr float kPolygonReach = 75;   // beyond the box's radius
constexpr float kTouchDistance = 4;   // the cheap proximity test before the triangles
constexpr u32 kSkippedPolygons = BKG_TRANSPARENT | BKG_WATER | BKG_NO_COLLISION;
constexpr s32 kRestSoundDelayMs = 2000;

PHYS_BOX* Box(HV3DOBJ* mesh) { return mesh ? mesh->pbox.get() : nullptr; }

s32 PointCount(const PHYS_BOX* box) {
  return static_cast<s32>(std::min(box->points.size(), static_cast<size_t>(PHYS_BOX_MAX_POINTS)));
}

HOLVA_VEC3 Mid(const HOLVA_VEC3& a, const HOLVA_VEC3& b) {
  return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f};
}

HOLVA_VEC3 Vertex(const BKG_POLY* poly, int i) { return {poly->v[i].sx, poly->v[i].sy, poly->v[i].sz}; }

struct Bounds {
  HOLVA_VEC3 lo, hi;
  bool Holds(const HOLVA_VEC3& p, float margin) const {
    return p.x >= lo.x - margin && p.x <= hi.x + margin && p.y >= lo.y - margin && p.y <= hi.y + margin &&
           p.z >= lo.z - margin && p.z <= hi.z + margin;
  }
};

Bounds PointBounds(const PHYS_BOX* box) {
  Bounds b{box->points[0].pos, box->points[0].pos};
  const s32 n = PointCount(box);
  for (s32 k = 1; k < n; ++k) {
    const HOLVA_VEC3& p = box->points[k].pos;
    b.lo = {std::min(b.lo.x, p.x), std::min(b.lo.y, p.y), std::min(b.lo.z, p.z)};
    b.hi = {std::max(b.hi.x, p.x), std::max(b.hi.y, p.y), std::max(b.hi.z, p.z)};
  }
  return b;
}

// Any box point, or the midpoint of any two of them, within the touch distance of one of the
// polygon's points of interest (centre, three vertices and the midpoints of their edges).
// Points and midpoints all lie in the points' bounds: a mark beyond them (and the touch
// distance) cannot be near any.
bool TouchesPolygon(const PHYS_BOX* box, const Bounds& bounds, const BKG_POLY* poly) {
  const HOLVA_VEC3 P = Vertex(poly, 0), Q = Vertex(poly, 1), R = Vertex(poly, 2);
  const HOLVA_VEC3 all[7] = {poly->center, P, Q, R, Mid(P, Q), Mid(Q, R), Mid(R, P)};
  HOLVA_VEC3 marks[7];
  int count = 0;
  for (const HOLVA_VEC3& m : all)
    if (bounds.Holds(m, kTouchDistance)) marks[count++] = m;
  if (count == 0) return false;
  auto near = [&](const HOLVA_VEC3& p) {
    for (int i = 0; i < count; ++i)
      if (HOLVA_FastDistance(&p, &marks[i]) <= kTouchDistance) return true;
    return false;
  };
  const s32 n = PointCount(box);
  for (s32 k = 0; k < n; ++k) {
    if (near(box->points[k].pos)) return true;
    for (s32 l = k + 1; l < n; ++l)
      if (near(Mid(box->points[k].pos, box->points[l].pos))) return true;
  }
  return false;
}

bool OutOfLevel(const PHYS_BOX* box) {
  const s32 n = PointCount(box);
  for (s32 k = 0; k < n; k += 2)
    if (!HOLVA_PointAboveTileFloor(&box->points[k].pos)) return true;
  return false;
}

// Each velocity component held to the maximum velocity; the comparisons turn NaN into the
// lower limit.
void ClampVelocity(PHYS_POINT* p) {
  for (float* c : {&p->velocity.x, &p->velocity.y, &p->velocity.z})
    *c = *c > physics_max_velocity ? physics_max_velocity : *c >= -physics_max_velocity ? *c : -physics_max_velocity;
}

void Bounce(PHYS_BOX* box) {
  const s32 n = PointCount(box);
  for (s32 k = 0; k < n; ++k) {
    HOLVA_VEC3& v = box->points[k].velocity;
    if (physics_hit_poly) {
      const HOLVA_VEC3& nrm = physics_hit_poly->normal;
      const float d = 2 * (v.x * nrm.x + v.y * nrm.y + v.z * nrm.z);
      v = {(v.x - d * nrm.x) * 0.3f, (v.y - d * nrm.y) * 0.4f, (v.z - d * nrm.z) * 0.3f};
    } else {
      v = {v.x * -0.3f, v.y * -0.4f, v.z * -0.3f};
    }
    box->points[k].pos = box->points[k].temp;
  }
}

}  // namespace

void ORV_PHYSICS_StartFall(IO_RECORD* io, HV3DOBJ* mesh, const HOLVA_VEC3* position, const HOLVA_VEC3* launch,
                           s32 mode, const HOLVA_VEC3* angles) {
  if (io) io->state_flags |= IO_STATE_FALLING;
  HOLVA_PhysBoxLaunch(mesh, position, launch, mode, angles);
}

s32 ORV_PHYSICS_MaterialOfPolygon(u32 type) {
  if (type & 0x100) return 3;
  if (type & BKG_WOOD) return 6;
  if (type & BKG_STONE) return 11;
  if (type & BKG_GRAVEL) return 10;
  if (type & BKG_WATER) return 8;
  if (type & BKG_EARTH) return 7;
  return PHYS_DEFAULT_MATERIAL;
}

void ORV_PHYSICS_SpringForce(PHYS_POINT* points, s32 a, s32 b, float stiffness, float damping) {
  PHYS_POINT& pa = points[a];
  PHYS_POINT& pb = points[b];
  const HOLVA_VEC3 d{pa.pos.x - pb.pos.x, pa.pos.y - pb.pos.y, pa.pos.z - pb.pos.z};
  const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  if (!(length >= kMinSpringLength)) return;
  const float rest = HOLVA_Distance(&pa.initpos, &pb.initpos);
  const HOLVA_VEC3 dv{pa.velocity.x - pb.velocity.x, pa.velocity.y - pb.velocity.y, pa.velocity.z - pb.velocity.z};
  const float s = -(stiffness * (length - rest) + damping * (dv.x * d.x + dv.y * d.y + dv.z * d.z) / length) / length;
  pa.force.x += s * d.x, pa.force.y += s * d.y, pa.force.z += s * d.z;
  pb.force.x -= s * d.x, pb.force.y -= s * d.y, pb.force.z -= s * d.z;
}

void ORV_PHYSICS_ComputeForces(PHYS_POINT* points, s32 count) {
  if (!points || count <= 0) return;
  for (s32 k = 0; k < count; ++k) {
    PHYS_POINT& p = points[k];
    p.force = p.force2;
    if (p.mass > 0) p.force.y += kGravity / p.mass;
    p.force.x -= kDrag * p.velocity.x, p.force.y -= kDrag * p.velocity.y, p.force.z -= kDrag * p.velocity.z;
  }
  // Every ordered pair: each spring acts twice, as the tuning of the stiffness expects. The
  // pair (b, a) gives the force of (a, b) again, so each unordered pair is evaluated once at
  // twice the stiffness and damping.
  for (s32 a = 0; a < count; ++a)
    for (s32 b = a + 1; b < count; ++b) ORV_PHYSICS_SpringForce(points, a, b, 2 * kStiffness, 2 * kDamping);
}

void ORV_PHYSICS_Integrate(HV3DOBJ* mesh, float dt) {
  PHYS_BOX* box = Box(mesh);
  if (!box) return;
  // Four evaluations over the same forces and velocities (three over dt / 2, one over dt),
  // combined as (k1 + 2 k2 + 2 k3 + k4) / 6 with the position increments scaled by 1.2.
  const float dv = dt * 7.0f / 12.0f, dp = dt * 0.7f;
  const s32 n = PointCount(box);
  for (s32 k = 0; k < n; ++k) {
    PHYS_POINT& p = box->points[k];
    const HOLVA_VEC3 v = p.velocity;
    p.velocity.x += dv * p.force.x * p.mass;
    p.velocity.y += dv * p.force.y * p.mass;
    p.velocity.z += dv * p.force.z * p.mass;
    p.pos.x += dp * v.x, p.pos.y += dp * v.y, p.pos.z += dp * v.z;
  }
}

bool ORV_PHYSICS_BoxHitsPolygon(HV3DOBJ* mesh, const BKG_POLY* poly) {
  if (!Box(mesh) || !poly) return false;
  // A quad's vertices are a strip: its triangles are (0, 1, 2) and (1, 3, 2).
  const HOLVA_TRIANGLE first{{Vertex(poly, 0), Vertex(poly, 1), Vertex(poly, 2)}};
  if (HOLVA_PhysBoxHitTriangle(mesh, &first, -1, nullptr)) return true;
  if (!(poly->type & BKG_QUAD)) return false;
  const HOLVA_TRIANGLE second{{Vertex(poly, 1), Vertex(poly, 3), Vertex(poly, 2)}};
  return HOLVA_PhysBoxHitTriangle(mesh, &second, -1, nullptr) != 0;
}

s32 ORV_PHYSICS_BoxCollidesBackground(HV3DOBJ* mesh) {
  physics_hit_poly = nullptr;
  PHYS_BOX* box = Box(mesh);
  BKG_GRID* g = active_background;
  if (!box || box->points.empty() || !g || !g->tiles) return 1;
  const HOLVA_VEC3& p0 = box->points[0].pos;
  const float fx = p0.x * g->inv_tile_size_x, fz = p0.z * g->inv_tile_size_z;
  if (!std::isfinite(fx) || !std::isfinite(fz)) return 1;
  const s32 tx = static_cast<s32>(std::clamp(fx, -1.0f, static_cast<float>(g->size_x)));
  const s32 tz = static_cast<s32>(std::clamp(fz, -1.0f, static_cast<float>(g->size_z)));
  const s32 x0 = std::max(0, tx - 1), x1 = std::min(g->size_x - 1, tx + 1);
  const s32 z0 = std::max(0, tz - 1), z1 = std::min(g->size_z - 1, tz + 1);
  const float reach = box->radius + kPolygonReach;
  const Bounds bounds = PointBounds(box);
  for (s32 z = z0; z <= z1; ++z)
    for (s32 x = x0; x <= x1; ++x) {
      const BKG_TILE* t = BKG_Tile(g, x, z);
      for (s32 i = 0; i < t->poly_count; ++i) {
        const BKG_POLY* poly = &t->polys[i];
        if (poly->area <= kMinPolygonArea || (poly->type & kSkippedPolygons)) continue;
        if (HOLVA_FastDistance(&poly->center, &p0) > reach) continue;
        if (!TouchesPolygon(box, bounds, poly) && !ORV_PHYSICS_BoxHitsPolygon(mesh, poly)) continue;
        physics_hit_poly = poly;
        physics_hit_material = ORV_PHYSICS_MaterialOfPolygon(poly->type);
        return 0;
      }
    }
  return 1;
}

bool ORV_PHYSICS_BoxInForceField(HV3DOBJ* mesh) {
  PHYS_BOX* box = Box(mesh);
  if (!box) return false;
  const s32 n = PointCount(box);
  for (s32 s = 0; s < ACTIVE_SPELL_COUNT; ++s) {
    if (!ORV_SPELLS_InUse(s) || active_spells[s].type != SPELL_CREATE_FIELD) continue;
    const IO_RECORD* field = ORV_INTERACTIVE_Get(active_spells[s].handle1);
    if (!field) continue;
    for (s32 k = 0; k < n; ++k) {
      const HOLVA_VEC3& p = box->points[k].pos;
      const COLLISION_CYLINDER c{{p.x, p.y + 17.5f, p.z}, 35.0f, -35.0f};
      if (ORV_COLLISION_CylinderHitsIOBox(&c, field) != 0) return true;
    }
  }
  return false;
}

s32 ORV_PHYSICS_StepBox(HV3DOBJ* mesh, float dt, float, s32, s32 index) {
  PHYS_BOX* box = Box(mesh);
  if (!box) return 0;
  const s32 n = PointCount(box);
  for (s32 k = 0; k < n; ++k) {
    PHYS_POINT& p = box->points[k];
    p.temp = p.pos;
    p.force2 = {0, 0, 0};
    ClampVelocity(&p);
  }
  physics_hit_material = PHYS_DEFAULT_MATERIAL;
  ORV_PHYSICS_Integrate(mesh, dt);
  // Held again after the update: a box too stiff for its masses would otherwise gain without
  // bound until the next step's forces turned infinite into NaN.
  for (s32 k = 0; k < n; ++k) ClampVelocity(&box->points[k]);
  const bool collided = ORV_PHYSICS_BoxCollidesBackground(mesh) == 0 || ORV_INTERACTIVE_PhysicsBoxHitsIO(mesh, index) ||
                        OutOfLevel(box) || ORV_PHYSICS_BoxInForceField(mesh);
  if (!collided) {
    box->stopcount = static_cast<s16>(std::max(0, box->stopcount - 2));
    return 0;
  }
  const HOLVA_VEC3& v = box->points[0].velocity;
  ORV_NPC_PlayCollisionSound((std::fabs(v.x) + std::fabs(v.y) + std::fabs(v.z)) * 0.01f + 0.4f);
  Bounce(box);
  box->stopcount++;
  return 1;
}

s32 ORV_PHYSICS_AdvanceBox(HV3DOBJ* mesh, float elapsed, float factor, s32 falling, s32 index) {
  physics_max_velocity = PHYS_MAX_VELOCITY;
  PHYS_BOX* box = Box(mesh);
  if (!box || box->active == PHYS_BOX_AT_REST || elapsed == 0 || box->points.empty()) return 0;
  const s32 n = PointCount(box);
  for (s32 k = 0; k < n; ++k) box->points[k].temp = box->points[k].pos;
  box->pending += elapsed * factor * PHYS_PENDING_PER_MS;
  if (!(box->pending >= PHYS_STEP_UNITS)) {
    if (!std::isfinite(box->pending)) box->pending = 0;
    return 0;
  }
  s32 collided = 0;
  const auto step = [&] {
    ORV_PHYSICS_ComputeForces(box->points.data(), n);
    collided |= ORV_PHYSICS_StepBox(mesh, PHYS_STEP_DT, factor, falling, index);
  };
  if (std::isfinite(box->pending)) {
    // Every step the time asks for; counted in double, where taking a step's units off the
    // pending time always makes it smaller.
    double pending = box->pending;
    s32 steps = 0;
    for (; pending >= PHYS_STEP_UNITS && steps < PHYS_MAX_STEPS_FINITE; pending -= PHYS_STEP_UNITS, ++steps) step();
    box->pending = pending >= PHYS_STEP_UNITS ? 0.0f : static_cast<float>(pending);
  } else {
    for (s32 k = 0; k < PHYS_MAX_STEPS_PER_ADVANCE; ++k) step();
    box->pending = 0;
  }
  if (box->stopcount > PHYS_REST_COUNT) {
    box->active = PHYS_BOX_AT_REST;
    box->stopcount = 0;
    if (IO_RECORD* io = ORV_INTERACTIVE_Get(index)) {
      io->fall_sound_count = 0;
      io->fall_sound_time = static_cast<s32>(GameClock.game_time) + kRestSoundDelayMs;
    }
  }
  return collided;
}
