// The strike check's resolved list.
#include "game/characters/strike.h"

// Stores the resolved list and searches it from the front, never reading beyond the array whatever
// the count.
s16 strike_resolved[STRIKE_RESOLVED_SIZE] = {};
s32 strike_resolved_count = 0;

bool ORV_STRIKE_IsResolved(s32 index) {
  for (s32 i = 0; i < strike_resolved_count && i < STRIKE_RESOLVED_SIZE; ++i)
    if (strike_resolved[i] == index) return true;
  return false;
}
