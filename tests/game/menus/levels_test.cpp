// Level numbers from names: the two-digit names are searched first, anywhere in the name.
#include <gtest/gtest.h>

#include <string>

#include "game/menus/levels.h"

namespace {

TEST(LevelNumbers, TwoDigitNamesFirstThenOneDigitAnywhereInTheName) {
  struct Case {
    const char* name;
    s32 number;
  } const cases[] = {
      {"C:\\g\\Graph\\Levels\\Level10\\level10.klf", 10},
      {"graph\\levels\\level1\\", 1},
      {"Level99", 9},                                   // "LEVEL9" occurs in it
      {"...\\Level5\\Level12.klf", 12},                 // the two-digit name wins wherever it stands
      {"level27", 27},
      {"LEVEL28", 2},                                   // beyond 27: its one-digit prefix
      {"levels\\level0", 0},
      {"nothing", -1},
      {"LEVEL", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(ORV_LEVELS_GetLevelNumByName(c.name), c.number) << c.name;
  EXPECT_EQ(ORV_LEVELS_GetLevelNumByName(nullptr), -1);
  // Only the first 255 characters count.
  EXPECT_EQ(ORV_LEVELS_GetLevelNumByName((std::string(249, 'x') + "LEVEL3").c_str()), 3);
  EXPECT_EQ(ORV_LEVELS_GetLevelNumByName((std::string(250, 'x') + "LEVEL3").c_str()), -1);
}

}  // namespace
