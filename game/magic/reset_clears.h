// The clears of the spells, runes, flares and particle systems that the full game reset
// calls, each emptying the state that exists of them. Main thread only.
#pragma once

// Every spell ended at once (no end events), the player's rune sequence emptied, every flare
// ended, every particle system of the manager deleted, the recogniser's hidden states off.
void ORV_SPELLS_EndAll();
void ORV_RUNES_ResetSequence();
void ORV_FLARES_KillAll();
void ORV_PARTICLES_ManagerClear();
void ORV_RUNES_ClearCheats();
