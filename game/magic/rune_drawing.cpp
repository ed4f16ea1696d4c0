// Objects drawing the runes of their pending casts one after the other, each rune a symbol in
// the air for its time, and the spell launched once the last is drawn. The flares that show
// a symbol's strokes are not made yet (waits for subsystem 6): a symbol only lives out its
// time here.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "app/base/game_clock.h"
#include "app/interactive/interactive_flags.h"
#include "app/interactive/interactive_table.h"
#include "app/math/vector.h"
#include "game/characters/npc/npc_layers.h"
#include "game/magic/rune_drawing.h"
#include "game/magic/rune_symbols.h"
#include "game/magic/spell_casting.h"
#include "game/magic/spell_requests.h"
#include "game/objects/table/io_record.h"

namespace {

constexpr float kRuneBaseMs = 1000.0f, kRuneMsPerLevel = 60.0f;
constexpr float kSlowestSpeed = 0.01f;

// A character's casting animation lets the cast go on: a finished "CAST_START" moves on to
// "CAST_CYCLE"; "CAST_START" still playing waits; any other animation drops the cast.
bool Ready(IO_RECORD* io) {
  if ((io->cast_state[2] & SPELL_FLAG_NO_DRAW) || !ORV_SPELLS_CastsAsCharacter(io)) return true;
  const s32 start = ORV_SPELLS_CastAnimation(SPELL_CAST_START), cycle = ORV_SPELLS_CastAnimation(SPELL_CAST_CYCLE);
  if (NPC_Plays(io, 1, start) && NPC_Ended(io, 1)) {
    NPC_Switch(io, 1, cycle, false, NPC_MISSING_EMPTIES_LAYER);
    return true;
  }
  if (NPC_Plays(io, 1, cycle)) return true;
  if (!NPC_Plays(io, 1, start)) io->cast_state[0] = -1;  // interrupted
  return false;
}

void AdvanceCast(IO_RECORD* io) {
  if (!Ready(io)) return;
  u8* runes = io->cast_runes;
  if (runes[0] == 255) {
    const bool animated = !(io->cast_state[2] & SPELL_FLAG_NO_DRAW) && ORV_SPELLS_CastsAsCharacter(io);
    ORV_SPELLS_LaunchPending(io);
    if (animated) NPC_Switch(io, 1, ORV_SPELLS_CastAnimation(SPELL_CAST), false, NPC_MISSING_EMPTIES_LAYER);
    return;
  }
  const s32 rune = runes[0];
  std::memmove(runes, runes + 1, 3);
  runes[3] = 255;
  const float speed = std::max(io->speed_factor + io->speed_modifier, kSlowestSpeed);
  ORV_RUNES_RequestSymbolDrawById(io, rune, speed * (kRuneBaseMs - kRuneMsPerLevel * static_cast<float>(io->cast_state[1])));
  io->state_flags &= static_cast<u16>(~IO_STATE_INVISIBLE);
}

// A symbol lives out its time, then is freed (the next rune is taken the frame after).
void DrawSymbol(IO_RECORD* io, s32 now) {
  SYMBOL_DRAW* s = io->symbol_draw;
  const s32 elapsed = now - s->start_time;
  if (elapsed > s->duration || s->gesture[0] == '\0') {
    std::free(io->symbol_draw);
    io->symbol_draw = nullptr;
    return;
  }
  s->elapsed = static_cast<s16>(elapsed);
}

}  // namespace

void ORV_RUNES_UpdateSymbolDraws() {
  const s32 now = static_cast<s32>(ORV_TIME_GetUInt());
  for (s32 i = 0; i < interactive_table.count; ++i) {
    IO_RECORD* io = interactive_table.io[i];
    if (!io) continue;
    if (io->cast_state[0] >= 0 && !io->symbol_draw) AdvanceCast(io);
    if (io->symbol_draw) DrawSymbol(io, now);
  }
}
