// An object's cast request (launched at once for now) and the magic switch.
#include "game/magic/spell_requests.h"

#include "game/magic/active_spells.h"
#include "game/magic/combat_effects.h"
#include "game/objects/io_record.h"
#include "game/objects/objects.h"

bool script_magic_on = true;

void ORV_SPELLS_NpcCast(IO_RECORD* io, s32 type, s32 level, s32 duration, s32 flags, s32 target) {
  if (!io || io->cast_state[0] >= 0 || type < 0 || type >= SPELL_TYPE_COUNT) return;
  const NPC_DATA* npc = IO_Npc(io);
  if (!(flags & SPELL_FLAG_FREE) && npc && npc->mana <= 0) return;
  char name[32];
  if (!ORV_SPELLS_GetName(name, type)) return;
  io->state_flags &= static_cast<u16>(~IO_STATE_INVISIBLE);
  ORV_SPELLS_Launch(type, ORV_INTERACTIVE_GetIndex(io), flags, level, target, duration);
  io->cast_state[0] = -1;
}
