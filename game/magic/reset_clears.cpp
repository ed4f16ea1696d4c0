// The clears of the spells, runes, flares and particle systems that the full game reset
// calls, each emptying the state that exists of them.
#include <cstdlib>

#include "app/base/player_record.h"
#include "game/magic/active_spells.h"
#include "game/magic/reset_clears.h"
#include "game/magic/spell_services.h"
#include "game/objects/table/io_record.h"
#include "game/objects/table/objects.h"

// Every running spell ends at once, without its end events or end work: the slots free, the
// player's list of spells acting on it empty and its speed change gone.
void ORV_SPELLS_EndAll() {
  for (ACTIVE_SPELL& s : active_spells) s = ACTIVE_SPELL{};
  if (IO_RECORD* p = ORV_INTERACTIVE_Get(0)) {
    std::free(p->spells);
    p->spells = nullptr;
    p->spell_count = 0;
    p->speed_modifier = 0;
  }
}

// The player's rune sequence: the recogniser's own sequence comes with it; the runes of the
// memorised spell are emptied.
void ORV_RUNES_ResetSequence() {
  for (s32& r : player.memorised.runes) r = 255;
}

// No flare is made yet, so none is live to end (waits for subsystem 6).
void ORV_FLARES_KillAll() {}

// The particle systems' manager holds no emitter: only the spell effects make them
// (waits for subsystem 6).
void ORV_PARTICLES_ManagerClear() {}

// The recogniser's hidden states off (its banner goes with the recogniser, which
// waits for subsystem 6).
void ORV_RUNES_ClearCheats() { rune_bonus_a = rune_bonus_b = false; }
