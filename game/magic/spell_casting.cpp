// Casts by characters and scripts: the cast is remembered on the caster (its cast state) and
// launched through the spell launch.
#include "game/magic/spell_casting.h"

#include "game/magic/active_spells.h"
#include "game/magic/combat_effects.h"
#include "game/objects/objects.h"

s32 ORV_SPELLS_NpcCast(s32 caster, s32 type, s32 level, s32 target, s32 flags, s32 duration) {
  IO_RECORD* io = ORV_INTERACTIVE_Get(caster);
  if (!io || type < 0 || type >= SPELL_TYPE_COUNT) return -1;
  io->cast_state[0] = type;
  io->cast_state[1] = level;
  io->cast_state[2] = flags;
  io->cast_state[3] = duration;
  io->cast_state[4] = target;
  const s32 slot = ORV_SPELLS_Launch(type, caster, flags, level, target, duration);
  io->cast_state[0] = -1;  // drawn and launched in one go: nothing is being drawn any more
  return slot;
}

s32 ORV_SPELLS_GetInstanceForCaster(s32 type, s32 caster) {
  for (s32 i = 0; i < ACTIVE_SPELL_COUNT; ++i)
    if (active_spells[i].exist && active_spells[i].type == type && active_spells[i].caster == caster) return i;
  return -1;
}
