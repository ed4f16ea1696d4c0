// Level numbers and names.
#pragma once

#include <cstddef>

#include "platform/base/types.h"

// Level numbers: 0 to 27. The number of a level from a name: the first of "LEVEL10" to
// "LEVEL27", then "LEVEL0" to "LEVEL9", found anywhere in the first 255 characters of the
// name without regard to case; -1 when none is (or for a null name).
constexpr s32 LEVEL_NUMBER_MAX = 27;
constexpr size_t LEVEL_NAME_MAX = 255;
s32 ORV_LEVELS_GetLevelNumByName(const char* name);
