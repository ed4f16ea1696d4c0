// Level numbers and names.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "game/menus/levels.h"

// Converts between level numbers and names and maps levels to the areas they share. The search
// works on a bounded upper-case copy, so "graph/Level12/x" gives 12.
s32 ORV_LEVELS_GetLevelNumByName(const char* name) {
  if (!name) return -1;
  std::string upper(name, strnlen(name, LEVEL_NAME_MAX));
  // Going through unsigned char matters: toupper is undefined for the negative values a plain char
  // can hold.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The two-digit names first: "LEVEL1" also occurs inside "LEVEL10".
  char key[16];
  for (s32 n = 10; n <= LEVEL_NUMBER_MAX; ++n) {
    std::snprintf(key, sizeof key, "LEVEL%d", n);
    if (upper.find(key) != std::string::npos) return n;
  }
  for (s32 n = 0; n <= 9; ++n) {
    std::snprintf(key, sizeof key, "LEVEL%d", n);
    if (upper.find(key) != std::string::npos) return n;
  }
  return -1;
}

// The longest result, "NONE", takes 5 bytes with its terminator. A null out is not checked for.
void ORV_LEVELS_GetLevelNameByNum(s32 number, char* out) {
  if (number >= 0 && number <= LEVEL_NUMBER_MAX) std::snprintf(out, LEVEL_SHORT_NAME_SIZE, "%d", number);
  else std::snprintf(out, LEVEL_SHORT_NAME_SIZE, "NONE");
}

// Only the listed levels are regrouped; others, such as 9 or 20, are their own area. Levels 0, 8,
// 11 and 12 therefore all give 0.
s32 ORV_LEVELS_GetAreaIndex(s32 number) {
  switch (number) {
    case 8: case 11: case 12: return 0;
    case 13: case 14: return 1;
    case 15: return 2;
    case 16: case 17: return 3;
    case 18: case 19: return 4;
    case 21: return 5;
    case 22: return 6;
    case 23: return 7;
    default: return number < 0 ? -1 : number;
  }
}
