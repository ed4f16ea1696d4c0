// Objects drawing the runes of their pending casts one after the other. Main thread only.
#pragma once

// Each frame: every object's symbol lives out its time; once the last rune of its pending cast
// is drawn, the spell is launched.
void ORV_RUNES_UpdateSymbolDraws();
