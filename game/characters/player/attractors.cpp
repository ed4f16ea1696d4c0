// The attractor table and the pull it gives.
#include "game/characters/player/attractors.h"

#include "game/characters/collision/collision.h"
#include "game/objects/table/objects.h"

ATTRACTOR_ENTRY attractors[ATTRACTOR_COUNT];

void ORV_ATTRACTOR_ClearAll() {
  for (ATTRACTOR_ENTRY& a : attractors) a = ATTRACTOR_ENTRY{};
}

void ORV_ATTRACTOR_Remove(s32 object) {
  for (ATTRACTOR_ENTRY& a : attractors)
    if (a.object == object) a = ATTRACTOR_ENTRY{};
}

bool ORV_ATTRACTOR_Set(s32 object, float power, float radius) {
  if (power == 0.0f) {
    ORV_ATTRACTOR_Remove(object);
    return false;
  }
  // The whole table is searched for the object before a free entry is taken, since a free one may
  // come first and the object would then get a second entry.
  for (ATTRACTOR_ENTRY& a : attractors)
    if (a.object == object) {
      a.power = power, a.radius = radius;
      return false;
    }
  for (ATTRACTOR_ENTRY& a : attractors)
    if (a.object == -1) {
      a = ATTRACTOR_ENTRY{object, power, radius};
      return true;
    }
  return false;
}

void ORV_ATTRACTOR_ComputePull(const IO_RECORD* io, HOLVA_VEC3* out) {
  *out = {0, 0, 0};
  if (!io) return;
  for (const ATTRACTOR_ENTRY& a : attractors) {
    const IO_RECORD* o = ORV_INTERACTIVE_Get(a.object);
    if (!o || o == io || o->presence != IO_IN_SCENE || (o->object_flags & IO_NO_COLLISIONS) ||
        !(o->state_flags & IO_STATE_IN_ZONE))
      continue;
    const float d = HOLVA_FastDistance(&o->position, &io->position);
    const float touching = ORV_COLLISION_GetIOCylinderRadius(o) + ORV_COLLISION_GetIOCylinderRadius(io) + 10.0f;
    // A pull stops once the two cylinders are within 10 units of touching, while a push goes on at
    // any closeness.
    if (a.power >= 0.0f && d <= touching) continue;
    // The strict test also rejects a radius of 0, which keeps the division below defined.
    if (!(d < a.radius)) continue;
    // Strongest near the attractor and zero at the radius: power 50, radius 400 and distance 100
    // give 50 * 0.75 * 0.01 = 0.375.
    const float c = a.power * (1.0f - d / a.radius) * 0.01f;
    HOLVA_VEC3 dir;
    HOLVA_VecSub(&dir, &o->position, &io->position);
    HOLVA_FastNormalize(&dir);
    *out = {dir.x * c, dir.y * c, dir.z * c};
  }
}
