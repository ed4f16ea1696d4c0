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
// The level's short name, as paths take it ("Level%s"): the decimal number for 0 to 27,
// "NONE" for any other; `out` holds at least LEVEL_SHORT_NAME_SIZE characters.
constexpr size_t LEVEL_SHORT_NAME_SIZE = 6;
void ORV_LEVELS_GetLevelNameByNum(s32 number, char* out);
// The area of the level, which selects its map: levels of one area share it; -1 below 0.
s32 ORV_LEVELS_GetAreaIndex(s32 number);
