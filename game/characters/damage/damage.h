// Every loss of life: damage to the player, to characters and to fixed objects, damage by
// kind and in a sphere, death with its notice to the attackers, life and mana transfers and
// pushes, the wear and breaking of items, repairs, and the flash drawn over the screen when
// the player is hurt. Strikes (strike.h), falls, lava, poison, zones, missiles and scripts all
// end here. Main thread only. Covers damage.cpp, damage_flash.cpp, damage_kinds.cpp and
// damage_wear.cpp.
#pragma once

#include "app/math/vector.h"
#include "platform/base/types.h"

struct IO_RECORD;

// Damage kind bits (the flags of DealDamage and DamageInSphere; the player's own damage
// reads 0x1 and 0x8000 for the death sound).
constexpr u32 DAMAGE_KIND_GENERIC = 0, DAMAGE_KIND_FIRE = 0x1, DAMAGE_KIND_MAGIC = 0x2, DAMAGE_KIND_COLD = 0x8,
              DAMAGE_KIND_POISON = 0x10, DAMAGE_KIND_PER_SECOND = 0x800, DAMAGE_KIND_DRAIN_LIFE = 0x1000,
              DAMAGE_KIND_DRAIN_MANA = 0x2000, DAMAGE_KIND_PUSH = 0x4000, DAMAGE_KIND_LAVA = 0x8000;

// ---- damage -----------------------------------------------------------------------------
// The life taken: min(damage, the life before); 0 when the damage is not above 0, the player
// is invulnerable or its life is 0. Reports ON OUCH (at most every 500 ms, summed), shakes the
// screen after a report, poisons from the source's weapon or the source, kills at 0 (ON DIE,
// TARGET_DEATH posted to the characters after the player) and starts or lengthens the flash.
// While the life switch (damage_life_frozen) is on the life stays but the result is the same.
float ORV_DAMAGE_DamagePlayer(float damage, u32 kinds, s32 source);
// A character's damage: the life removed (at most the life it had), 0 when nothing was
// applied (null, nowhere, invulnerable, not a character, dead, negative, or ON HIT refused).
// A spell's damage has spell set; the hit point (may be null) is where a limb may be cut.
float ORV_DAMAGE_DamageNPC(IO_RECORD* io, float damage, s32 source, s32 spell, const HOLVA_VEC3* hit_point);
// A fixed object's damage: the answer of the last event sent (ON HIT, or ON BREAK when it
// broke), 0 when it takes no hits.
s32 ORV_DAMAGE_DamageFix(IO_RECORD* io, float damage, s32 source, s32 spell);
// Kills a character (also the script command that kills): nothing when its main event is
// already "DEAD". The killer may be null.
void ORV_DAMAGE_ForceDeath(IO_RECORD* io, IO_RECORD* killer);
// Damage by kind from one object (index) to another; both must be valid.
void ORV_DAMAGE_DealDamage(s32 target, float amount, s32 source, u32 kinds, const HOLVA_VEC3* hit_point);
// Damage to everything with a mesh about the centre, by fall-off mode (0 linear in the
// distance, 2 half as steep, others flat): true when someone took more than 1 or something
// else a share above 0.2.
bool ORV_DAMAGE_DamageInSphere(const HOLVA_VEC3* centre, float damage, float radius, s32 mode, u32 kinds,
                               s32 source);

// ---- life, mana, push -------------------------------------------------------------------
void ORV_DAMAGE_HealPlayer(float amount);
void ORV_DAMAGE_HealIO(IO_RECORD* io, float amount);
void ORV_DAMAGE_AddPlayerMana(float amount);
void ORV_DAMAGE_AddIOMana(IO_RECORD* io, float amount);
float ORV_DAMAGE_DrainIOMana(IO_RECORD* io, float amount);  // what was taken
void ORV_DAMAGE_PushIO(IO_RECORD* io, s32 source, float amount);
// While on, damage and healing leave the player's life unchanged (the player's code sets it).
extern bool damage_life_frozen;

// ---- wear and repair --------------------------------------------------------------------
// Durability down by the amount; at 0 or below the object receives ON BREAK.
void ORV_DAMAGE_DurabilityLoss(IO_RECORD* io, float amount);
// Loses the amount when its durability is below a percent roll (100 and more never wears).
void ORV_DAMAGE_WearItem(IO_RECORD* io, float amount);
// The player's worn equipment from damage to the player.
void ORV_DAMAGE_DamageEquipment(float amount);
// REPAIR: durability back by skill percent of what is missing (skill 100 or more: fully); below
// 100 the maximum and an item's price wear. An object whose maximum falls to 0 breaks.
void ORV_DAMAGE_Repair(IO_RECORD* io, float skill);
// What the repairer asks to repair the item: -1 for a non-item, a maximum durability of 0
// or less, or an undamaged item; else the worn fraction of its price, times the repairer's
// price factor when that is not 0; a price between 0 and 1 becomes 1.
float ORV_DAMAGE_GetRepairPrice(const IO_RECORD* item, const IO_RECORD* repairer);

// ---- what the interface shows -----------------------------------------------------------
// The last character hit: shown, and its life / maximum life (0 dead). The interface reads
// and clears `shown`.
struct DAMAGE_LAST_TARGET {
  bool shown = false;
  float ratio = 0;
};
extern DAMAGE_LAST_TARGET damage_last_target;

// ---- the flash --------------------------------------------------------------------------
// Phase 0 off; (0, 1] rising, then held at just above 1 for hold ms, then (1, 2] fading;
// above 2 it ends. Process state: the full reset clears it.
struct DAMAGE_FLASH {
  float phase = 0;
  float previous_phase = 0;
  s32 hold = 0;  // ms
  s32 held = 0;  // ms held so far
};
extern DAMAGE_FLASH damage_flash;
// The flash's colour this frame (0xAARRGGBB: red, or green while the player's poison is
// above 1) and false when nothing is drawn; the phase is not advanced.
bool ORV_DAMAGE_FlashColour(u32* colour);
// Draws the flash over the screen (multiplying blend) and advances it by the frame time;
// the device may be null (headless): the flash still advances.
namespace platform::d3d {
class IDirect3DDevice7;
}
void ORV_DAMAGE_DrawFlash(platform::d3d::IDirect3DDevice7* device);
void ORV_DAMAGE_ResetFlash();
