/*
 * Returns every decal slot to its default and zeroes the count.
 */
#include "game/magic/decal_pool.h"

void ORV_BOOM_ClearAll() {
  for (BOOM_SLOT& b : boom_slots) b = BOOM_SLOT{};
  boom_count = 0;
}
