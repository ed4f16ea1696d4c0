// The missiles' table: launch, the per-frame flight with its collision tests and trail, the
// explosion and the end of a slot.
#include "game/characters/physics/missiles.h"

#include "app/base/game_clock.h"
#include "app/base/player_record.h"
#include "app/sound/sound_layer.h"
#include "app/sound/sound_tables.h"
#include "engine/background/queries.h"
#include "engine/lights/lights.h"
#include "game/characters/damage/damage.h"
#include "game/characters/damage/strike.h"
#include "game/magic/particle_pool.h"
#include "game/magic/spell_services.h"
#include "game/objects/treat_zone/object_collision.h"
#include "game/objects/table/objects.h"
#include "platform/random/random.h"

// Flies fireballs in straight lines from launch to explosion or expiry. Launch claims a free slot
// and a dynamic light; the frame pass then computes the position from the start point and the age,
// tests the way there, and either explodes the missile or leaves a flame and stores the new
// position. Both endings go through ORV_MISSILE_Kill, which frees the slot and lets the light
// fade. A slot is free when its type is 0.
MISSILE_SLOT missiles[MAX_MISSILES];
bool missile_collisions = true;

namespace {

constexpr float kPlayerBlastReach = 200;
constexpr float kBlastDamage = 180, kBlastRadius = 200;
constexpr s32 kBlastFalloff = 2;
constexpr u32 kBlastKinds = 0x3;  // fire and magic
const HOLVA_VEC3 kObjectReach{70, 70, 70};

s32 Now() { return static_cast<s32>(GameClock.game_time); }
float R() { return platform::random::RandUnit(); }

// Gives null for index 0, for -1 and for a light that no longer exists, so a caller has to test
// the result before touching the light.
LIGHT_RECORD* Light(s32 index) {
  return index > 0 && index < MAX_DYNAMIC_LIGHTS && dynamic_lights[index].exists ? &dynamic_lights[index] : nullptr;
}

void PlayAt(s32 fixed, const HOLVA_VEC3& at) {
  const SOUND_VEC p{at.x, at.y, at.z};
  ORV_SOUND_PlayAtPoint(ORV_SOUND_Fixed[fixed], &p, 2.0f, 1);
}

// The blast of a missile ending at e; the area damage is dealt about p.
void Explode(s32 slot, const HOLVA_VEC3& e, const HOLVA_VEC3& p) {
  // The slot is -1 when a launch explodes before it has claimed one.
  if (slot >= 0) ORV_MISSILE_Kill(slot);
  ORV_BOOM_AddExplosion(&e, 0);
  ORV_BOOM_PushFromExplosion(&e);
  ORV_DAMAGE_DamageInSphere(&p, kBlastDamage, kBlastRadius, kBlastFalloff, kBlastKinds, -1);
}

// Where the flight from the last position to p ends, when it does: true with *e set.
bool FlightEnds(const MISSILE_SLOT& m, const HOLVA_VEC3& p, HOLVA_VEC3* e) {
  *e = p;
  // Nearness to the player ends the flight whoever launched the missile, and before any geometry
  // is looked at.
  const HOLVA_VEC3 eye{player.pos[0], player.pos[1], player.pos[2]};
  if (HOLVA_FastDistance(&p, &eye) < kPlayerBlastReach) return true;
  // Through the floor or the ceiling (a tile whose only surface is its floor has no ceiling).
  const BKG_POLY* floor = Grid_FindFloorPoly(p.x, p.y, p.z);
  const BKG_POLY* ceiling = Grid_FindTopPoly(p.x, p.y, p.z);
  if (ceiling == floor) ceiling = nullptr;
  // y grows downward, so a floor centre with a smaller y than the missile means it has sunk
  // through, and a ceiling centre with a larger y means it has risen through.
  if ((floor && floor->center.y < p.y) || (ceiling && ceiling->center.y > p.y)) return true;
  HOLVA_VEC3 hit;
  // The ray starts at the position stored last frame, so a wall crossed between two frames is
  // still found. The explosion then shows at the wall, while the area damage stays centred on p.
  if (HOLVA_RaycastBackground(&m.position, &p, &hit, nullptr, 0) == 1) {
    *e = hit;
    return true;
  }
  float height = 0;
  // With no polygon below, the missile has left the level's floor, which ends the flight just as
  // water does.
  if (!HOLVA_GetPolyBelowV(&p, &height) || HOLVA_GetWaterPolyFast(&p)) return true;
  const s32 saved = point_test_excluded;
  // The exclusion is a global that other point tests share, so its old value is put back right
  // after the search.
  point_test_excluded = m.owner;  // a missile never stops on its own launcher
  const s32 hit_io = ORV_INTERACTIVE_FindIOAtPoint(p.x, p.y, p.z, &kObjectReach);
  point_test_excluded = saved;
  return hit_io >= 0;
}

void SpawnFlame(const MISSILE_SLOT& m, const HOLVA_VEC3& p, s32 now, s32 age) {
  if (GameClock.held) return;
  const s32 s = ORV_PARTICLES_GetFreeSlot();
  if (s < 0) return;
  PARTICLE_SLOT& q = particles[s];
  q.exist = 1;
  q.start = p;
  // The flame keeps the missile's velocity with a random spread: up to 3 either way in x and z,
  // and from +4 to -8 in y, which leans upward.
  q.velocity = {m.velocity.x + 3 - 6 * R(), m.velocity.y + 4 - 12 * R(), m.velocity.z + 3 - 6 * R()};
  q.created = now;
  q.texture = particle_textures.fire;
  q.duration = static_cast<u32>(500 + 500 * R());
  // Flames shrink as the missile ages: with a lifetime of 6000 the size is 18 at launch and 9 at
  // age 3000.
  q.size = static_cast<float>(m.lifetime - age) * 0.003f;
  q.scale.x = 15 + 5 * R();
  q.scale.y = 15 + 5 * R();
  q.scale.z = 15 + 5 * R();
  q.special = PARTICLE_FIRE_TO_SMOKE;
  q.on_top = 0;
  live_particles++;
}

}  // namespace

s32 ORV_MISSILE_Launch(IO_RECORD* owner, const s32* type, const HOLVA_VEC3* start, const HOLVA_VEC3* target) {
  if (!type || !start || !target) return -1;
  s32 slot = 0;
  while (slot < MAX_MISSILES && missiles[slot].type != 0) slot++;
  if (slot == MAX_MISSILES) return -1;
  const float length = HOLVA_FastDistance(target, start);
  // Written as a negation so that a NaN length also ends here, before the divisions below.
  if (!(length > 0)) {
    Explode(-1, *start, *start);
    return -1;
  }
  MISSILE_SLOT& m = missiles[slot];
  m.owner = owner ? ORV_INTERACTIVE_GetIndex(owner) : -1;
  m.type = *type;
  m.start = m.position = *start;
  m.velocity = {(target->x - start->x) / length, (target->y - start->y) / length, (target->z - start->z) / length};
  m.launched = m.updated = Now();
  if (m.type != MISSILE_FIREBALL) return slot;
  m.lifetime = MISSILE_FIREBALL_LIFETIME;
  // From here the velocity is in units per ms; at 0.8 over 6000 ms a fireball covers about 4800
  // units.
  m.velocity = {m.velocity.x * MISSILE_FIREBALL_SPEED, m.velocity.y * MISSILE_FIREBALL_SPEED,
                m.velocity.z * MISSILE_FIREBALL_SPEED};
  m.light = HOLVA_GetFreeDynLight();
  if (LIGHT_RECORD* l = Light(m.light)) {
    l->intensity = 1.3f;
    l->fall_start = 250;
    l->fall_end = 420;
    l->rgb = {1.0f, 0.8f, 0.6f};
    l->pos = *start;
  }
  PlayAt(SND_MAGIC_SPELL_FIREWIND, *start);
  PlayAt(SND_MAGIC_SPELL_FIRELAUNCH, *start);
  return slot;
}

void ORV_MISSILE_Kill(s32 slot) {
  if (slot < 0 || slot >= MAX_MISSILES) return;
  MISSILE_SLOT& m = missiles[slot];
  if (m.type == MISSILE_FIREBALL)
    if (LIGHT_RECORD* l = Light(m.light)) {
      l->duration = MISSILE_LIGHT_FADE_MS;
      l->creation_time = Now();  // the fade is counted from now, not from the launch
    }
  m.type = 0;
  // The slot lets go of the light, which fades out on its own; a later missile in this slot cannot
  // move it.
  m.light = -1;
}

void ORV_MISSILE_ClearAll() {
  for (s32 i = 0; i < MAX_MISSILES; ++i) ORV_MISSILE_Kill(i);
}

void ORV_MISSILE_UpdateAll() {
  const s32 now = Now();
  for (s32 i = 0; i < MAX_MISSILES; ++i) {
    MISSILE_SLOT& m = missiles[i];
    if (m.type == 0) continue;
    // Expiry is silent, without a blast. At an age equal to the lifetime the missile still flies;
    // one ms later it is removed.
    if (m.launched + m.lifetime - now < 0) {
      ORV_MISSILE_Kill(i);
      continue;
    }
    if (m.type == MISSILE_FIREBALL) {
      const s32 age = now - m.launched;
      const float t = static_cast<float>(age);
      // Computed from the start and the whole age, not added up per frame, so the path does not
      // depend on the frame rate: 0.8 per ms at age 1000 is 800 units from the start.
      const HOLVA_VEC3 p{m.start.x + m.velocity.x * t, m.start.y + m.velocity.y * t, m.start.z + m.velocity.z * t};
      if (LIGHT_RECORD* l = Light(m.light)) l->pos = p;
      HOLVA_VEC3 e;
      if (missile_collisions && FlightEnds(m, p, &e)) {
        Explode(i, e, p);
      } else {
        SpawnFlame(m, p, now, age);
        // Stored after the tests, because FlightEnds needs the previous position as the start of
        // its ray.
        m.position = p;
      }
    }
    m.updated = now;
  }
}
