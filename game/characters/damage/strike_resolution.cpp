// One attacker striking one target: the combat events, critical hit, backstab, to-hit,
// absorption, the armour and flesh sounds, the push-back and the damage.
#include <algorithm>
#include <string>

#include "app/base/build_config.h"
#include "app/base/player_record.h"
#include "app/sound/sound_layer.h"
#include "game/characters/character_services.h"
#include "game/characters/collision/collision.h"
#include "game/characters/damage/damage.h"
#include "game/characters/damage/damage_internal.h"
#include "game/characters/inventory/equipment.h"
#include "game/characters/damage/strike.h"
#include "game/magic/active_spells.h"
#include "game/magic/combat_effects.h"
#include "game/objects/scripts/script_events.h"

using namespace damage_detail;

namespace {

// Settles a blow by the player or a character and applies it to the target. Control passes from
// the target's aggression event through the attacker's bonus events, absorption, the sounds and
// the hit roll to push and damage. Scripts run on the way may remove either side, so the HELD
// handles are tested again before the raw pointers are used further.
constexpr float kCriticalFactor = 1.5f, kBackstabFactor = 1.5f;

// The attacker's scripts are asked for the bonus: only a refusal (-1) cancels it.
bool AttackerAgrees(const HELD& attacker, s32 event) {
  // An attacker that an earlier event removed gets no bonus, and event_sender is not pointed at
  // it.
  if (!attacker.Alive()) return false;
  event_sender = attacker.io;
  return ORV_SCRIPT_SendObjectEvent(attacker.io, event, "", nullptr) != SCRIPT_REFUSED;
}

// The level of a spell of that type on the object, or -1 when none.
float SpellLevel(const IO_RECORD* io, s32 type) {
  // Callers scale only when the level is at least 0, so -1 leaves their value untouched.
  const s32 s = ORV_SPELLS_GetSpellOn(io, type);
  return s >= 0 ? active_spells[s].level : -1.0f;
}

std::string Text(const char* text, const char* fallback) { return text ? text : fallback; }

}  // namespace

float ORV_EQUIPMENT_ComputeStrikeDamage(IO_RECORD* attacker, IO_RECORD*, IO_RECORD* target, float strength,
                                        const HOLVA_VEC3* hit_point) {
  event_sender = attacker;
  const HELD held_attacker(attacker), held_target(target);
  // Sent before the null checks, so a target hears of the aggression even without an attacker. The
  // handles are taken first because this script may remove either object.
  if (target) ORV_SCRIPT_SendObjectEvent(target, SM_AGGRESSION, "", nullptr);
  if (!attacker || !target || !held_attacker.Alive() || !held_target.Alive()) return 0;
  const s32 source = ORV_INTERACTIVE_GetIndex(attacker);
  const bool by_player = IsPlayer(attacker);
  NPC_DATA* const attacker_npc = by_player ? nullptr : IO_Npc(attacker);
  NPC_DATA* const target_npc = IO_Npc(target);
  if (!target_npc) {
    if (target->object_flags & IO_FIX) {
      // Strength, rolls and absorption play no part against fixed objects; an attacker that is
      // neither player nor character counts as 1.
      const float amount = by_player ? player.full.damages : attacker_npc ? attacker_npc->damages : 1.0f;
      ORV_DAMAGE_DamageFix(target, amount, source, 0);
    }
    return 0;
  }
  if (!by_player && !attacker_npc) return 0;

  float backstab = 1.0f, to_hit = 0, damage = 0;
  std::string weapon_material = "BARE", armor_material = "FLESH";
  bool critical = false;
  if (by_player) {
    const IO_RECORD* weapon = ORV_EQUIPMENT_GetSlotItem(EQUIP_SLOT_WEAPON);
    if (weapon && weapon->weapon_material) weapon_material = weapon->weapon_material;
    // The same figure is the to-hit value and, times strength, the base damage.
    to_hit = player.full.damages;
    // The script is asked only once the roll has succeeded, so a refusal can cancel a critical but
    // not grant one.
    if (player.full.critical_hit >= Roll()) critical = AttackerAgrees(held_attacker, SM_CRITICAL);
    damage = to_hit * strength;
    // The player backstabs only characters that allow it.
    if (held_target.Alive() && (target_npc->backstab_flags & 0x1) &&
        player.full.skills[PLAYER_SKILL_STEALTH] * 0.5f >= Roll() && AttackerAgrees(held_attacker, SM_BACKSTAB))
      backstab = kBackstabFactor;
  } else {
    weapon_material = Text(attacker->weapon_material, "BARE");
    if (ORV_INTERACTIVE_ValidIOAddress(attacker_npc->weapon) && attacker_npc->weapon->weapon_material)
      weapon_material = attacker_npc->weapon->weapon_material;
    to_hit = attacker_npc->to_hit;
    damage = attacker_npc->damages * strength;
    // Scales the damage by a random factor between a half and one: 20 becomes 10 to 20.
    if (KREPA_IsGameConfiguration()) damage *= 0.5f + 0.5f * platform::random::RandUnit();
    // Each curse level takes 5 percent: at level 4 the factor is 0.8, so 20 becomes 16.
    if (const float curse = SpellLevel(attacker, SPELL_CURSE); curse >= 0) damage *= 1.0f - 0.05f * curse;
    if (attacker_npc->critical >= Roll()) critical = AttackerAgrees(held_attacker, SM_CRITICAL);
    if (held_attacker.Alive() && attacker_npc->backstab_skill >= Roll() && AttackerAgrees(held_attacker, SM_BACKSTAB))
      backstab = kBackstabFactor;
  }
  // The bonus questions ran the attacker's scripts: both must still be there.
  if (!held_attacker.Alive() || !held_target.Alive()) return 0;

  float armor_class = 0, absorb = 0;
  if (IsPlayer(target)) {
    armor_class = player.full.armor_class;
    // Half the defense skill is the percentage absorbed: a skill of 60 absorbs 30 percent.
    absorb = player.full.skills[PLAYER_SKILL_DEFENSE] * 0.5f;
  } else {
    armor_class = ORV_INTERACTIVE_GetArmorClass(target);
    absorb = target_npc->absorb;
    if (const float curse = SpellLevel(target, SPELL_CURSE); curse >= 0) {
      armor_class *= 1.0f - 0.05f * curse;
      absorb *= 1.0f - 0.05f * curse;
    }
  }
  if (target->armor_material) armor_material = target->armor_material;
  if (IsPlayer(target))
    if (const IO_RECORD* armour = ORV_EQUIPMENT_GetSlotItem(EQUIP_SLOT_ARMOR); armour && armour->armor_material)
      armor_material = armour->armor_material;

  damage *= backstab;
  // Absorption is a percentage taken after the backstab: 20 backstabbed is 30, and 30 percent
  // absorbed leaves 21.
  damage -= damage * absorb * 0.01f;
  // Loudness grows with damage and peaks at 1.0 from 20 on; 10 gives 0.95. The critical factor is
  // not in it yet.
  const float volume = 0.9f + 0.1f * std::min(1.0f, damage * 0.05f);
  const HOLVA_VEC3 at = target->position;
  // The armour sounds on every strike, hit or miss; the flesh only on a hit.
  // (Their noise may run the hearers' scripts.)
  StrikeSound(armor_material.c_str(), weapon_material.c_str(), volume, at, attacker);
  // With armor class 40 and to-hit 25 the threshold is 85, and a higher roll misses.
  if (100.0f - (armor_class - to_hit) < Roll()) return 0;
  if (!held_attacker.Alive() || !held_target.Alive()) return 0;
  StrikeSound("FLESH", weapon_material.c_str(), volume, at, attacker);
  if (!held_attacker.Alive() || !held_target.Alive()) return 0;
  // A fully absorbed blow has sounded by now but neither pushes nor hurts.
  if (damage <= 0) return damage;
  if (critical) damage *= kCriticalFactor;
  if (IsPlayer(target)) {
    // Pushed back from the attacker, measured from 170 above the eye.
    HOLVA_VEC3 direction{attacker->position.x - player.pos[0], attacker->position.y - (player.pos[1] - 170.0f),
                         attacker->position.z - player.pos[2]};
    HOLVA_FastNormalize(&direction);
    // The direction points at the attacker, so the negative factor pushes away. Damage 33 adds up
    // to 3 sideways but only 1.1 vertically, on top of any push already pending.
    player_push[0] += direction.x * -damage * (1.0f / 11);
    player_push[1] += direction.y * -damage * (1.0f / 30);
    player_push[2] += direction.z * -damage * (1.0f / 11);
    ORV_DAMAGE_DamagePlayer(damage, DAMAGE_KIND_GENERIC, source);
    ORV_DAMAGE_DamageEquipment(damage);
  } else {
    HOLVA_VEC3 direction{attacker->position.x - target->position.x, attacker->position.y - target->position.y,
                         attacker->position.z - target->position.z};
    HOLVA_FastNormalize(&direction);
    // Characters take the push undivided, also added to what is pending.
    target->push_vector.x -= direction.x * damage;
    target->push_vector.y -= direction.y * damage;
    target->push_vector.z -= direction.z * damage;
    // Without a hit point, the target's position copied before the sounds stands in.
    ORV_DAMAGE_DamageNPC(target, damage, source, 0, hit_point ? hit_point : &at);
  }
  // This is the computed blow, not the life actually lost, which the damage calls may limit.
  return damage;
}
