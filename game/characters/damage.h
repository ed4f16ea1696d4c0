// Damage and durability of objects. Main thread only.
#pragma once

#include "platform/base/types.h"

struct IO_RECORD;

// What the repairer asks to repair the item: -1 for a non-item, a maximum durability of 0
// or less, or an undamaged item; else the worn fraction of its price, times the repairer's
// price factor when that is not 0; a price between 0 and 1 becomes 1.
float ORV_DAMAGE_GetRepairPrice(const IO_RECORD* item, const IO_RECORD* repairer);

struct HOLVA_VEC3;
// Damage types of the player's damage.
constexpr s32 DAMAGE_TYPE_GENERIC = 0, DAMAGE_TYPE_FIRE = 1, DAMAGE_TYPE_POISON = 16;
// Damage dealt to the player: life falls by the amount unless the player is invulnerable;
// at 0 or below the player dies (ORV_PLAYER_OnDeath). The source is an object index (-1
// none); position may be null. Until the combat code lands this is all it does.
void ORV_DAMAGE_DamagePlayer(float amount, s32 type, s32 source, const HOLVA_VEC3* position);
// The equipment's wear from damage to the player; nothing wears yet.
void ORV_DAMAGE_DamageEquipment(float amount);
// Death (the least of it until combat lands): nothing for an object whose main event is
// already "DEAD"; with the killer as sender it stops being dragged, its open container
// closes, it receives ON DIE, and (when its script kept it) its main event becomes "DEAD" and
// a character's life 0.
void ORV_DAMAGE_ForceDeath(IO_RECORD* io, IO_RECORD* killer);
// REPAIR: durability back by skill percent of what is missing; skill 100 or more repairs
// fully. The maximum wears by 1 (and the price by price / maximum) at each repair below 100.
void ORV_DAMAGE_Repair(IO_RECORD* io, float skill);
