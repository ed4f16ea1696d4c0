/*
 * Checks the two lookups on the interactive table: finding the index of a record and telling
 * whether a record is the player in slot 0. The table is program-wide, so each test saves it,
 * swaps in small local slot arrays and puts it back at the end.
 */
#include <gtest/gtest.h>

#include "app/interactive/interactive_table.h"

TEST(InteractiveIndex, FindsPointerAndRefusesNullOrAbsent) {
  // The records are mere addresses inside a char array; the lookups compare pointers, so no real
  // record has to be built.
  char storage[3] = {};
  auto* p0 = reinterpret_cast<IO_RECORD*>(&storage[0]);
  auto* p1 = reinterpret_cast<IO_RECORD*>(&storage[1]);
  auto* absent = reinterpret_cast<IO_RECORD*>(&storage[2]);
  const INTERACTIVE_TABLE saved = interactive_table;

  interactive_table = {};
  EXPECT_EQ(ORV_INTERACTIVE_GetIndex(p0), -1);  // no table
  // The empty slot 0 matters: a search for null must give -1, not the index of the first empty
  // slot.
  IO_RECORD* slots[3] = {nullptr, p1, p0};      // slot 0 empty
  interactive_table = {3, slots};
  EXPECT_EQ(ORV_INTERACTIVE_GetIndex(nullptr), -1);
  EXPECT_EQ(ORV_INTERACTIVE_GetIndex(p1), 1);
  EXPECT_EQ(ORV_INTERACTIVE_GetIndex(p0), 2);
  EXPECT_EQ(ORV_INTERACTIVE_GetIndex(absent), -1);
  interactive_table = {2, slots};  // entries past the count do not count
  EXPECT_EQ(ORV_INTERACTIVE_GetIndex(p0), -1);

  interactive_table = saved;
}

TEST(InteractiveIndex, ThePlayerIsSlotZeroOnly) {
  // As above, distinct addresses are enough here.
  char storage[2] = {};
  auto* hero = reinterpret_cast<IO_RECORD*>(&storage[0]);
  auto* other = reinterpret_cast<IO_RECORD*>(&storage[1]);
  const INTERACTIVE_TABLE saved = interactive_table;

  interactive_table = {};
  EXPECT_FALSE(ORV_INTERACTIVE_IsPlayer(hero));  // no table
  IO_RECORD* slots[2] = {hero, other};
  interactive_table = {2, slots};
  EXPECT_TRUE(ORV_INTERACTIVE_IsPlayer(hero));
  EXPECT_FALSE(ORV_INTERACTIVE_IsPlayer(other));
  EXPECT_FALSE(ORV_INTERACTIVE_IsPlayer(nullptr));
  slots[0] = nullptr;  // no player yet: a null pointer is not it
  EXPECT_FALSE(ORV_INTERACTIVE_IsPlayer(nullptr));

  interactive_table = saved;
}
