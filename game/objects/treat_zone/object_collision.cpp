// Points, physics boxes and free places against the objects.
#include "game/objects/treat_zone/object_collision.h"

#include <algorithm>
#include <cmath>

#include "app/base/game_clock.h"
#include "engine/objects/object.h"
#include "engine/objects/physics_records.h"
#include "engine/background/queries.h"
#include "game/characters/collision/collision.h"
#include "game/characters/collision/collision_events.h"
#include "game/characters/collision/collision_internal.h"
#include "game/objects/table/objects.h"
#include "game/objects/scripts/script_events.h"
#include "game/objects/treat_zone/treat_zone.h"

// Tests points, physics boxes and candidate standing places against the level and its objects. The
// physics tests go from cheap to costly: flags, distance, enclosing box, then a cylinder for
// living characters or sampled vertices for fixed objects. The single-vertex test walks the whole
// table, while the box test walks the treat zone list. A hit on a door sends script events, and
// the search ends right after it.
s32 point_test_excluded = -1;

namespace {

bool Near(const HOLVA_VEC3& a, const HOLVA_VEC3& b, float r) { return HOLVA_FastDistance(&a, &b) <= r; }

// A character with life 0 or less fails this, so unless it is also flagged IO_FIX it stops nothing
// in the tests below.
bool LivingCharacter(const IO_RECORD* o) {
  const NPC_DATA* npc = IO_Npc(o);
  return npc && npc->life > 0;
}

// A thrown object touched a door: each side hears ON COLLIDE_DOOR, once per 500 ms.
void DoorTouched(IO_RECORD* door, IO_RECORD* moving) {
  if (!moving || !(door->state_flags & IO_STATE_DOOR)) return;
  const s32 now = static_cast<s32>(ORV_TIME_GetUInt());
  // With the last touch at 1000, a touch at 1500 is still ignored and one at 1501 is heard.
  if (!(now > door->collide_door_time + 500)) return;
  // Stamped before the event goes out, so another touch raised while it is handled falls within
  // the 500 ms.
  door->collide_door_time = now;
  ORV_COLLISION_SendEvent(moving, door, SM_COLLIDE_DOOR, "", nullptr);
  // Handling the first event may have released either object, so both are looked up again before
  // they are used.
  if (!ORV_INTERACTIVE_ValidIOAddress(door) || !ORV_INTERACTIVE_ValidIOAddress(moving)) return;
  // Stamped again so that the pause counts from the second event.
  door->collide_door_time = static_cast<s32>(ORV_TIME_GetUInt());
  ORV_COLLISION_SendEvent(door, moving, SM_COLLIDE_DOOR, "", nullptr);
}

// A fixed object's sampled vertices (from the second on, skipping its origin vertex) within
// reach of any of the points.
bool VerticesNear(const HV3DOBJ* mesh, const HOLVA_VEC3* points, size_t count, s32 step, float reach) {
  const s32 n = mesh->nbvertex();
  for (s32 i = 1; i < n && i < static_cast<s32>(mesh->vertexlist3.size()); i += step) {
    if (i == mesh->origin) continue;
    for (size_t k = 0; k < count; ++k)
      if (Near(mesh->vertexlist3[i].pos, points[k], reach)) return true;
  }
  return false;
}

// A platform's faces (enlarged 3.5 times about their centres) hold a box point at or above
// its top or at or below its bottom.
bool PlatformFacesHold(const IO_RECORD* o, const PHYS_BOX* box) {
  const HOLVA_BOX b = ORV_COLLISION_IOBox(o);
  for (const PHYS_POINT& p : box->points) {
    // For a box from y 0 to 100, points at 70 or more, or at 0 or less, go on; one at 50 is level
    // with the platform's side and is left to the vertex test.
    if (!(p.pos.y + 30.0f >= b.max.y || p.pos.y <= b.min.y)) continue;
    if (!ORV_COLLISION_PointInBox(&p.pos, &b, 30.0f)) continue;
    if (!(ORV_COLLISION_HorizontalFast(p.pos, o->position) <= 470.0f)) continue;
    if (ORV_COLLISION_FaceOutlineHolds(o->mesh, o->mesh->vertexlist3, {0, 0, 0}, 3.5f, p.pos.x, p.pos.z)) return true;
  }
  return false;
}

}  // namespace

bool ORV_INTERACTIVE_IsPointNearIO(const IO_RECORD* io, const HOLVA_VEC3* point) {
  // Every vertex test below is skipped for objects whose position is 190 or more away.
  if (!io || !io->mesh || !(HOLVA_FastDistance(&io->position, point) < 190.0f)) return false;
  const HV3DOBJ* mesh = io->mesh;
  const s32 n = static_cast<s32>(mesh->vertexlist3.size());
  // A mesh with fewer than 5 groups is tested vertex by vertex with a reach of 30. With more
  // groups only each group's origin vertex is tested, with a wider reach of 50 as these points lie
  // further apart.
  if (mesh->nbgroups() < 5) {
    for (s32 i = 0; i < n; ++i)
      if (i != mesh->origin && Near(mesh->vertexlist3[i].pos, *point, 30.0f)) return true;
    return false;
  }
  for (const OBJ_GROUP& g : mesh->grouplist)
    if (g.origin >= 0 && g.origin < n && Near(mesh->vertexlist3[g.origin].pos, *point, 50.0f)) return true;
  return false;
}

s32 ORV_INTERACTIVE_FindIOAtPoint(float x, float y, float z, const HOLVA_VEC3* offset) {
  const HOLVA_VEC3 point{x, y, z};
  // Only the offset's y is used. Without an offset this equals the first point.
  const HOLVA_VEC3 raised{x, y + (offset ? offset->y : 0.0f), z};
  for (s32 i = 0; i < interactive_table.count; ++i) {
    const IO_RECORD* o = interactive_table.io[i];
    // The default exclusion of -1 matches no index, so it leaves out nothing.
    if (!o || (o->object_flags & IO_NO_COLLISIONS) || o->collision_flags == 0 ||
        !(o->state_flags & IO_STATE_IN_ZONE) || i == point_test_excluded || o->presence != IO_IN_SCENE)
      continue;
    if (!LivingCharacter(o) && !(o->object_flags & IO_FIX)) continue;
    if (ORV_INTERACTIVE_IsPointNearIO(o, &point) || ORV_INTERACTIVE_IsPointNearIO(o, &raised)) return i;
  }
  return -1;
}

bool ORV_INTERACTIVE_PhysicsVertexHitsIO(const HV3DOBJ* mesh, s32 point, s32 moving) {
  const PHYS_BOX* box = mesh ? mesh->pbox.get() : nullptr;
  if (!box || point < 0 || point >= static_cast<s32>(box->points.size())) return false;
  // Null for an invalid index; the tests below then run without a mover, and a door hit sends no
  // event.
  IO_RECORD* mover = ORV_INTERACTIVE_Get(moving);
  const HOLVA_VEC3& p = box->points[point].pos;
  const HOLVA_VEC3& first = box->points[0].pos;
  // Starts at 1, so the record in slot 0 is never hit by this test.
  for (s32 i = 1; i < interactive_table.count; ++i) {
    IO_RECORD* o = interactive_table.io[i];
    // Comparing meshes keeps the moving object from hitting itself even when no mover is known.
    if (!o || (mover && i == mover->no_collide_with) || (o->object_flags & (IO_ITEM | IO_CAMERA | IO_MARKER)) ||
        o->presence != IO_IN_SCENE || (o->object_flags & IO_NO_COLLISIONS) || !o->mesh || o->mesh == mesh ||
        o->use_path || !Near(o->position, first, 450.0f))
      continue;
    const HOLVA_BOX b = ORV_COLLISION_IOBox(o);
    if (!ORV_COLLISION_PointInBox(&p, &b, box->radius)) continue;
    if (LivingCharacter(o)) {
      COLLISION_CYLINDER c;
      ORV_COLLISION_GetIOCylinder(o, &c);
      if (ORV_COLLISION_PointInCylinder(&c, &p)) return true;
    } else if (o->object_flags & IO_FIX) {
      const s32 n = o->mesh->nbvertex();
      // Larger meshes are sampled more thinly to bound the cost: 1000 vertices give a step of 4,
      // about 250 tests.
      const s32 step = n < 300 ? 1 : n < 600 ? 2 : n < 1200 ? 4 : 6;
      if (VerticesNear(o->mesh, &p, 1, step, 22.0f)) {
        // Scripts may change the table during this call, so the function returns at once and does
        // not touch the object or the loop again.
        DoorTouched(o, mover);
        return true;
      }
    }
  }
  return false;
}

bool ORV_INTERACTIVE_PhysicsBoxHitsIO(const HV3DOBJ* mesh, s32 moving) {
  const PHYS_BOX* box = mesh ? mesh->pbox.get() : nullptr;
  if (!box || box->points.empty()) return false;
  IO_RECORD* mover = ORV_INTERACTIVE_Get(moving);
  const HOLVA_VEC3& first = box->points[0].pos;
  HOLVA_VEC3 points[PHYS_BOX_POINTS];
  // Capped at the size of the local array; points beyond it are not tested against cylinders and
  // vertices.
  const size_t count = std::min(box->points.size(), static_cast<size_t>(PHYS_BOX_POINTS));
  for (size_t k = 0; k < count; ++k) points[k] = box->points[k].pos;
  for (s32 i = 0; i < treat_zone.count; ++i) {
    const TREAT_ZONE_ENTRY& e = treat_zone.entries[i];
    IO_RECORD* o = e.io;
    // Blanked entries have a null object and are skipped here. Presence and the no-collision flag
    // come from the entry, as they were when it was added, while the item, camera and marker flags
    // are read from the object now.
    if (!o || e.presence != IO_IN_SCENE || (e.flags & IO_NO_COLLISIONS) || o == mover || e.index == 0 ||
        (mover && e.index == mover->no_collide_with) || (o->object_flags & (IO_ITEM | IO_CAMERA | IO_MARKER)) ||
        o->use_path || !o->mesh || o->mesh == mesh)
      continue;
    // A dropped weapon passes through characters.
    if ((o->object_flags & IO_NPC) && mover && (mover->object_flags & IO_DROPPED_WEAPON)) continue;
    if (!Near(o->position, first, 600.0f)) continue;
    const HOLVA_BOX b = ORV_COLLISION_IOBox(o);
    // The first point stands for the whole physics box here, with the object's box widened by the
    // radius to allow for the others.
    if (!ORV_COLLISION_PointInBox(&first, &b, box->radius)) continue;
    if (LivingCharacter(o)) {
      COLLISION_CYLINDER c;
      ORV_COLLISION_GetIOCylinder(o, &c);
      for (size_t k = 0; k < count; ++k)
        if (ORV_COLLISION_PointInCylinder(&c, &points[k])) return true;
    } else if (o->object_flags & IO_FIX) {
      const s32 n = o->mesh->nbvertex();
      // A mesh of 800 vertices is tested at every second vertex with a reach of 28; one of 400 at
      // every vertex with a reach of 36.
      const s32 step = n < 500 ? 1 : n < 900 ? 2 : n < 1500 ? 4 : 6;
      const float reach = n < 500 ? 36.0f : 28.0f;
      // A platform whose faces hold no point still gets the vertex test.
      const bool hit = ((o->state_flags & IO_STATE_PLATFORM) && PlatformFacesHold(o, box)) ||
                       VerticesNear(o->mesh, points, count, step, reach);
      if (hit) {
        DoorTouched(o, mover);
        return true;
      }
    }
  }
  return false;
}

bool ORV_INTERACTIVE_FindFreePlace(const IO_RECORD* io, HOLVA_VEC3* point) {
  if (!point) return false;
  // Without an object, or for the one in slot 0, the default cylinder size is used; other objects
  // use their own, scaled.
  const bool own = io && !(interactive_table.count > 0 && interactive_table.io[0] == io);
  COLLISION_CYLINDER c{{0, point->y, 0}, 50.0f, -200.0f};
  if (own) c.height = io->cylinder_height * io->scale, c.radius = io->cylinder_radius * io->scale;
  // k serves as angle in radians and, divided by 3, as distance, so the tries spiral outwards: 0
  // is the place itself, 5 lies about 1.7 away and 595 about 198. That makes 120 tries.
  for (int k = 0; k < 600; k += 5) {
    const float a = static_cast<float>(k);
    c.origin.x = point->x - a * std::sin(a) / 3.0f;
    c.origin.z = point->z + a * std::cos(a) / 3.0f;
    // Only the background is tested, so a place found may still be taken by another object. The
    // result is used as the height change that the place needs.
    const float e = ORV_COLLISION_CylinderCollide(&c, nullptr, COLLIDE_BACKGROUND_ONLY | COLLIDE_SILENT);
    // Places that would need a shift of 150 or more are passed over.
    if (!(std::fabs(e) < 150.0f)) continue;
    const float y = point->y + e;
    float h = 0.0f;
    // A floor lies below 20 above the place, and the floor found from the place itself (none
    // above it) lies at the place, within 20.
    if (!HOLVA_GetPolyBelow(c.origin.x, y - 20.0f, c.origin.z, &h)) continue;
    // The second query overwrites h, so the height compared is that of the floor found from the
    // place itself.
    if (!HOLVA_GetPolyBelow(c.origin.x, y, c.origin.z, &h) || !(std::fabs(h - y) < 20.0f)) continue;
    *point = {c.origin.x, y, c.origin.z};
    // The caller's point is written only on success; when all tries fail it keeps its value.
    return true;
  }
  return false;
}
