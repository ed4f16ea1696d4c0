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

// A short name for each number of a level, "NONE" for the others; the areas the maps take.
TEST(Levels, ShortNamesAndAreas) {
  const struct {
    s32 number;
    const char* name;
    s32 area;
  } cases[] = {{0, "0", 0},   {7, "7", 7},    {8, "8", 0},   {9, "9", 9},   {10, "10", 10}, {12, "12", 0},
               {14, "14", 1}, {15, "15", 2},  {17, "17", 3}, {19, "19", 4}, {20, "20", 20}, {21, "21", 5},
               {22, "22", 6}, {23, "23", 7},  {24, "24", 24}, {27, "27", 27}, {28, "NONE", 28},
               {-3, "NONE", -1}, {-5, "NONE", -1}};
  for (const auto& c : cases) {
    char name[LEVEL_SHORT_NAME_SIZE];
    ORV_LEVELS_GetLevelNameByNum(c.number, name);
    EXPECT_STREQ(name, c.name) << c.number;
    EXPECT_EQ(ORV_LEVELS_GetAreaIndex(c.number), c.area) << c.number;
  }
}

}  // namespace
