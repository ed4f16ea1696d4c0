// Collision cylinders: the cylinders of objects, the small predicates, one polygon's contact
// and the cylinder against the background and the objects about it.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "app/base/game_clock.h"
#include "app/base/player_record.h"
#include "engine/objects/object.h"
#include "engine/background/queries.h"
#include "game/characters/collision/collision.h"
#include "game/characters/collision/collision_events.h"
#include "game/characters/collision/collision_internal.h"
#include "game/objects/table/objects.h"
#include "game/objects/scripts/script_events.h"
#include "game/objects/treat_zone/treat_zone.h"

IO_RECORD* last_contact_npc = nullptr;
bool npc_contact = false;
bool platform_inside = false;
bool climb_contact = false;
bool mover_active = false;
bool moved_straight = true;
HOLVA_VEC3 substep_move{0, 0, 0};
bool poly_contact = false;

namespace {

// A polygon with any one of these bits is passed over by the background walk in
// ORV_COLLISION_CylinderCollide.
constexpr u32 kNotSolid = BKG_TRANSPARENT | BKG_WATER | BKG_NO_COLLISION;
constexpr u32 kClimbable = 0x10000;
constexpr float kObjectReach = 1000.0f;
constexpr float kPlatformReach = 440.0f;
// A slim cylinder would miss the tile it stands in without this lower bound: at the middle of a
// tile 100 units wide the corners are about 71 away, beyond a radius of 25 but within 82.
constexpr float kMinTileReach = 82.0f;
constexpr s32 kEventInterval = 500;  // ms between two collision events of one object

// Above 0, TestObjects may reuse the gathered list; at 0 each test gathers it afresh.
s32 nearby_scopes = 0;  // fits and moves running: the objects read stay read

HOLVA_VEC3 Pos(const platform::d3d::D3DTLVERTEX& v) { return {v.sx, v.sy, v.sz}; }
HOLVA_VEC3 Lerp(const HOLVA_VEC3& a, const HOLVA_VEC3& b, float t) {  // t of the way from a to b
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}
// Heights grow downwards, so the smallest y is the highest contact, and keeping the minimum keeps
// the obstacle that reaches up furthest.
void Lower(float* d, float v) {
  if (v < *d) *d = v;  // NaN never lowers
}

// The player is entry 0 of the table. A null mover is never the player, even when that entry is
// null.
bool IsPlayer(const IO_RECORD* io) { return io && interactive_table.count > 0 && interactive_table.io[0] == io; }

s32 Now() { return static_cast<s32>(ORV_TIME_GetUInt()); }

// The character branch's path ending: the touched character whose target is the mover
// drops its path and is told it reached its target.
void EndPathAtMover(IO_RECORD* character, IO_RECORD* mover) {
  NPC_DATA* npc = IO_Npc(character);
  if (!npc || ORV_INTERACTIVE_Get(character->target) != mover) return;
  // Read before the count is overwritten, since PATHFINDER_END is sent only to a character that
  // still had a path.
  const bool had_nodes = npc->path_node_count > 0;
  // The path is dropped completely before any event goes out, so a script that runs in answer
  // finds no pointer to freed nodes.
  npc->path_node_count = -1;
  npc->current_node = 0;
  std::free(npc->path_nodes);
  npc->path_nodes = nullptr;
  u32 seen = collision_outgoing;
  if (had_nodes) ORV_COLLISION_SendEvent(mover, character, SM_NULL, "", "PATHFINDER_END");
  // A flag already set stops a second SM_REACHEDTARGET. It is set after the event, and only when
  // the character outlived it.
  if (!ORV_COLLISION_StillThere(character, nullptr, &seen) || npc->reached_target) return;
  ORV_COLLISION_SendEvent(mover, character, SM_REACHEDTARGET, "", nullptr);
  if (ORV_COLLISION_StillThere(character, nullptr, &seen)) npc->reached_target = 1;
}

// The contact damage both ways; false when it released one of the two.
bool MutualDamage(IO_RECORD* mover, IO_RECORD* other) {
  u32 seen = collision_outgoing;
  if (mover->contact_damage > 0)
    ORV_COLLISION_DealDamage(other, mover->contact_damage, mover, mover->contact_damage_flags, other->position);
  // The first blow may release either object, so both are checked before the second half reads
  // their fields.
  if (!ORV_COLLISION_StillThere(mover, other, &seen)) return false;
  if (other->contact_damage > 0)
    ORV_COLLISION_DealDamage(mover, other->contact_damage, other, other->contact_damage_flags, mover->position);
  return ORV_COLLISION_StillThere(mover, other, &seen);
}

void TestPlatform(const COLLISION_CYLINDER* cyl, IO_RECORD* o, float* d) {
  if (!(ORV_COLLISION_HorizontalFast(o->position, cyl->origin) <= cyl->radius + kPlatformReach)) return;
  const HOLVA_BOX box = ORV_COLLISION_IOBox(o);
  if (!ORV_COLLISION_PointInBox(&cyl->origin, &box, cyl->radius + 80.0f)) return;
  // The field's value is written directly and ends the test. It lies far above any ordinary
  // contact height, so later calls of Lower leave it in place and the caller sees a huge negative
  // result.
  if ((o->object_flags & IO_FORCE_FIELD) && ORV_COLLISION_PointInBox(&cyl->origin, &box, cyl->radius + 10.0f)) {
    *d = COLLIDE_IMPASSABLE;
    return;
  }
  const HV3DOBJ* mesh = o->mesh;
  // Vertices below the base count as well as those inside, because a platform under the cylinder
  // is the floor it may stand on; only those inside set platform_inside. The contact is put 10
  // units above the vertex, so one at y 200 gives 190.
  for (const OBJ_VERTEX& v : mesh->vertexlist3) {
    const s32 c = ORV_COLLISION_ClassifyPointInCylinder(cyl, &v.pos);
    if (c == 0) continue;
    Lower(d, v.pos.y - 10.0f);
    if (c == 2) platform_inside = true;
  }
  const s32 n = static_cast<s32>(mesh->vertexlist3.size());
  // Face centres catch a wide face whose corners all lie outside the radius. The centre is tested
  // at the height of the box's top, but the contact is the face's highest corner, without the 10
  // units used for vertices.
  for (const OBJ_FACE& f : mesh->facelist) {
    // The faces index the mesh's own vertices while vertexlist3 is read here, so an index past its
    // end skips the face.
    if (f.vid[0] >= n || f.vid[1] >= n || f.vid[2] >= n) continue;
    const HOLVA_VEC3& a = mesh->vertexlist3[f.vid[0]].pos;
    const HOLVA_VEC3& b = mesh->vertexlist3[f.vid[1]].pos;
    const HOLVA_VEC3& c = mesh->vertexlist3[f.vid[2]].pos;
    const HOLVA_VEC3 p{(a.x + b.x + c.x) / 3.0f, box.min.y, (a.z + b.z + c.z) / 3.0f};
    const s32 k = ORV_COLLISION_ClassifyPointInCylinder(cyl, &p);
    if (k == 0) continue;
    Lower(d, std::min({a.y, b.y, c.y}));
    if (k == 2) platform_inside = true;
  }
}

// Returns false when the events or the damage released one of the two.
bool TestCharacter(const COLLISION_CYLINDER* cyl, const COLLISION_CYLINDER& other, IO_RECORD* mover, IO_RECORD* o,
                   u32 flags, float* d) {
  if (!HOLVA_CylindersOverlap(cyl, &other)) return true;
  // Set before the silent test, so a fit that sends no events still learns that it touched a
  // character. last_contact_npc, by contrast, is set only further down, when there is a mover and
  // the test is not silent.
  npc_contact = true;
  Lower(d, other.origin.y + other.height);
  if ((flags & COLLIDE_SILENT) || !mover) return true;
  u32 seen = collision_outgoing;
  if (Now() > o->collide_door_time + kEventInterval) {
    // Stamped before the event goes out, so a collision test started by its script finds the
    // interval still running and does not send the pair again. The second stamp does the same for
    // the answering event.
    o->collide_door_time = Now();
    // The receiver gets "BACK" when the other one stands in its back triangle, so the two events
    // of a pair can carry different parameters.
    ORV_COLLISION_SendEvent(mover, o, SM_COLLIDE_NPC, ORV_COLLISION_IsBehind(o, mover) ? "BACK" : "", nullptr);
    if (!ORV_COLLISION_StillThere(o, mover, &seen)) return false;
    o->collide_door_time = Now();
    ORV_COLLISION_SendEvent(o, mover, SM_COLLIDE_NPC, ORV_COLLISION_IsBehind(mover, o) ? "BACK" : "", nullptr);
    if (!ORV_COLLISION_StillThere(o, mover, &seen)) return false;
  }
  // The interval above holds back the events only; contact damage is dealt on each test that finds
  // the overlap.
  if (!MutualDamage(mover, o)) return false;
  last_contact_npc = o;
  EndPathAtMover(o, mover);
  return ORV_COLLISION_StillThere(o, mover, &seen);
}

// The overlap's events with a fixed object; false when they released one of the two.
bool FixedObjectEvents(IO_RECORD* mover, IO_RECORD* o) {
  u32 seen = collision_outgoing;
  if ((o->state_flags & IO_STATE_DOOR) && Now() > o->collide_door_time + kEventInterval) {
    o->collide_door_time = Now();
    ORV_COLLISION_SendEvent(mover, o, SM_COLLIDE_DOOR, "", nullptr);
    if (!ORV_COLLISION_StillThere(o, mover, &seen)) return false;
    o->collide_door_time = Now();
    ORV_COLLISION_SendEvent(o, mover, SM_COLLIDE_DOOR, "", nullptr);
    if (!ORV_COLLISION_StillThere(o, mover, &seen)) return false;
  }
  // A force field has no interval: it reports to the mover for each overlapping sphere, with no
  // sender.
  if (o->object_flags & IO_FORCE_FIELD) {
    o->collide_door_time = Now();
    ORV_COLLISION_SendEvent(nullptr, mover, SM_COLLIDE_FIELD, "", nullptr);
  }
  return ORV_COLLISION_StillThere(o, mover, &seen);
}

bool TestFixed(const COLLISION_CYLINDER* cyl, IO_RECORD* mover, IO_RECORD* o, u32 flags, float* d) {
  const HOLVA_BOX box = ORV_COLLISION_IOBox(o);
  // Both comparisons are strict, so merely touching does not count: with a box from y 100 down to
  // 200, a cylinder whose base is at 100 stands on top and is let through.
  if (!(cyl->origin.y + cyl->height < box.max.y && cyl->origin.y > box.min.y)) return true;
  if (!ORV_COLLISION_PointInBox(&cyl->origin, &box, cyl->radius + 30.0f)) return true;
  const HV3DOBJ* mesh = o->mesh;
  const s32 n = static_cast<s32>(mesh->vertexlist3.size());
  const bool mover_character = mover && (mover->object_flags & IO_NPC);
  const bool events = !(flags & COLLIDE_SILENT) && mover;
  bool damaged = false;
  // One sphere; false when its events released one of the two.
  const auto sphere = [&](s32 vertex, float radius) {
    const HOLVA_SPHERE s{mesh->vertexlist3[vertex].pos, radius};
    if (!HOLVA_CylinderSphereOverlap(cyl, &s)) return true;
    // The contact is the higher of the box's top and the sphere's top: a box top at 100 and a
    // sphere of radius 22 at y 110 give 88.
    Lower(d, std::min(box.min.y, s.origin.y - s.radius));
    if (!events) return true;
    if (!FixedObjectEvents(mover, o)) return false;
    // The events repeat for each overlapping sphere, but the damage is dealt at most once per
    // object in a test.
    if (damaged) return true;
    damaged = true;
    return MutualDamage(mover, o);
  };
  // A mesh with more than ten groups is sampled at its group origins alone, which keeps the number
  // of spheres low.
  if (mesh->nbgroups() > 10) {
    const float radius = mover_character && !IsPlayer(mover) ? 26.0f : 22.0f;
    for (const OBJ_GROUP& g : mesh->grouplist)
      if (g.origin >= 0 && g.origin < n && !sphere(g.origin, radius)) return false;
    return true;
  }
  // Larger meshes are thinned out: 900 vertices give a step of 4 and 225 spheres, from index 1 to
  // 897. Vertex 0 and the mesh's origin are left out.
  const s32 step = n < 300 ? 1 : n < 600 ? 2 : n < 1200 ? 4 : 6;
  const float radius = IsPlayer(mover) ? 23.0f : (!mover || mover_character) ? 25.0f : 32.0f;
  for (s32 i = 1; i < n; i += step)
    if (i != mesh->origin && !sphere(i, radius)) return false;
  return true;
}

// The objects a cylinder may meet: those of the walked list (the whole table for a
// character with path flag 0x1, else the treat zone) with a mesh, in the scene, other than
// the mover, with their cylinders refreshed. Read once and kept while a fit or a move runs
// (nothing moves the objects meanwhile but the events and damage, after which they are
// read again).
struct Nearby {
  IO_RECORD* io;
  COLLISION_CYLINDER cyl;  // its origin is the object's position
  u32 object_flags;
  u16 state_flags;
  bool living;  // a character with life above 0
};
struct NearbyObjects {
  std::vector<Nearby> list;
  // The list leaves its mover out, so it cannot serve a test made for another one.
  const IO_RECORD* mover = nullptr;
  // The value of collision_outgoing at the time of reading; a different value now means an event
  // or damage has gone out and the copies may be stale.
  u32 seen = 0;
  bool valid = false;
};
NearbyObjects nearby;

// Reads one object; false when it is none the cylinder can meet.
bool ReadNearby(IO_RECORD* o, const IO_RECORD* mover, Nearby* out) {
  if (!o || o == mover || !o->mesh || o->presence != IO_IN_SCENE) return false;
  // This also refreshes the cylinder stored in the object itself, not just the copy in the list.
  ORV_COLLISION_GetIOCylinder(o, &o->physics.cyl);
  const NPC_DATA* npc = IO_Npc(o);
  *out = Nearby{o, o->physics.cyl, o->object_flags, o->state_flags, npc && npc->life > 0};
  return true;
}

void GatherNearby(IO_RECORD* io) {
  nearby.list.clear();
  const NPC_DATA* mover_npc = IO_Npc(io);
  const bool whole_table = mover_npc && (mover_npc->path_flags & 0x1);
  const s32 count = whole_table ? interactive_table.count : treat_zone.count;
  for (s32 i = 0; i < count; ++i) {
    Nearby n;
    if (ReadNearby(whole_table ? interactive_table.io[i] : treat_zone.entries[i].io, io, &n)) nearby.list.push_back(n);
  }
  nearby.mover = io;
  nearby.seen = collision_outgoing;
  nearby.valid = true;
}

void TestObjects(const COLLISION_CYLINDER* cyl, IO_RECORD* io, u32 flags, float* d) {
  if (!(nearby_scopes > 0 && nearby.valid && nearby.mover == io && nearby.seen == collision_outgoing))
    GatherNearby(io);
  // This value stays fixed for the whole walk, so after the first event or damage each remaining
  // object is looked up again, not just the next one.
  const u32 gathered = collision_outgoing;
  u32 seen = collision_outgoing;
  const bool test_characters = !(flags & COLLIDE_NO_CHARACTERS) && !(io && (io->object_flags & IO_NO_COLLISIONS));
  for (size_t i = 0; i < nearby.list.size(); ++i) {
    // Worked on as a copy, because events sent from the tests below may refill the list and move
    // its storage.
    Nearby n = nearby.list[i];
    if (collision_outgoing != gathered) {
      // Something went out: the mover and this object are looked up and read again.
      if (!ORV_COLLISION_StillThere(io, nullptr, &seen)) break;
      // The address is checked first, as ReadNearby dereferences the object and it may have been
      // released since it was gathered.
      if (!ORV_INTERACTIVE_ValidIOAddress(n.io) || !ReadNearby(n.io, io, &n)) continue;
    }
    if ((n.object_flags & IO_NO_COLLISIONS) && !(flags & COLLIDE_NO_COLLISION_TOO)) continue;
    if (!(HOLVA_FastDistance(&n.cyl.origin, &cyl->origin) <= kObjectReach)) continue;
    IO_RECORD* o = n.io;
    // With COLLIDE_NO_COLLISION_TOO, a character flagged IO_NO_COLLISIONS is tested by its mesh
    // like a platform, so its life and COLLIDE_NO_CHARACTERS play no part.
    const bool platform = (n.state_flags & IO_STATE_PLATFORM) || ((flags & COLLIDE_NO_COLLISION_TOO) &&
                                                                 (n.object_flags & IO_NPC) &&
                                                                 (n.object_flags & IO_NO_COLLISIONS));
    if (platform) {
      TestPlatform(cyl, o, d);
    } else if (n.object_flags & IO_NPC) {
      // The result can be ignored: once collision_outgoing has changed, the top of the loop checks
      // the mover again before the next object is touched.
      if (n.living && test_characters) TestCharacter(cyl, n.cyl, io, o, flags, d);
    } else if (n.object_flags & IO_FIX) {
      TestFixed(cyl, io, o, flags, d);
    }
  }
  if (collision_outgoing != gathered) nearby.valid = false;
}

}  // namespace

COLLISION_OBJECTS_SCOPE::COLLISION_OBJECTS_SCOPE() {
  // Only the outermost scope discards the list. A fit nested in a move raises the count from 1 to
  // 2 and goes on using what the move gathered.
  if (nearby_scopes++ == 0) nearby.valid = false;
}
COLLISION_OBJECTS_SCOPE::~COLLISION_OBJECTS_SCOPE() {
  if (--nearby_scopes == 0) nearby.valid = false;
}

float ORV_COLLISION_GetIOCylinderHeight(const IO_RECORD* io) {
  if (!io) return 0.0f;
  if (IsPlayer(io)) return player.cylinder_height;
  // Heights are negative, so -165 is the tallest and -45 the shortest: at scale 1 a height of -200
  // becomes -165 and one of -20 becomes -45.
  return std::clamp(io->scale * io->cylinder_height, -165.0f, -45.0f);
}

float ORV_COLLISION_GetIOCylinderRadius(const IO_RECORD* io) {
  if (!io) return 0.0f;
  if (IsPlayer(io)) return PLAYER_CYLINDER_RADIUS;
  return std::clamp(io->scale * io->cylinder_radius, 25.0f, 60.0f);
}

void ORV_COLLISION_GetIOCylinder(const IO_RECORD* io, COLLISION_CYLINDER* out) {
  if (!io || !out) return;
  out->origin = io->position;
  out->radius = ORV_COLLISION_GetIOCylinderRadius(io);
  out->height = ORV_COLLISION_GetIOCylinderHeight(io);
}

bool ORV_COLLISION_PointInBox(const HOLVA_VEC3* p, const HOLVA_BOX* box, float t) {
  return p->x >= box->min.x - t && p->x <= box->max.x + t && p->y >= box->min.y - t && p->y <= box->max.y + t &&
         p->z >= box->min.z - t && p->z <= box->max.z + t;
}

bool ORV_COLLISION_PointInCylinder(const COLLISION_CYLINDER* cyl, const HOLVA_VEC3* p) {
  // The height is negative, so the top is origin.y + height; the negated form also puts a NaN
  // coordinate outside.
  if (!(p->y >= cyl->origin.y + cyl->height && p->y <= cyl->origin.y)) return false;
  return ORV_COLLISION_HorizontalFast(*p, cyl->origin) <= cyl->radius;
}

s32 ORV_COLLISION_ClassifyPointInCylinder(const COLLISION_CYLINDER* cyl, const HOLVA_VEC3* p) {
  if (!(p->y >= cyl->origin.y + cyl->height) || !(ORV_COLLISION_HorizontalFast(*p, cyl->origin) <= cyl->radius)) return 0;
  // For a base at 0 and a height of -165, a point within the radius gives 2 at y -50, 1 at y 40
  // and 0 at y -200.
  return p->y <= cyl->origin.y ? 2 : 1;
}

HOLVA_BOX ORV_COLLISION_IOBox(const IO_RECORD* io) { return {io->bounds_low, io->bounds_high}; }

float ORV_COLLISION_CylinderHitsIOBox(const COLLISION_CYLINDER* cyl, const IO_RECORD* io) {
  if (!io) return 0.0f;
  const HOLVA_BOX box = ORV_COLLISION_IOBox(io);
  if (!(cyl->origin.y + cyl->height <= box.max.y && cyl->origin.y >= box.min.y)) return 0.0f;
  // The tolerance applies to the base point's height too: with a box from y 100 to 200 and radius
  // 50, a base at 260 gives 0 although the cylinder's top may reach into the box.
  return ORV_COLLISION_PointInBox(&cyl->origin, &box, cyl->radius) ? 1.0f : 0.0f;
}

bool ORV_COLLISION_IsBlockedByNPC(const IO_RECORD* io) {
  if (!io) return false;
  for (s32 i = 0; i < interactive_table.count; ++i) {
    const IO_RECORD* o = interactive_table.io[i];
    if (!o || o == io || !(o->object_flags & IO_NPC) || o->presence != IO_IN_SCENE ||
        (o->object_flags & IO_NO_COLLISIONS))
      continue;
    COLLISION_CYLINDER c;
    // Built from the current position into a local, so the character's stored cylinder is neither
    // trusted nor changed. Life is not looked at: a dead character in the scene blocks as well.
    ORV_COLLISION_GetIOCylinder(o, &c);
    if (ORV_COLLISION_CylinderHitsIOBox(&c, io) != 0.0f) return true;
  }
  return false;
}

bool ORV_COLLISION_IOTouchesNPC(IO_RECORD* io, IO_RECORD* npc) {
  if (!io || !npc || io == npc || !io->mesh || !npc->mesh || !(npc->object_flags & IO_NPC) ||
      npc->presence != IO_IN_SCENE || (npc->object_flags & IO_NO_COLLISIONS))
    return false;
  COLLISION_CYLINDER c;
  ORV_COLLISION_GetIOCylinder(npc, &c);
  c.radius += 25.0f;  // on a copy: the character's own cylinder keeps its radius
  // Only the object's vertices are tested, so a large face that crosses the cylinder without a
  // vertex inside is no touch.
  for (const OBJ_VERTEX& v : io->mesh->vertexlist3)
    if (ORV_COLLISION_PointInCylinder(&c, &v.pos)) return true;
  return false;
}

void ORV_COLLISION_RotateXZ(float x, float z, float degrees, float* out_x, float* out_z) {
  // A turn of 90 degrees takes (1, 0) to (0, -1).
  const float a = degrees * HOLVA_DEG2RAD, c = std::cos(a), s = std::sin(a);
  *out_x = x * c + z * s;
  *out_z = z * c - x * s;
}

bool ORV_COLLISION_IsBehind(const IO_RECORD* io, const IO_RECORD* other) {
  if (!io || !other || !(io->object_flags & IO_NPC) || !(other->object_flags & IO_NPC)) return false;
  const float theta = 270.0f - io->angles.y;
  // Only x and z are filled in, so a difference in height does not matter. At angle 0, theta is
  // 270 and the corners land about 127 to either side of the character and 127 towards negative z.
  BKG_POLY triangle;
  const auto corner = [&](int k, float degrees) {
    const float a = degrees * HOLVA_DEG2RAD;
    float x, z;
    ORV_COLLISION_RotateXZ(180.0f * std::sin(a), -180.0f * std::cos(a), theta, &x, &z);
    triangle.v[k].sx = io->position.x + x;
    triangle.v[k].sz = io->position.z + z;
  };
  triangle.v[0].sx = io->position.x;
  triangle.v[0].sz = io->position.z;
  corner(1, 225.0f);
  corner(2, 315.0f);
  return HOLVA_PointInPolygon(&triangle, other->position.x, other->position.z) != 0;
}

float ORV_COLLISION_PolyContactHeight(const BKG_POLY* poly, const COLLISION_CYLINDER* cyl, u32 flags) {
  poly_contact = false;
  const float top = cyl->origin.y + cyl->height, base = cyl->origin.y;
  if (poly->max.y < top || poly->min.y > base) return COLLIDE_NO_CONTACT;
  // Every sample point lies in the polygon's box: a box out of the radius's reach holds none
  // inside (the fast root is never below the true distance from 1 up, and negative below 1).
  const float reach = std::max(cyl->radius, 1.0f);
  // The horizontal gap between the cylinder's axis and the polygon's box on each axis, 0 where the
  // axis lies within the box's span.
  const float ox = std::max({poly->min.x - cyl->origin.x, cyl->origin.x - poly->max.x, 0.0f});
  const float oz = std::max({poly->min.z - cyl->origin.z, cyl->origin.z - poly->max.z, 0.0f});
  if (ox * ox + oz * oz > reach * reach) return COLLIDE_NO_CONTACT;
  const int n = BKG_VertexCount(poly);
  float nearest = ORV_COLLISION_HorizontalFast(Pos(poly->v[0]), cyl->origin);
  for (int k = 1; k < n; ++k) nearest = std::min(nearest, ORV_COLLISION_HorizontalFast(Pos(poly->v[k]), cyl->origin));
  // At least one vertex must be this near; a polygon whose vertices are all further away gives no
  // contact, whatever its surface crosses.
  if (!(nearest <= std::max(cyl->radius, kMinTileReach))) return COLLIDE_NO_CONTACT;
  // Slim or short cylinders and large polygons could slip between the few normal sample points, so
  // they are sampled densely even without the flag. A height of -45 is above -80 and so counts as
  // short.
  const bool thorough =
      (flags & COLLIDE_THOROUGH) || cyl->radius < 30.0f || cyl->height > -80.0f || poly->area > 5000.0f;
  if (poly->area < 100.0f && !thorough) return COLLIDE_NO_CONTACT;
  float result = COLLIDE_NO_CONTACT;
  if (ORV_COLLISION_PointInCylinder(cyl, &poly->center)) {
    poly_contact = true;
    // A centre inside gives its own height when normal.y is above 0.5; a steeper polygon, or one
    // facing the other way, gives its highest point instead.
    Lower(&result, poly->normal.y > 0.5f ? poly->center.y : poly->min.y);
    if (!thorough) return result;
  }
  // An almost upright polygon answers with its top edge: a sample inside at y 150 on a wall whose
  // min.y is 20 gives 20, so the wall counts at its full height.
  const bool wall = poly->normal.y > -0.1f && poly->normal.y < 0.1f;
  const auto answer = [&](float r) { return wall ? std::min(r, poly->min.y) : r; };
  // One sample point: true when it ends the test (the first point inside, outside a
  // thorough test).
  const auto sample = [&](const HOLVA_VEC3& p) {
    if (!ORV_COLLISION_PointInCylinder(cyl, &p)) return false;
    poly_contact = true;
    Lower(&result, p.y);
    return !thorough;
  };
  for (int k = 0; k < n; ++k) {
    const HOLVA_VEC3 v = Pos(poly->v[k]), prev = Pos(poly->v[k == 0 ? n - 1 : k - 1]);
    if (thorough)
      for (int i = 0; i < 5; ++i)
        if (sample(Lerp(poly->center, v, i * 0.2f))) return answer(result);
    // Outside a thorough test the samples grow with the area: at 3000 each vertex adds the middle
    // of its edge and the vertex itself, at 4500 also the point halfway to the centre.
    if ((poly->area > 2000.0f || thorough) && sample(Lerp(prev, v, 0.5f))) return answer(result);
    const HOLVA_VEC3 m = Lerp(poly->center, v, 0.5f);
    if ((poly->area > 4000.0f || thorough) && sample(m)) return answer(result);
    if ((poly->area > 6000.0f || thorough) && sample(Lerp(m, v, 0.5f))) return answer(result);
    if (sample(v)) return answer(result);
  }
  // A thorough test arrives here with the highest of all its samples, since none of them ended it
  // early.
  return result < COLLIDE_NO_CONTACT ? answer(result) : result;
}

float ORV_COLLISION_CylinderCollide(const COLLISION_CYLINDER* cyl, IO_RECORD* io, u32 flags) {
  npc_contact = false;
  const BKG_GRID* g = active_background;
  // Unusable input gives the same answer as an empty space, and it is turned away before any
  // coordinate is converted to an integer.
  if (!g || !g->tiles || !std::isfinite(cyl->origin.x) || !std::isfinite(cyl->origin.y) ||
      !std::isfinite(cyl->origin.z) || !std::isfinite(cyl->radius) || !std::isfinite(cyl->height))
    return 0.0f;
  const float tile_w = static_cast<float>(g->tile_size_x), tile_d = static_cast<float>(g->tile_size_z);
  const float fx = cyl->origin.x * g->inv_tile_size_x, fz = cyl->origin.z * g->inv_tile_size_z;
  // Keeps the integer conversions below in range, as finite values may still be too large for s32.
  if (std::fabs(fx) > 1e6f || std::fabs(fz) > 1e6f || std::fabs(cyl->radius) > 1e6f) return 0.0f;
  s32 r;
  // The window's half width in tiles: with tiles 100 units wide, a radius of 52 gives 1.52, which
  // rounds to 2.
  HOLVA_RoundToInt((cyl->radius + 100.0f) * g->inv_tile_size_x, &r);
  const s32 tx = static_cast<s32>(std::floor(fx)), tz = static_cast<s32>(std::floor(fz));
  // The whole window and one more tile must fit in the grid, which lets the loops index tiles
  // without a check. With r = 2 and 160 tiles, tx may run from 3 to 156; nearer the edge the
  // answer is 0.
  if (tx < r + 1 || tx > g->size_x - r - 2 || tz < r + 1 || tz > g->size_z - r - 2) return 0.0f;
  float d = COLLIDE_NO_CONTACT;
  const float reach = std::max(cyl->radius, kMinTileReach);
  for (s32 z = tz - r; z <= tz + r; ++z)
    for (s32 x = tx - r; x <= tx + r; ++x) {
      const float x0 = x * tile_w, z0 = z * tile_d;
      const float corners[4][2] = {{x0, z0}, {x0 + tile_w, z0}, {x0, z0 + tile_d}, {x0 + tile_w, z0 + tile_d}};
      float nearest = 1e30f;
      for (const auto& c : corners) {
        const float dx = c[0] - cyl->origin.x, dz = c[1] - cyl->origin.z;
        nearest = std::min(nearest, HOLVA_FastSqrt(dx * dx + dz * dz));
      }
      if (!(nearest <= reach)) continue;
      const BKG_TILE* t = &g->tiles[x + g->size_x * z];
      for (s32 k = 0; k < t->poly_count; ++k) {
        const BKG_POLY* p = &t->polys[k];
        // No contact can be higher than the polygon's own top, so one whose min.y is not above the
        // best contact so far is skipped.
        if ((p->type & kNotSolid) || !(p->min.y < d)) continue;
        const float h = ORV_COLLISION_PolyContactHeight(p, cyl, flags);
        if (!(h <= d)) continue;
        d = h;
        // The second test is needed because COLLIDE_NO_CONTACT passes the comparison above while
        // nothing has been found. A higher polygon found later does not clear the flag.
        if ((p->type & kClimbable) && h < COLLIDE_NO_CONTACT) climb_contact = true;
      }
    }
  float h;
  // The floor is looked up from the cylinder's top, so one below the base is found too and gives a
  // positive result, the gap under the cylinder.
  if (HOLVA_GetPolyBelowB(cyl->origin.x, cyl->origin.y + cyl->height, cyl->origin.z, &h) && h <= d) d = h;
  if (!(flags & COLLIDE_BACKGROUND_ONLY)) TestObjects(cyl, io, flags, &d);
  // With the base at 100, a contact at 80 gives -20 and one at 130 gives 30. A contact exactly at
  // the base gives 0, the same as finding nothing.
  return d == COLLIDE_NO_CONTACT ? 0.0f : d - cyl->origin.y;
}
