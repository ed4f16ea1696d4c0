// The strike check's list of the objects it has already resolved in the current call: room
// for 20 table indices, the count never above 19. The strike check empties and fills it; the
// sphere collection (collision.h) leaves the objects in it out. Main thread only.
#pragma once

#include "platform/base/types.h"

constexpr s32 STRIKE_RESOLVED_SIZE = 20;
constexpr s32 STRIKE_RESOLVED_LIMIT = 19;
extern s16 strike_resolved[STRIKE_RESOLVED_SIZE];
extern s32 strike_resolved_count;

// The index is among the first strike_resolved_count entries.
bool ORV_STRIKE_IsResolved(s32 index);
