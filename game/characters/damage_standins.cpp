// The least damage, life and protection services (damage_standins.h).
#include "game/characters/damage_standins.h"

#include "app/base/player_record.h"
#include "game/characters/damage.h"
#include "game/characters/npc.h"
#include "game/objects/objects.h"

// Turns damage and healing into changes of life: the player's goes through the four-argument
// overload and is measured afterwards, while a character's life is changed here and its death
// started at zero.
float ORV_DAMAGE_DamagePlayer(float damage, u32 kinds, s32 source) {
  const float before = player.life;
  ORV_DAMAGE_DamagePlayer(damage, static_cast<s32>(kinds), source, nullptr);
  return before > player.life ? before - player.life : 0.0f;
}

float ORV_DAMAGE_DamageNPC(IO_RECORD* io, float damage, s32 source, s32, const HOLVA_VEC3*) {
  NPC_DATA* npc = IO_Npc(io);
  if (!npc || io->presence != IO_IN_SCENE || (io->object_flags & IO_INVULNERABLE) || !(damage > 0) ||
      ORV_NPC_IsDead(io))
    return 0.0f;
  // Capping at the remaining life makes a killing blow land on exactly 0: 30 against 12 takes 12.
  const float taken = damage < npc->life ? damage : npc->life;
  npc->life -= taken;
  if (npc->life <= 0) ORV_DAMAGE_ForceDeath(io, ORV_INTERACTIVE_Get(source));
  return taken;
}

s32 ORV_DAMAGE_DamageFix(IO_RECORD*, float, s32, s32) { return 0; }

void ORV_DAMAGE_HealIO(IO_RECORD* io, float amount) {
  NPC_DATA* npc = IO_Npc(io);
  // A character at 0 life stays dead, since healing does not revive.
  if (!npc || npc->life <= 0 || !(amount > 0)) return;
  // Healing 10 at 95 of 100 stops at 100.
  npc->life = npc->life + amount < npc->full_life ? npc->life + amount : npc->full_life;
}

float ORV_SPELLS_ApplyFireProtection(IO_RECORD*, float amount) { return amount; }
float ORV_SPELLS_ApplyColdProtection(IO_RECORD*, float amount) { return amount; }
void ORV_PARTICLES_SpawnBloodOnMesh(IO_RECORD*, const HOLVA_VEC3*, const HOLVA_VEC3*, float, s32) {}
