// The thrown objects' table and its per-frame pass: launching, freeing, drawing, flight with
// its drop, water, burning flames, and the hits on the background, force fields and objects.
#include "game/characters/physics/thrown_objects.h"

#include <algorithm>
#include <cmath>

#include "app/base/frame_times.h"
#include "app/base/game_clock.h"
#include "app/base/player_record.h"
#include "app/draw/draw.h"
#include "app/math/camera.h"
#include "app/math/matrix.h"
#include "app/sound/sound_layer.h"
#include "app/sound/sound_tables.h"
#include "app/textures/texture_entry.h"
#include "engine/drawing/object_drawing.h"
#include "engine/background/background.h"
#include "engine/background/queries.h"
#include "engine/lights/lights.h"
#include "engine/render/level_renderer.h"
#include "game/characters/collision/collision.h"
#include "game/characters/damage/damage.h"
#include "game/characters/inventory/equipment.h"
#include "game/characters/damage/fire.h"
#include "game/characters/physics/material_sounds.h"
#include "game/characters/npc/perception.h"
#include "game/characters/damage/strike.h"
#include "game/magic/active_spells.h"
#include "game/magic/combat_effects.h"
#include "game/magic/particle_pool.h"
#include "game/magic/spell_services.h"
#include "game/objects/table/io_record.h"
#include "game/objects/lifecycle/object_creation.h"
#include "game/objects/table/objects.h"
#include "game/objects/scripts/script_events.h"
#include "platform/random/random.h"

// Runs the table of thrown objects from launch to removal. A throw fills a slot and builds its
// trail; the frame pass takes the slots in view and for each one draws it, moves it, and sweeps
// its hit points against background, force fields and objects. A wall leaves the slot in use but
// no longer moving, so it stays drawn where it stopped, while a force field or a touched object
// frees it. The slot owns its trail, and active_projectiles has to match the number of slots
// flagged in use, since the frame pass does nothing at zero.
PROJECTILE_SLOT projectiles[MAX_PROJECTILES];
s32 active_projectiles = 0;

namespace {

constexpr s32 kWeaponSlot = 2, kArmourSlot = 5;

float R() { return platform::random::RandUnit(); }
s32 NowMs() { return static_cast<s32>(ORV_TIME_GetUInt()); }

HOLVA_VEC3 Add(const HOLVA_VEC3& a, const HOLVA_VEC3& b, float f) { return {a.x + b.x * f, a.y + b.y * f, a.z + b.z * f}; }

// A mesh vertex placed as the thrown object is drawn: turned by the matrix, at the position.
HOLVA_VEC3 PlacedVertex(const HV3DOBJ* mesh, s32 vertex, const HOLVA_MATRIX& m, const HOLVA_VEC3& at) {
  // A vertex index outside the mesh falls back to the object's position.
  if (vertex < 0 || vertex >= mesh->nbvertex()) return at;
  HOLVA_VEC3 o = mesh->vertexlist[vertex].pos;
  HOLVA_VecRotateByMatrix(&m, &o, &o);
  return {o.x + at.x, o.y + at.y, o.z + at.z};
}

// A character's vertex in the world as its last drawing left it (its object-space position at
// its position when it was never drawn).
HOLVA_VEC3 WorldVertex(const IO_RECORD* io, s32 vertex) {
  const HV3DOBJ* mesh = io->mesh;
  if (static_cast<size_t>(vertex) < mesh->vertexlist3.size()) return mesh->vertexlist3[vertex].pos;
  return Add(io->position, mesh->vertexlist[vertex].pos, 1);
}

SOUND_VEC SoundAt(const HOLVA_VEC3& p) { return p; }

IO_RECORD* Shooter(const PROJECTILE_SLOT& s) { return ORV_INTERACTIVE_Get(s.source); }

void Noise(const HOLVA_VEC3& at, IO_RECORD* from) {
  if (from) ORV_NPC_EmitAudibleSound(&at, from, 1.0f, 1.0f);
}

void LightFlash(const HOLVA_VEC3& at, float intensity, float fall_start, float fall_end, s32 duration, s16 extras) {
  // No light is made when no frame time has passed.
  if (FrameDelta <= 0) return;
  const s32 n = HOLVA_GetFreeDynLight();
  if (n < 0) return;
  LIGHT_RECORD& l = dynamic_lights[n];
  l.intensity = intensity;
  l.fall_start = fall_start, l.fall_end = fall_end;
  l.rgb = {1.0f - 0.2f * R(), 0.8f - 0.2f * R(), 0.6f - 0.2f * R()};
  l.extras = extras;
  l.pos = at;
  l.flare_size = 40;
  l.duration = duration;
}

// The visible slot: near enough the camera, in a tile the renderer treats this frame, with
// its object.
bool InView(const PROJECTILE_SLOT& s) {
  if (!s.object || !active_camera) return false;
  // The reach is half the camera's clip depth plus 50: a depth of 2000 shows slots closer than
  // 1050 units.
  if (HOLVA_FastDistance(&s.position, &active_camera->transform.pos) >= active_camera->clip_depth * 0.5f + 50.0f)
    return false;
  const BKG_GRID* g = active_background;
  if (!g || !g->exists) return false;
  const float fx = s.position.x * g->inv_tile_size_x, fz = s.position.z * g->inv_tile_size_z;
  // Tested before the conversion, because -0.5 would truncate to cell 0 and pass as inside the
  // grid. The negated form also turns away NaN.
  if (!(fx >= 0) || !(fz >= 0)) return false;
  const s32 x = static_cast<s32>(fx), z = static_cast<s32>(fz);
  if (x >= g->size_x || z >= g->size_z || x >= BKG_CELLS || z >= BKG_CELLS) return false;
  return g->cells[x][z].treat != 0;
}

// Six rounds of flames on random visible faces of the burning object.
void Flames(const PROJECTILE_SLOT& s, const HOLVA_MATRIX& m) {
  const HV3DOBJ* mesh = s.object;
  if (mesh->nbfaces() <= 0) return;
  for (int round = 0; round < 6; ++round) {
    s32 face = -1;
    for (int draw = 0; draw < 10; ++draw) {
      // The clamp covers a random value of exactly 1, which would index one past the last face.
      const s32 f = std::min(static_cast<s32>(R() * static_cast<float>(mesh->nbfaces())), mesh->nbfaces() - 1);
      if (!(mesh->facelist[f].flags & OBJ_FACE_HIDDEN)) {
        face = f;
        break;
      }
    }
    // Ten draws that all met hidden faces give up on this round, which bounds the search on a
    // mostly hidden mesh.
    if (face < 0) continue;
    const HOLVA_VEC3 at = PlacedVertex(mesh, mesh->facelist[face].vid[0], m, s.position);
    // Each chosen face may give one flame now and one 180 ms later, each with a 40 percent chance,
    // so a frame adds at most twelve particles.
    for (s32 delay : {0, 180}) {
      if (R() >= 0.4f || GameClock.held) continue;
      const s32 n = ORV_PARTICLES_GetFreeSlot();
      if (n < 0) continue;
      PARTICLE_SLOT& p = particles[n];
      p.exist = 1;
      p.start = at;
      p.velocity = {2 - 4 * R(), 2 - 22 * R(), 2 - 4 * R()};
      p.size = 7;
      p.special = PARTICLE_FIRE_TO_SMOKE | PARTICLE_ROTATING | PARTICLE_OWN_SPIN;
      p.texture = particle_textures.fire;
      p.duration = static_cast<u32>(500 + 1000 * R());
      p.spin = 0.1f - 0.2f * R();
      p.scale = {-8, -8, -8};
      p.created = NowMs();
      p.delay = delay;
      p.r = 0.71f, p.g = 0.43f, p.b = 0.29f;
      ++live_particles;
    }
  }
}

// Stops the slot where it was the frame before.
void Stop(PROJECTILE_SLOT& s, const HOLVA_VEC3& old, bool back) {
  // The in-use bit stays set, so a stopped slot is still drawn but no longer moved or tested until
  // it is freed or recycled.
  s.speed = 0;
  s.flags &= ~PROJECTILE_MOVING;
  if (back) s.position = old;
}

// The objects along the action point's sweep: true when one was touched (the slot stopped
// and is to be freed).
bool HitObjects(s32 slot, const HOLVA_VEC3& v, float half, const HOLVA_VEC3& old) {
  PROJECTILE_SLOT& s = projectiles[slot];
  IO_RECORD* shooter = Shooter(s);
  for (int step = 1; step <= 12; ++step) {
    // The twelve spheres lie 2.25 units apart along the flight, the last one 27 units ahead of the
    // action point. Their radius is half the point's own plus 3.
    const HOLVA_SPHERE sphere{Add(v, s.direction, 4.5f * 0.5f * static_cast<float>(step)), half + 3};
    ORV_COLLISION_CollectIOsInSphere(&sphere, s.source, -1);
    // The count is held to the list's size so that the loop cannot read past its end.
    const s32 count = std::min(touched_count, TOUCHED_LIST_SIZE);
    for (s32 t = 0; t < count; ++t) {
      const s32 index = touched_objects[t];
      IO_RECORD* io = ORV_INTERACTIVE_Get(index);
      // The thrower is skipped, since the sweep starts close to the one who threw.
      if (!io || index == s.source) continue;
      if (!(io->object_flags & IO_NPC)) {
        if ((io->object_flags & IO_FIX) && shooter) ORV_DAMAGE_DamageFix(io, 0.1f, s.source, 0);
        ORV_PARTICLES_SpawnSparks(&v, 14, 0);
        Noise(v, shooter);
        // Anything that is not an NPC stops the object with sparks; fixed objects also take a
        // little damage when the shooter still exists.
        ORV_PROJECTILE_FireImpact(slot);
      } else if (s.source == 0) {
        HOLVA_VEC3 hit = v;
        s32 hit_vertex = -1;
        if (io->mesh) {
          // Finds the visible face whose first vertex is nearest the sphere. That vertex becomes
          // the wound, the place for the blood and the damage; a victim without a mesh keeps the
          // action point.
          float best = 999999.0f;
          for (const OBJ_FACE& f : io->mesh->facelist) {
            if (f.flags & OBJ_FACE_HIDDEN) continue;
            const HOLVA_VEC3 w = WorldVertex(io, f.vid[0]);
            const float d = HOLVA_Distance(&w, &sphere.origin);
            if (d < best) best = d, hit = w, hit_vertex = f.vid[0];
          }
        }
        NPC_DATA* npc = IO_Npc(io);
        const u32 blood = npc ? npc->blood_color : 0xFFFF0000u;
        // Zero means the roll missed or the armour absorbed everything; the object then sparks off
        // instead of drawing blood.
        const float damage = ORV_PROJECTILE_HitNPC(slot, 0, index);
        if (damage > 0) {
          if (npc) npc->blood_step = 0;  // a fresh trail from this wound
          ORV_PARTICLES_SpawnBlood(&old, damage, blood, hit_vertex, io);
          ORV_PARTICLES_SpawnBlood(&hit, damage, blood, hit_vertex, io);
          ORV_DAMAGE_DamageNPC(io, damage, s.source, 0, &hit);
          // Poison is rolled against the resistance: at 30 it takes hold in about 70 percent of
          // wounds, and it adds to poison already there.
          if (npc && static_cast<float>(npc->resist_poison) < R() * 100.0f) npc->poison += s.poison;
          ORV_PROJECTILE_FireImpact(slot);
        } else {
          ORV_PARTICLES_SpawnSparks(&v, 14, 0);
          Noise(v, shooter);
        }
      }
      // The position is left alone because returning true makes the caller free the slot.
      Stop(s, old, false);
      return true;
    }
  }
  return false;
}

// The hits of one moved slot, per HIT_ action point: true when the slot is to be freed.
bool Hits(s32 slot, const HOLVA_VEC3& old, const HOLVA_MATRIX& m) {
  PROJECTILE_SLOT& s = projectiles[slot];
  bool free_after = false;
  // The background segment depends on the slot's flight only: tested once for all points.
  const HOLVA_VEC3 from = Add(old, s.direction, -25), to = Add(old, s.direction, 95);
  // Put off until the first hit point turns up, so a mesh without any costs no background search.
  bool wall_tested = false;
  BKG_POLY* wall = nullptr;
  for (const OBJ_ACTION_POINT& ap : s.object->actionlist) {
    const float n = ORV_EQUIPMENT_GetActionPointRadius(ap.name);
    // A negative radius marks an action point that takes no part in hits.
    if (n < 0) continue;
    // Placed at the position before this frame's move; the sweeps reach forward from there.
    const HOLVA_VEC3 v = PlacedVertex(s.object, ap.vertex, m, old);
    IO_RECORD* shooter = Shooter(s);
    if (!wall_tested) wall = ORV_PROJECTILE_SegmentHitsBackground(&from, &to), wall_tested = true;
    // A wall stops the object but does not end the loop: force fields and objects are still
    // tested, and one of them can still have the slot freed.
    if (BKG_POLY* poly = wall) {
      ORV_PARTICLES_SpawnSparks(&v, 14, 0);
      ORV_PROJECTILE_FireImpact(slot);
      Noise(v, shooter);
      Stop(s, old, false);
      if (shooter) {
        const char* material = poly->tex ? ORV_NPC_MaterialFromTextureName(poly->tex->path) : "EARTH";
        const SOUND_VEC at = SoundAt(v);
        ORV_SOUND_PlayMaterialHit("DAGGER", material, 1.0f, 1.0f, &at, shooter);
      }
      s.position = old;
    }
    if (ORV_PROJECTILE_PointInForceField(&v)) {
      ORV_PARTICLES_SpawnSparks(&v, 24, 0);
      ORV_PROJECTILE_FireImpact(slot);
      Noise(v, shooter);
      Stop(s, old, true);
      if (shooter) {
        const SOUND_VEC at = SoundAt(v);
        ORV_SOUND_PlayMaterialHit("DAGGER", "EARTH", 1.0f, 1.0f, &at, shooter);
      }
      // Only remembered here, so that the object test for this point and the remaining points
      // still run.
      free_after = true;
    }
    if (HitObjects(slot, v, n / 2, old)) return true;
  }
  return free_after;
}

// One slot in view for this frame: drawn, trailed, moved and collided.
void ManageSlot(s32 i, platform::d3d::IDirect3DDevice7* device, s32 elapsed) {
  PROJECTILE_SLOT& s = projectiles[i];
  HOLVA_MATRIX m;
  HOLVA_MatrixFromQuat(&m, &s.orientation);
  const s32 saved_slice = frame_slice;
  // Zero while the object and its trail are handled, then restored before the first return, so
  // that code running later gets this frame's value back.
  frame_slice = 0;
  // Drawn before the move, so the picture shows where the last pass left the object.
  if (device) HOLVA_DrawObjectWithMatrix(device, s.object, &m, &s.position, nullptr, nullptr);
  if ((s.flags & PROJECTILE_BURNING) && (s.flags & PROJECTILE_MOVING) && !(s.flags & PROJECTILE_IN_WATER)) {
    // The light lasts half a frame, 20 for a frame time of 40, and a new one is made in the next
    // pass, so the glow follows the object without piling up lights.
    LightFlash(s.position, 1.0f, 100, 240, static_cast<s32>(FrameDelta * 0.5f), 0x800);
    Flames(s, m);
  }
  ORV_PROJECTILE_TrailUpdate(s.trail);
  if (device) ORV_PROJECTILE_TrailDraw(s.trail, device);
  frame_slice = saved_slice;
  if (!(s.flags & PROJECTILE_MOVING)) return;

  const float t = static_cast<float>(elapsed), f = t * s.speed;
  // Slow objects sink and fast ones fly straight. At speed 0.7 the drop is 0.3, so 20 ms add 6
  // units to y, which is downward; at speed 1 or more there is none. Speed does not change in
  // flight, so the fall does not accelerate.
  const float drop = std::clamp(1.0f - s.speed, 0.0f, 1.0f);
  const HOLVA_VEC3 old = s.position;
  s.position.x += f * s.direction.x;
  s.position.y += f * s.direction.y + t * drop;
  s.position.z += f * s.direction.z;
  ORV_DAMAGE_IgniteInSphere(&old, 10, false, IGNITE_SKIP_LARGE_FLARES);
  const HOLVA_VEC3 below{s.position.x, s.position.y + 20, s.position.z};
  const bool in_water = HOLVA_GetWaterPoly(&below) != nullptr;
  // Acts on a change only: the bit flips and the splash plays both on entering and on leaving
  // water. While the bit is set, flames and fire impacts are held back.
  if (in_water != ((s.flags & PROJECTILE_IN_WATER) != 0)) {
    s.flags ^= PROJECTILE_IN_WATER;
    const SOUND_VEC at = SoundAt(s.position);
    ORV_SOUND_PlayAtPoint(ORV_SOUND_Fixed[SND_FISHING_PLOUF], &at, 1.0f, 1);
  }
  if (Hits(i, old, m)) ORV_PROJECTILE_Free(i);
}

}  // namespace

// Takes the first free slot, else frees the oldest one and hands that out. Slots created in the
// current millisecond are not recycled, so a burst that fills the table within one gets -1. The
// caller must set the in-use bit itself.
s32 ORV_PROJECTILE_GetFree() {
  for (s32 i = 0; i < MAX_PROJECTILES; ++i)
    if (!(projectiles[i].flags & PROJECTILE_IN_USE)) return i;
  const s32 now = NowMs();
  s32 oldest = -1;
  for (s32 i = 0; i < MAX_PROJECTILES; ++i)
    if (projectiles[i].created < now && (oldest < 0 || projectiles[i].created < projectiles[oldest].created))
      oldest = i;
  if (oldest >= 0) ORV_PROJECTILE_Free(oldest);
  return oldest;
}

s32 ORV_PROJECTILE_Throw(s32 kind, s32 source, const HOLVA_VEC3* start, const HOLVA_VEC3* direction,
                         const HOLVA_VEC3* up, const HOLVA_QUAT* orientation, float speed, float damage,
                         float poison) {
  if (!start || !direction || !up || !orientation) return -1;
  const s32 n = ORV_PROJECTILE_GetFree();
  if (n < 0) return -1;
  PROJECTILE_SLOT& s = projectiles[n];
  // Cleared first, so that a throw that fails below leaves the slot free and uncounted.
  s.flags = 0;
  s.direction = *direction, s.up = *up, s.orientation = *orientation;
  s.start = *start, s.position = *start;
  s.speed = speed, s.damage = damage, s.poison = poison;
  s.source = source;
  ORV_PROJECTILE_TrailBuild(n, TRAIL_LIFETIME);
  s.object = kind == PROJECTILE_KIND_ARROW ? shared_object_models.arrow : nullptr;
  if (!s.object) {
    // Without an object the slot stays free: its trail goes with it.
    delete s.trail;
    s.trail = nullptr;
    return -1;
  }
  // Set together with the count, once the object is known to exist; ORV_PROJECTILE_Free undoes
  // both.
  s.flags = PROJECTILE_IN_USE | PROJECTILE_MOVING;
  ++active_projectiles;
  s.created = NowMs();
  // Burning is decided at the throw from the player's weapon at that moment; changing weapons
  // later does not affect objects in flight.
  if (source == 0 && player.equipment[kWeaponSlot] != 0) {
    const IO_RECORD* weapon = ORV_INTERACTIVE_Get(player.equipment[kWeaponSlot]);
    if (weapon && (weapon->object_flags & PROJECTILE_BURNING_WEAPON)) s.flags |= PROJECTILE_BURNING;
  }
  return n;
}

void ORV_PROJECTILE_Free(s32 slot) {
  if (slot < 0 || slot >= MAX_PROJECTILES) return;
  PROJECTILE_SLOT& s = projectiles[slot];
  // Freeing twice is harmless to the count, because a slot no longer in use leaves before the
  // decrement.
  if (!(s.flags & PROJECTILE_IN_USE)) return;
  --active_projectiles;
  s.flags = 0;
  delete s.trail;
  s.trail = nullptr;
}

void ORV_PROJECTILE_ClearAll() {
  for (s32 i = 0; i < MAX_PROJECTILES; ++i) {
    ORV_PROJECTILE_Free(i);
    // Free skips slots that are not in use, so a trail still hanging on one of those is deleted
    // here; for the others the pointer is already null.
    delete projectiles[i].trail;
    projectiles[i].trail = nullptr;
  }
  active_projectiles = 0;
}

void ORV_PROJECTILE_ManageAll(platform::d3d::IDirect3DDevice7* device, s32 elapsed) {
  if (active_projectiles <= 0) return;
  if (device) {
    device->SetRenderState(platform::d3d::D3DRENDERSTATE_ZENABLE, 1);
    HOLVA_SetZWriteEnable(device, 1);
  }
  // Slots out of view are not moved either: they hang where they are, with no hits or water tests,
  // and go on when they come into view again.
  for (s32 i = 0; i < MAX_PROJECTILES; ++i)
    if ((projectiles[i].flags & PROJECTILE_IN_USE) && InView(projectiles[i])) ManageSlot(i, device, elapsed);
}

// Rolls one hit and gives its damage without applying it; 0 means no wound. The victim's
// aggression event and the impact sound come before the roll, so they happen on a miss too.
float ORV_PROJECTILE_HitNPC(s32 slot, s32 source, s32 target) {
  if (slot < 0 || slot >= MAX_PROJECTILES) return 0;
  const PROJECTILE_SLOT& s = projectiles[slot];
  IO_RECORD* victim = ORV_INTERACTIVE_Get(target);
  if (!victim) return 0;
  IO_RECORD* shooter = ORV_INTERACTIVE_Get(source);
  ORV_SCRIPT_SendObjectEvent(victim, SM_AGGRESSION, "", nullptr);
  const float distance = HOLVA_FastDistance(&s.start, &s.position);
  // Damage grows with the distance flown: 300 units give the minimum of 0.5, 1500 give 1.5, and
  // 2000 or more give 2.
  const float factor = distance < 2000 ? std::max(distance / 1000.0f, 0.5f) : 2.0f;
  float base = 0, backstab = 1;
  bool critical = false;
  NPC_DATA* npc = IO_Npc(victim);
  // The base stays 0 for a source other than the player, which makes the result 0.
  if (source == 0) {
    base = s.damage;
    // A percentage: dexterity 15 and skill 50 give 12 + 10 = 22. The script event is sent when the
    // roll succeeds, and its answer of -1 refuses the critical; the backstab works the same way.
    const float chance = 2 * (player.full.dexterity - 9) + 0.2f * player.full.skills[PLAYER_SKILL_PROJECTILE];
    critical = chance >= R() * 100 && ORV_SCRIPT_SendObjectEvent(shooter, SM_CRITICAL, "BOW", nullptr) != -1;
    if (npc && (npc->backstab_flags & 1) && player.full.skills[PLAYER_SKILL_STEALTH] >= R() * 100 &&
        ORV_SCRIPT_SendObjectEvent(shooter, SM_BACKSTAB, "BOW", nullptr) != -1)
      backstab = 1.5f;
  }
  float armour = 0, absorb = 0;
  const char* material = "FLESH";
  if (target == 0) {
    armour = player.full.armor_class;
    // Absorption is a percentage, and half the defence skill counts: 60 takes off 30 percent.
    absorb = player.full.skills[PLAYER_SKILL_DEFENSE] * 0.5f;
    const IO_RECORD* worn = player.equipment[kArmourSlot] ? ORV_INTERACTIVE_Get(player.equipment[kArmourSlot]) : nullptr;
    if (worn && worn->armor_material) material = worn->armor_material;
  } else {
    armour = ORV_INTERACTIVE_GetArmorClass(victim);
    absorb = npc ? npc->absorb : 0;
    if (victim->armor_material) material = victim->armor_material;
  }
  const SOUND_VEC at = SoundAt(s.position);
  // Volume rises from 0.85 to 1 as the base damage goes from 0 to 20.
  ORV_SOUND_PlayMaterialHit("DAGGER", material, 0.85f + 0.15f * std::min(1.0f, base * 0.05f), 1.0f, &at, shooter);
  // Armour above the base damage is the percent chance to miss: armour 30 against base 10 hits
  // about 80 percent of the time, and armour no higher than the base does not stop the hit.
  if (100 - (armour - base) < R() * 100) return 0;
  float a = base * backstab;
  // For example, base 10 with a backstab is 15, absorption 20 leaves 12, a critical makes 18, and
  // a far shot doubles it to 36.
  a -= a * absorb / 100;
  if (a <= 0) return 0;
  if (critical) a *= 1.5f;
  return a * factor;
}

// Searches the five by five tiles around the end point and gives the first polygon met in tile
// order, which need not be the nearest to the start.
BKG_POLY* ORV_PROJECTILE_SegmentHitsBackground(const HOLVA_VEC3* from, const HOLVA_VEC3* to) {
  BKG_GRID* g = active_background;
  if (!g || !g->exists || !g->tiles || g->size_x <= 0 || g->size_z <= 0) return nullptr;
  // The intersection test takes triangles, so the segment gets a third corner slightly off its end
  // to make a thin one.
  const HOLVA_TRIANGLE seg{{*from, *to, {to->x - 2, to->y - 15, to->z - 2}}};
  // The segment triangle's box: polygons whose own box lies apart cannot meet it.
  HOLVA_VEC3 lo = seg.v[0], hi = seg.v[0];
  for (const HOLVA_VEC3& v : seg.v) {
    lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
    hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
  }
  const float fx = to->x * g->inv_tile_size_x, fz = to->z * g->inv_tile_size_z;
  if (!std::isfinite(fx) || !std::isfinite(fz)) return nullptr;
  // The clamp keeps the conversion within integer range. The lower bound of -4 still leaves a
  // far-off point outside: tx + 2 is then -2, below x0, and the loop does not run.
  const s32 tx = static_cast<s32>(std::clamp(fx, -4.0f, 32000.0f)), tz = static_cast<s32>(std::clamp(fz, -4.0f, 32000.0f));
  const s32 x0 = std::max(tx - 2, 0), x1 = std::min(tx + 2, g->size_x - 1);
  const s32 z0 = std::max(tz - 2, 0), z1 = std::min(tz + 2, g->size_z - 1);
  for (s32 z = z0; z <= z1; ++z)
    for (s32 x = x0; x <= x1; ++x) {
      const BKG_TILE* tile = BKG_Tile(g, x, z);
      for (s16 r = 0; r < tile->ref_count; ++r) {
        BKG_POLY* p = tile->refs[r];
        if (p->type & (BKG_TRANSPARENT | BKG_WATER | BKG_NO_COLLISION)) continue;
        if (p->max.x < lo.x || p->min.x > hi.x || p->max.y < lo.y || p->min.y > hi.y || p->max.z < lo.z ||
            p->min.z > hi.z)
          continue;
        const auto V = [p](int k) { return HOLVA_VEC3{p->v[k].sx, p->v[k].sy, p->v[k].sz}; };
        const HOLVA_TRIANGLE first{{V(0), V(1), V(2)}};
        if (HOLVA_TrianglesIntersect(&seg, &first)) return p;
        if (p->type & BKG_QUAD) {
          // A quad's corners run in strip order, so its second half is 1, 3, 2 and shares the edge
          // between 1 and 2 with the first.
          const HOLVA_TRIANGLE second{{V(1), V(3), V(2)}};
          if (HOLVA_TrianglesIntersect(&seg, &second)) return p;
        }
      }
    }
  return nullptr;
}

bool ORV_PROJECTILE_PointInForceField(const HOLVA_VEC3* point) {
  // The negative height points up, so the cylinder is centred on the point: for y 100 it reaches
  // from 117.5 up to 82.5.
  const COLLISION_CYLINDER cyl{{point->x, point->y + 17.5f, point->z}, 35, -35};
  for (const ACTIVE_SPELL& spell : active_spells) {
    if (!spell.exist || spell.type != SPELL_CREATE_FIELD) continue;
    const IO_RECORD* field = ORV_INTERACTIVE_Get(spell.handle1);
    if (field && ORV_COLLISION_CylinderHitsIOBox(&cyl, field) != 0) return true;
  }
  return false;
}

void ORV_PROJECTILE_FireImpact(s32 slot) {
  if (slot < 0 || slot >= MAX_PROJECTILES) return;
  const PROJECTILE_SLOT& s = projectiles[slot];
  // Callers report every impact here; an object that does not burn, or is under water, gives no
  // blast.
  if (!(s.flags & PROJECTILE_BURNING) || (s.flags & PROJECTILE_IN_WATER)) return;
  ORV_BOOM_AddExplosion(&s.position, 0);
  ORV_PARTICLES_FirePuff(&s.position, 10, nullptr, nullptr);
  ORV_DAMAGE_DamageInSphere(&s.position, 8, 50, 0, 0x3, 0);
  const SOUND_VEC at = SoundAt(s.position);
  ORV_SOUND_PlayAtPoint(ORV_SOUND_Fixed[SND_MAGIC_SPELL_FIREHIT], &at, 1.0f, 1);
  // The noise is credited to object 0, the player, whatever the slot's source is.
  Noise(s.position, ORV_INTERACTIVE_Get(0));
  LightFlash(s.position, 3.9f, 400, 440, 1500, 0);
}
