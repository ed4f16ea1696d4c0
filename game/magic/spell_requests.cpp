// An object's cast request and the scripts' magic switch.
#include "game/magic/spell_requests.h"

#include "app/spells/spell_table.h"
#include "game/characters/npc/npc_layers.h"
#include "game/magic/combat_effects.h"
#include "game/magic/spell_casting.h"
#include "game/objects/table/io_record.h"
#include "game/objects/table/objects.h"
#include "game/objects/scripts/script_run.h"

// Takes an object's cast request, records it in cast_state and either launches it at once or
// leaves it pending. A type of 0 or more in cast_state[0] means a cast is pending and blocks
// further requests until the launch sets it back to -1.
bool script_magic_on = true;

bool ORV_SPELLS_CastsAsCharacter(const IO_RECORD* io) { return IO_Npc(io) && ORV_INTERACTIVE_GetIndex(io) != 0; }

s32 ORV_SPELLS_CastAnimation(SPELL_CAST_ANIM which) {
  // Looked up once, on the first call. The order must match SPELL_CAST_ANIM, whose value is the
  // index.
  static const s32 kNumbers[] = {ORV_SCRIPT_GetAnimNumber("CAST_START"), ORV_SCRIPT_GetAnimNumber("CAST_CYCLE"),
                                 ORV_SCRIPT_GetAnimNumber("CAST")};
  return kNumbers[which];
}

void ORV_SPELLS_LaunchPending(IO_RECORD* io) {
  s32* c = io->cast_state;
  io->state_flags &= static_cast<u16>(~IO_STATE_INVISIBLE);
  // Launch takes its arguments in another order than cast_state holds them (type, level, flags,
  // duration, target), so the indices are deliberately out of sequence.
  ORV_SPELLS_Launch(c[0], ORV_INTERACTIVE_GetIndex(io), c[2], c[1], c[4], c[3]);
  c[0] = -1;
}

void ORV_SPELLS_NpcCast(IO_RECORD* io, s32 type, s32 level, s32 duration, s32 flags, s32 target) {
  if (!io || io->cast_state[0] >= 0) return;
  const bool character = ORV_SPELLS_CastsAsCharacter(io);
  if (!(flags & SPELL_FLAG_FREE) && character && IO_Npc(io)->mana <= 0) return;
  if (type < 0 || type >= SPELL_DESCRIPTOR_COUNT) return;
  // 255 marks an empty place, so no rune of an earlier, longer spell survives when this one fills
  // fewer than four.
  for (u8& r : io->cast_runes) r = 255;
  if (!(flags & SPELL_FLAG_NO_DRAW) && character) {
    NPC_Switch(io, 1, ORV_SPELLS_CastAnimation(SPELL_CAST_START), false, NPC_MISSING_EMPTIES_LAYER);
    const s8* runes = spell_descriptors[type].runes;
    for (s32 i = 0; i < 4 && runes[i] >= 0 && runes[i] < RUNE_COUNT; ++i) io->cast_runes[i] = static_cast<u8>(runes[i]);
  }
  s32* c = io->cast_state;
  c[0] = type, c[1] = level, c[2] = flags, c[3] = duration, c[4] = target;
  io->state_flags &= static_cast<u16>(~IO_STATE_INVISIBLE);
  // All five fields must be set before this point, because LaunchPending reads the cast from
  // cast_state and not from the arguments.
  if (((flags & SPELL_FLAG_NO_DRAW) && (flags & SPELL_FLAG_AT_ONCE)) || (flags & SPELL_FLAG_PRECAST))
    ORV_SPELLS_LaunchPending(io);
  c[2] &= ~SPELL_FLAG_AT_ONCE;  // handled
}
