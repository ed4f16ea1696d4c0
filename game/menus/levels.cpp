// Level numbers and names.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "game/menus/levels.h"

s32 ORV_LEVELS_GetLevelNumByName(const char* name) {
  if (!name) return -1;
  std::string upper(name, strnlen(name, LEVEL_NAME_MAX));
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
