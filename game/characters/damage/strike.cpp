// The strike check of a weapon's action points, strikes at a point, and the resolved list.
#include "game/characters/damage/strike.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/math/geometry.h"
#include "app/sound/sound_layer.h"
#include "app/sound/sound_tables.h"
#include "app/textures/texture_entry.h"
#include "engine/objects/object.h"
#include "game/characters/collision/collision.h"
#include "game/characters/damage/damage.h"
#include "game/characters/damage/damage_internal.h"
#include "game/characters/inventory/equipment.h"
#include "game/characters/physics/material_sounds.h"
#include "game/characters/npc/perception.h"
#include "game/magic/active_spells.h"
#include "game/magic/combat_effects.h"
#include "platform/strings/strings.h"
#include "app/math/vector.h"

using namespace damage_detail;

STRIKE_SOUND_TRACE strike_sounds{};
s16 strike_resolved[STRIKE_RESOLVED_SIZE] = {};
s32 strike_resolved_count = 0;

bool ORV_STRIKE_IsResolved(s32 index) {
  for (s32 i = 0; i < strike_resolved_count && i < STRIKE_RESOLVED_SIZE; ++i)
    if (strike_resolved[i] == index) return true;
  return false;
}

void damage_detail::StrikeSound(const char* sound_class, const char* material, float volume, const HOLVA_VEC3& at,
                                IO_RECORD* source) {
  STRIKE_SOUND& e = strike_sounds.entries[strike_sounds.total++ % STRIKE_SOUND_TRACE_SIZE];
  platform::strings::CopyBounded(e.sound_class, sizeof e.sound_class, sound_class);
  platform::strings::CopyBounded(e.material, sizeof e.material, material);
  if (strike_sounds.total >= 1 << 30)
    strike_sounds.total = strike_sounds.total % STRIKE_SOUND_TRACE_SIZE + STRIKE_SOUND_TRACE_SIZE;
  ORV_SOUND_PlayMaterialHit(sound_class, material, volume, 1.0f, &at, source);
}

namespace {

constexpr float kCharacterReachBonus = 15;  // a character's strike spheres are this much larger
constexpr s32 kParalyseFlags = 0x24, kParalyseLevel = 5;
constexpr float kPlayerWear = 0.2f;         // the player's weapon wears this much per resolved strike

float R() { return platform::random::RandUnit(); }

// Empties the resolved list when the strike check returns, whichever way it does: the list
// lives only during one check, so a later sphere collection (a thrown object's) leaves out
// nothing the last blow resolved.
struct RESOLVED_LIST_SCOPE {
  RESOLVED_LIST_SCOPE() { strike_resolved_count = 0; }
  ~RESOLVED_LIST_SCOPE() { strike_resolved_count = 0; }
};

void Resolved(s32 index) {
  strike_resolved[strike_resolved_count] = static_cast<s16>(index);
  if (strike_resolved_count < STRIKE_RESOLVED_LIMIT) ++strike_resolved_count;
}

// The first vertex of each shown face, the one nearest the point (true distance; the first
// of equal distances wins); -1 when the mesh shows no face.
s32 NearestFaceVertex(const HV3DOBJ* mesh, const HOLVA_VEC3& point) {
  s32 best = -1;
  float nearest = 999999.0f;
  const size_t n = mesh->vertexlist3.size();
  for (const OBJ_FACE& f : mesh->facelist) {
    if ((f.flags & OBJ_FACE_HIDDEN) || f.vid[0] >= n) continue;
    const float d = HOLVA_Distance(&point, &mesh->vertexlist3[f.vid[0]].pos);
    if (d < nearest) nearest = d, best = f.vid[0];
  }
  return best;
}

// The weapon's material as a sound class ("METAL" when it names none).
std::string WeaponMaterial(const HELD& weapon) {
  return weapon.Alive() && weapon.io->weapon_material ? weapon.io->weapon_material : "METAL";
}

// The weapon's sound and wear of one strike, once: when the attacker's strike bit is clear
// the weapon wears (which may break it), the bit is set and, when the weapon is still there,
// the material sound plays.
void WeaponSound(IO_RECORD* attacker, const HELD& weapon, const char* material, const HOLVA_VEC3& at,
                 IO_RECORD* source) {
  if (!attacker || (attacker->strike_state & 0x1)) return;
  attacker->strike_state |= 0x1;
  if (weapon.Alive()) ORV_DAMAGE_WearItem(weapon.io, 1.0f);
  if (!weapon.Alive() || !material) return;
  StrikeSound(WeaponMaterial(weapon).c_str(), material, 1.0f, at, source);
}

// Sparks and a noise where a touch glanced off: 30 for the first touch, up to 2 afterwards.
// The noise may run hearers' scripts: the target is marked first.
void Glance(IO_RECORD* target, IO_RECORD* attacker, const HOLVA_VEC3& at, s32 count) {
  target->bleed_state = 1;
  ORV_PARTICLES_SpawnSparks(&at, count, 0);
  ORV_NPC_EmitAudibleSound(&at, attacker, 1.0f, 1.0f);
}
s32 GlanceCount(const IO_RECORD* target) { return target->bleed_state == 1 ? static_cast<s32>(R() * 3) : 30; }

// A floor decal in the blood's colour where the blow's spray meets the level.
void BloodDecal(const IO_RECORD* attacker, const HOLVA_VEC3& vertex, float damage, u32 colour) {
  HOLVA_VEC3 direction{vertex.x - (attacker ? attacker->position.x : vertex.x), 0,
                       vertex.z - (attacker ? attacker->position.z : vertex.z)};
  HOLVA_FastNormalize(&direction);
  const HOLVA_SPHERE sphere{{vertex.x + direction.x * 30.0f, vertex.y, vertex.z + direction.z * 30.0f},
                            (damage * 0.025f + 0.7f) * 3.5f * 20.0f};
  s32 hit = -1;
  if (!ORV_COLLISION_SphereCollides(&sphere, -1, SPHERE_BACKGROUND_ONLY, &hit)) return;
  const float rgb[3] = {static_cast<float>((colour >> 16) & 255) / 255.0f,
                        static_cast<float>((colour >> 8) & 255) / 255.0f, static_cast<float>(colour & 255) / 255.0f};
  ORV_BOOM_AddDecal(&sphere.origin, rgb, 30.0f, 1);
}

// One object the sphere of an action point touched. Returns whether a character was resolved
// with damage computed.
bool ResolveTouch(const HELD& striker, s32 source, const HELD& weapon, s32 weapon_index, s32 index, float strength,
                  s32 flags, const HOLVA_SPHERE& sphere, float drain, float paralyse) {
  // Scripts run on the way may remove the attacker: it is looked at afresh each time.
  auto attacker_now = [&striker]() -> IO_RECORD* { return striker.Alive() ? striker.io : nullptr; };
  IO_RECORD* attacker = attacker_now();
  IO_RECORD* target = At(index);
  if (!target || !target->mesh) return false;
  Resolved(index);
  const HELD held(target);
  const bool character = (target->object_flags & IO_NPC) != 0;
  const s32 vertex = NearestFaceVertex(target->mesh, sphere.origin);
  const HOLVA_VEC3 hit = vertex >= 0 ? target->mesh->vertexlist3[static_cast<size_t>(vertex)].pos : target->position;
  const u32 blood = character ? IO_Npc(target)->blood_color : 0xFFFFFFFFu;
  bool resolved = false;
  float damage = 0;
  if (!(flags & STRIKE_EFFECTS_ONLY)) {
    damage = ORV_EQUIPMENT_ComputeStrikeDamage(attacker, weapon.Alive() ? weapon.io : nullptr, target, strength,
                                               vertex >= 0 ? &hit : nullptr);
    if (!held.Alive()) return false;
    if (NPC_DATA* npc = IO_Npc(target)) {
      target->bleed_state = 0;
      npc->blood_step = 0;
      resolved = true;
    }
    if (drain > 0) {
      const NPC_DATA* npc = IO_Npc(target);
      const float left = npc ? npc->life : 0.0f;
      const float gain = std::fmax(0.0f, std::fmin(std::fmin(drain, damage), left));
      ORV_DAMAGE_HealIO(attacker_now(), gain);
    }
    if (paralyse > 0) {
      const s32 duration = HOLVA_TruncateToInt(std::fmin(damage * 1000.0f, paralyse));
      ORV_SPELLS_Launch(SPELL_PARALYSE, weapon_index, kParalyseFlags, kParalyseLevel, index, duration);
    }
    if (source == 0 && weapon.Alive()) ORV_DAMAGE_WearItem(weapon.io, kPlayerWear);
    if (!held.Alive()) return resolved;
    attacker = attacker_now();
  }
  if (character && ((damage > 0 && !(flags & STRIKE_EFFECTS_ONLY)) || target->bleed_state == 2)) {
    target->bleed_state = 2;
    if (!(flags & STRIKE_EFFECTS_ONLY)) {
      ORV_PARTICLES_BloodBurst(&hit, damage, blood, vertex, target);
      BloodDecal(attacker, hit, damage, blood);
    }
    ORV_PARTICLES_SpawnBlood(&hit, damage, blood, vertex, target);
    return resolved;
  }
  std::string material;
  const bool named = ORV_SOUND_MaterialName(static_cast<int>(target->material), &material);
  const char* sound = named ? material.c_str() : nullptr;
  if (character) {
    Glance(target, attacker, hit, GlanceCount(target));
  } else if (target->object_flags & (IO_ITEM | IO_FIX)) {
    const bool item = (target->object_flags & IO_ITEM) != 0;
    if (damage > 0) {
      ORV_PARTICLES_SpawnSparks(&hit, static_cast<s32>(R() * (item ? 3.0f : 30.0f)), 0);
      ORV_NPC_EmitAudibleSound(&hit, attacker, 1.0f, 1.0f);
      if (source == 0) WeaponSound(attacker_now(), weapon, sound, sphere.origin, nullptr);
    } else {
      Glance(target, attacker, hit, item ? 1 : GlanceCount(target));
      WeaponSound(attacker_now(), weapon, sound, sphere.origin, nullptr);
    }
  }
  return resolved;
}

}  // namespace

s32 ORV_EQUIPMENT_StrikeCheck(IO_RECORD* attacker, IO_RECORD* weapon, float strength, s32 flags, s32 only) {
  const s32 source = ORV_INTERACTIVE_GetIndex(attacker);
  const s32 weapon_index = ORV_INTERACTIVE_GetIndex(weapon);
  const RESOLVED_LIST_SCOPE resolved_list;
  if (weapon_index < 0 || !weapon) return 0;
  const float drain = ORV_EQUIPMENT_GetSpecialValue(weapon, EQUIP_SPECIAL_DRAINLIFE);
  const float paralyse = ORV_EQUIPMENT_GetSpecialValue(weapon, EQUIP_SPECIAL_PARALYSE);
  const HELD held_attacker(attacker), held_weapon(weapon);
  s32 result = 0;
  size_t count = weapon->mesh ? weapon->mesh->actionlist.size() : 0;
  for (size_t a = 0; a < count; ++a) {
    // A script the last action point's touches ran may have removed the weapon.
    if (!held_weapon.Alive()) return 0;
    count = weapon->mesh ? weapon->mesh->actionlist.size() : 0;
    if (a >= count) break;
    const OBJ_ACTION_POINT point = weapon->mesh->actionlist[a];
    float radius = ORV_EQUIPMENT_GetActionPointRadius(point.name);
    if (radius < 0 || point.vertex < 0 || static_cast<size_t>(point.vertex) >= weapon->mesh->vertexlist3.size())
      continue;
    if (source != 0) radius += kCharacterReachBonus;
    const HOLVA_SPHERE sphere{weapon->mesh->vertexlist3[static_cast<size_t>(point.vertex)].pos, radius};
    ORV_COLLISION_CollectIOsInSphere(&sphere, source, only);
    // The touched list is refilled by any collision test the scripts make: work on a copy.
    const std::vector<s16> touched(touched_objects, touched_objects + std::min(touched_count, TOUCHED_LIST_SIZE));
    for (const s16 index : touched)
      if (ResolveTouch(held_attacker, source, held_weapon, weapon_index, index, strength, flags, sphere, drain,
                       paralyse))
        result = 1;
    if (const BKG_POLY* poly = ORV_COLLISION_FindPolyTouchingSphere(&sphere)) {
      IO_RECORD* striker = held_attacker.Alive() ? attacker : nullptr;
      if (source == 0) {
        const char* material = poly->tex ? ORV_NPC_MaterialFromTextureName(poly->tex->name) : "EARTH";
        WeaponSound(striker, held_weapon, material, sphere.origin, striker);
      }
      ORV_PARTICLES_SpawnSparks(&sphere.origin, static_cast<s32>(R() * 10), 0);
      ORV_NPC_EmitAudibleSound(&sphere.origin, striker, 1.0f, 1.0f);
    }
  }
  return result;
}

bool ORV_DAMAGE_IsVertexNear(const IO_RECORD* io, const HOLVA_VEC3* point, float radius) {
  if (!io || !io->mesh || !point) return false;
  const std::vector<OBJ_VERTEX>& v = io->mesh->vertexlist3;
  const size_t n = v.size();
  const size_t stride = n < 150 ? 1 : n < 300 ? 2 : n < 600 ? 4 : n < 1200 ? 6 : 7;
  for (size_t i = 0; i < n; i += stride)
    if (HOLVA_FastDistance(&v[i].pos, point) <= radius) return true;
  return false;
}

bool ORV_DAMAGE_StrikeAtPoint(const HOLVA_VEC3* point, float damage, float radius, s32 source) {
  if (!point) return false;
  const HOLVA_VEC3 at = *point;
  bool touched = false;
  for (s32 i = 0; i < interactive_table.count; ++i) {
    IO_RECORD* io = interactive_table.io[i];
    if (!io || !(io->state_flags & IO_STATE_IN_ZONE) || io->presence != IO_IN_SCENE || i == source) continue;
    const bool character = (io->object_flags & IO_NPC) != 0, fixed = !character && (io->object_flags & IO_FIX);
    const float reach = character ? 250.0f : fixed ? 510.0f : 350.0f;
    const float vertex_radius = radius + 5.0f + (fixed ? 10.0f : 0.0f);
    if (!(HOLVA_FastDistance(&io->position, &at) < reach) || !ORV_DAMAGE_IsVertexNear(io, &at, vertex_radius)) continue;
    if (character) {
      if (IO_RECORD* src = At(source)) ORV_EQUIPMENT_ComputeStrikeDamage(src, nullptr, io, 1.0f, nullptr);
      touched = true;
    } else if (fixed) {
      ORV_DAMAGE_DamageFix(io, damage, source, 0);
      touched = true;
    }
  }
  return touched;
}
