// Questions about the running spells: by type on an object, anywhere, and fire protection.
#include "game/magic/spell_queries.h"

#include <algorithm>

#include "game/magic/active_spells.h"
#include "game/objects/io_record.h"

// Answers questions from the table of active spells, either through an object's own list of slots
// or by scanning the whole table. The fire protection builds on the per-object lookup and then
// applies the character's resistance.
s32 ORV_SPELLS_GetSpellOn(const IO_RECORD* io, s32 type) {
  if (!io || !io->spells) return -1;
  for (s16 i = 0; i < io->spell_count; ++i) {
    const s32 slot = io->spells[i];
    if (ORV_SPELLS_InUse(slot) && active_spells[slot].type == type) return slot;
  }
  return -1;
}

bool ORV_SPELLS_ExistAnyInstance(s32 type) {
  for (const ACTIVE_SPELL& s : active_spells)
    if (s.exist && s.type == type) return true;
  return false;
}

float ORV_SPELLS_ApplyFireProtection(const IO_RECORD* io, float amount) {
  if (!io) return amount;
  const s32 slot = ORV_SPELLS_GetSpellOn(io, SPELL_FIRE_PROTECTION);
  // The two reductions multiply: 50 at level 4 becomes 30, and a resistance of 25 then leaves
  // 22.5. From level 10 on the factor is 0.
  if (slot >= 0) amount *= std::clamp(1.0f - 0.1f * active_spells[slot].level, 0.0f, 1.0f);
  if (const NPC_DATA* npc = IO_Npc(io))
    amount -= amount * std::clamp(static_cast<float>(npc->resist_fire), 0.0f, 100.0f) * 0.01f;
  return std::max(0.0f, amount);
}
