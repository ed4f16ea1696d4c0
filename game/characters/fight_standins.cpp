// The least strike and damage services of the fighting (fight_standins.h).
#include "game/characters/fight_standins.h"

#include "game/objects/io_record.h"

bool ORV_DAMAGE_DamageInSphere(const HOLVA_VEC3*, float, float, s32, u32, s32) { return false; }

void ORV_DAMAGE_DurabilityLoss(IO_RECORD* io, float amount) {
  if (io) io->durability -= amount;
}

bool ORV_DAMAGE_StrikeAtPoint(const HOLVA_VEC3*, float, float, s32) { return false; }

s32 ORV_EQUIPMENT_StrikeCheck(IO_RECORD*, IO_RECORD*, float, s32, s32) { return 0; }
