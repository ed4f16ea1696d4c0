// Death and a new game on the sample game's Level1: the death fade opens the main menu, and
// the new quest then starts clean (the player's record, bags and keys, the working save
// folder, every object of the level back where the level file put it).
#include <gtest/gtest.h>

#include "app/base/menu_values.h"
#include "app/base/player_record.h"
#include "game/characters/character_services.h"
#include "game/characters/damage/death_fade.h"
#include "game/characters/inventory/inventory.h"
#include "game/characters/player/player.h"
#include "game/objects/table/objects.h"
#include "game/objects/scripts/script_timers.h"
#include "shell/core/level_entry.h"
#include "tests/shell/core/level1_game_fixture.h"

namespace {

using NewGameOnLevel1 = Level1Game;

TEST_F(NewGameOnLevel1, TheDeathFadeOpensTheMenuAndTheNewQuestStartsClean) {
  ASSERT_EQ(KREPA_StartNewGame(), 1);
  KREPA_FirstFrame();
  const s32 objects = interactive_table.count;
  IO_RECORD* coin = ORV_INTERACTIVE_Get(ORV_INTERACTIVE_GetIOByName("gold_coin_0001"));
  ASSERT_NE(coin, nullptr);
  const HOLVA_VEC3 coin_at = coin->initial_position;

  // A game played: a coin taken, a key found, experience, a timer running; then death.
  ASSERT_TRUE(ORV_INVENTORY_PlayerInsert(coin));
  ORV_PLAYER_AddKey("gate_key");
  player.experience = 4000;
  ASSERT_GE(ORV_TIMER_Start(coin, &coin->class_script, "glint", 0, 500, 0, false), 0);
  dir_.Put("Save/Cur0001/Gsave.sav", "the game played");
  player.life = 0;
  ORV_PLAYER_OnDeath();
  player_death_time = 7000;
  ORV_PLAYER_DrawTimedOverlay();
  EXPECT_EQ(menu_state.menu_mode, 1) << "the main menu opens at the end of the fade";
  EXPECT_EQ(player_death_time, 0);

  menu_state.menu_mode = 0;
  ASSERT_EQ(KREPA_StartNewGame(), 1);
  KREPA_FirstFrame();
  EXPECT_FALSE(player_dead);
  EXPECT_GT(player.life, 0);
  EXPECT_EQ(player.experience, 0);
  EXPECT_TRUE(ORV_PLAYER_Keyring().empty());
  for (s32 x = 0; x < BAG_COLUMNS; ++x)
    for (s32 y = 0; y < BAG_ROWS; ++y) EXPECT_EQ(player_bags[0][x][y].object, nullptr);
  EXPECT_EQ(ORV_TIMER_FindByName("glint"), -1);
  EXPECT_FALSE(stdfs::exists(dir_ / "Save/Cur0001/Gsave.sav"));
  EXPECT_EQ(interactive_table.count, objects);
  IO_RECORD* again = ORV_INTERACTIVE_Get(ORV_INTERACTIVE_GetIOByName("gold_coin_0001"));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->presence, IO_IN_SCENE) << "the coin lies where the level put it";
  EXPECT_FLOAT_EQ(again->position.x, coin_at.x);
}

}  // namespace
