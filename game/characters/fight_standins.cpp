// The least strike, damage, fire and noise services of the fighting (fight_standins.h).
#include "game/characters/fight_standins.h"

#include <algorithm>

#include "game/objects/io_record.h"

float ORV_DAMAGE_DamageNPC(IO_RECORD* io, float damage, s32, s32, const HOLVA_VEC3*) {
  NPC_DATA* npc = IO_Npc(io);
  if (!npc || damage <= 0 || npc->life <= 0) return 0;
  const float taken = std::min(damage, npc->life);
  npc->life -= taken;
  return taken;
}

s32 ORV_DAMAGE_DamageFix(IO_RECORD*, float, s32, s32) { return 0; }

bool ORV_DAMAGE_DamageInSphere(const HOLVA_VEC3*, float, float, s32, u32, s32) { return false; }

void ORV_DAMAGE_DurabilityLoss(IO_RECORD* io, float amount) {
  if (io) io->durability -= amount;
}

bool ORV_DAMAGE_StrikeAtPoint(const HOLVA_VEC3*, float, float, s32) { return false; }

s32 ORV_EQUIPMENT_StrikeCheck(IO_RECORD*, IO_RECORD*, float, s32, s32) { return 0; }

void ORV_DAMAGE_IgniteInSphere(const HOLVA_VEC3*, float, float, s32) {}

void ORV_NPC_EmitAudibleSound(const HOLVA_VEC3*, IO_RECORD*, float, float) {}

const char* ORV_NPC_MaterialFromTextureName(const char*) { return "UNKNOWN"; }
