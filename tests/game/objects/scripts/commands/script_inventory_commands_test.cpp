// The commands for the player, items and inventories: items used up and eaten, INVENTORY's
// creation of items (counts, gold, full bags, the path rule, a level being restored), RUNE,
// EQUIP's posted event, and what the system values then read.
#include <gtest/gtest.h>

#include <cmath>

#include "app/base/player_record.h"
#include "game/characters/inventory/equipment.h"
#include "tests/game/characters/inventory/inventory_fixture.h"

namespace {

// Scripts run on a chest or on an item through Run, and Spawned then searches the object table for
// what they made, since the commands hand no pointer back to the test. The models are files put
// into a temporary game directory before any script runs.
class InventoryCommands : public InventoryTest {
 protected:
  void SetUp() override {
    InventoryTest::SetUp();
    body_ = ORV_INTERACTIVE_AllocIO(0);
    // The flag is global and makes the creating commands add nothing, so it is cleared before and
    // after each test.
    script_level_restoring = false;
    ItemPath("key", true);
    ItemPath("potion", true);
    // The gold coin's model lives at Jewelry\Gold_coin\Gold_coin.
    dir_.Put("Graph/Obj3D/Interactive/Items/Jewelry/Gold_coin/Gold_coin.pxo",
             dir_.Slurp("Graph/Obj3D/Interactive/Items/key/key.pxo"));
    dir_.Put("Graph/Obj3D/Interactive/Items/Jewelry/Gold_coin/Gold_coin[Icon].bmp");
    // This follows the last Put, because a directory listing kept from before would not show the
    // new files.
    platform::fs::InvalidateCache();
  }
  void TearDown() override {
    script_level_restoring = false;
    InventoryTest::TearDown();
  }
  // Runs the lines as ON CHAT of a new object of the kind (a chest by default).
  IO_RECORD* Run(const std::string& lines, u32 kind = IO_FIX, IO_RECORD* io = nullptr) {
    // The kind counts only when a new object is made; a given object keeps its own and only has
    // its script text replaced.
    if (!io) io = ChatScript(lines, kind);
    else SetText(&io->class_script, "ON CHAT {\n" + lines + "\n ACCEPT\n}\n");
    Chat(io);
    return io;
  }
  // The items of the table made by a script from that model's base name.
  std::vector<IO_RECORD*> Spawned(const char* base) {
    // The paths are upper-cased before the search, so the base name must be given in capitals. It
    // may match anywhere in the path, the folder included.
    std::vector<IO_RECORD*> out;
    for (s32 i = 1; i < interactive_table.count; ++i)
      if (IO_RECORD* io = interactive_table.io[i];
          io && io->spawned && platform::strings::UpperAscii(io->model_path).find(base) != std::string::npos)
        out.push_back(io);
    return out;
  }
  IO_RECORD* body_ = nullptr;
};

TEST_F(InventoryCommands, KillMeTakesOnePieceOfAStackAndKillsTheLast) {
  // A stack of 2 is the edge: it goes down to a single piece and must stay in its bag cell, not be
  // used up.
  for (s16 count : {3, 2}) {
    IO_RECORD* stack = Item("potion", 1, 1, count, 10);
    ASSERT_TRUE(ORV_INVENTORY_PlayerInsert(stack));
    Run("KILLME", IO_ITEM, stack);
    EXPECT_EQ(Count(stack), count - 1) << count;
    EXPECT_NE(stack->presence, IO_USED_UP) << count;
    EXPECT_EQ(InBag(stack), std::make_pair(0, 0)) << count;
    // Emptying the bags lets the next stack land in cell 0, 0 again, where the check looks for it.
    ORV_INVENTORY_ClearPlayerBags();
  }

  IO_RECORD* single = Item("apple");
  ASSERT_TRUE(ORV_INVENTORY_PlayerInsert(single));
  // The mark is set by hand so that the test can see it cleared when the last piece goes.
  single->state_flags |= IO_STATE_IN_ZONE;
  Run("KILLME", IO_ITEM, single);
  EXPECT_EQ(single->presence, IO_USED_UP);
  EXPECT_FALSE(single->state_flags & IO_STATE_IN_ZONE);
  EXPECT_EQ(InBag(single).first, -1);
  EXPECT_STREQ(single->main_event, "DEAD");
}

TEST_F(InventoryCommands, EatingFillsHungerUpTo100) {
  IO_RECORD* apple = Item("apple");
  IO_Item(apple)->food_value = 30;
  // 90 + 30 would be 120; the excess over 100 is lost.
  player.hunger = 90;
  Run("EATME", IO_ITEM, apple);
  EXPECT_FLOAT_EQ(player.hunger, 100.0f);
  EXPECT_EQ(apple->presence, IO_USED_UP);
}

TEST_F(InventoryCommands, AddMultiMakesOneGoldPileAndHoldsCountsToTheStackLimit) {
  // The three lines take different paths: 50 coins become one object with a price of 50, 70000
  // keys one stack held to 9999 (a 16-bit wrap would give 4464), and 0 potions no object at all.
  IO_RECORD* chest = Run("INVENTORY CREATE\n INVENTORY ADDMULTI jewelry\\gold_coin\\gold_coin 50\n"
                         " INVENTORY ADDMULTI key\\key 70000\n INVENTORY ADDMULTI potion\\potion 0");
  ASSERT_NE(chest->container, nullptr);
  EXPECT_EQ(chest->container->size_x, CONTAINER_DEFAULT_X);
  EXPECT_EQ(chest->container->size_y, CONTAINER_DEFAULT_Y);
  const std::vector<IO_RECORD*> gold = Spawned("GOLD_COIN");
  ASSERT_EQ(gold.size(), 1u);
  EXPECT_TRUE(gold[0]->object_flags & IO_GOLD);
  EXPECT_EQ(IO_Item(gold[0])->price, 50);
  EXPECT_EQ(InGrid(gold[0], chest->container), std::make_pair(0, 0));
  const std::vector<IO_RECORD*> keys = Spawned("KEY");
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(Count(keys[0]), 9999);  // not 70000 wrapped into 16 bits
  EXPECT_EQ(keys[0]->presence, IO_IN_INVENTORY);
  // The potion line ran after the keys, but as it made nothing the keys are still the last spawned
  // object.
  EXPECT_EQ(last_spawned_object, keys[0]);
  EXPECT_TRUE(Spawned("POTION").empty());  // a count of 0 adds nothing

  // INVENTORY CREATE again releases what scripts made and gives an empty container.
  Run("INVENTORY CREATE", IO_FIX, chest);
  EXPECT_TRUE(Spawned("KEY").empty());
  EXPECT_TRUE(Spawned("GOLD_COIN").empty());
  // The cells are checked as well as the table, since a cell left filled would point at a released
  // record.
  for (const auto& column : chest->container->cells)
    for (const BAG_CELL& cell : column) EXPECT_EQ(cell.object, nullptr);
}

TEST_F(InventoryCommands, PlayerAddWithFullBagsDropsTheItemInFront) {
  Run("INVENTORY PLAYERADD key\\key");
  ASSERT_EQ(Spawned("KEY").size(), 1u);
  IO_RECORD* key = Spawned("KEY")[0];
  EXPECT_EQ(InBag(key), std::make_pair(0, 0));
  char name[64];
  // The ident in the name is given when the key is created, so the script's text can only be put
  // together afterwards.
  ORV_INTERACTIVE_GetScriptName(key, name, sizeof name);
  IO_RECORD* probe = Run(std::string(" IF (^POSSESS_") + name + " == 1) SET #has 1\n ADDGOLD 12\n"
                         " IF (^PLAYER_GOLD == 12) SET #paid 1");
  (void)probe;
  EXPECT_EQ(Global("#has"), 1);
  EXPECT_EQ(Global("#paid"), 1);

  // Every cell of the first bag points at the key, so the potion finds no room.
  for (s32 x = 0; x < BAG_COLUMNS; ++x)
    for (s32 y = 0; y < BAG_ROWS; ++y) player_bags[0][x][y].object = key;
  // With a yaw of 0 the item lands 80 further along z and 20 is added to y: 10 + 80 = 90 and -50 +
  // 20 = -30, with x unchanged.
  player.pos[0] = 100, player.pos[1] = -50, player.pos[2] = 10, player.yaw = 0;
  Run("INVENTORY PLAYERADD potion\\potion");
  ASSERT_EQ(Spawned("POTION").size(), 1u);
  IO_RECORD* potion = Spawned("POTION")[0];
  EXPECT_EQ(potion->presence, IO_IN_SCENE);
  EXPECT_FLOAT_EQ(potion->position.x, 100.0f);
  EXPECT_FLOAT_EQ(potion->position.y, -30.0f);
  EXPECT_FLOAT_EQ(potion->position.z, 90.0f);
}

// Five steps up from Items pass Interactive, Obj3D, Graph and game and reach the folder that holds
// escaped.pxo. The file does exist there, so only the path rule can keep it from being loaded.
TEST_F(InventoryCommands, ItemWordsStayInTheGameDirectoryAndARestoreAddsNothing) {
  // A model beside the game directory, five folders above the items' folder.
  dir_.Put("escaped.pxo", dir_.Slurp("Graph/Obj3D/Interactive/Items/key/key.pxo"));
  dir_.Put("escaped[Icon].bmp");
  dir_.Put("game/Graph/Obj3D/Interactive/Items/readme.txt");
  platform::fs::SetGameDirectory((dir_.path() / "game").string());
  // The root path and the file lookup are both derived from the game directory, so they are
  // renewed together whenever it changes.
  KREPA_RootDirectory = platform::strings::UpperAscii(platform::fs::CurrentDirectoryGamePath());
  PAK_ResetLookup();
  Run("INVENTORY CREATE\n INVENTORY ADD ..\\..\\..\\..\\..\\escaped\n INVENTORY PLAYERADD ..\\..\\..\\..\\..\\escaped");
  EXPECT_TRUE(Spawned("ESCAPED").empty());
  // The directory is set back before the second half; otherwise the key's model would be missing,
  // and nothing would be added for the wrong reason.
  platform::fs::SetGameDirectory(dir_.path().string());
  KREPA_RootDirectory = platform::strings::UpperAscii(platform::fs::CurrentDirectoryGamePath());
  PAK_ResetLookup();
  script_level_restoring = true;
  IO_RECORD* chest = Run("INVENTORY CREATE\n INVENTORY ADD key\\key\n INVENTORY PLAYERADDMULTI key\\key 3\n"
                         " SET #after 1");
  EXPECT_TRUE(Spawned("KEY").empty());
  // A restore still gives the chest its container; only the items are left out.
  EXPECT_NE(chest->container, nullptr);
  EXPECT_EQ(Global("#after"), 1);  // the words were read
}

TEST_F(InventoryCommands, ReplaceMeKeepsTheBagCellsAndPutsOneOfAStackBesideIt) {
  // The sword is 1 cell wide and 3 high. The potion must take over all three cells, or some would
  // still point at the used-up sword.
  IO_RECORD* sword = Item("sword", 1, 3);
  ASSERT_TRUE(ORV_INVENTORY_PlayerInsert(sword));
  Run("REPLACEME potion\\potion", IO_ITEM, sword);
  ASSERT_EQ(Spawned("POTION").size(), 1u);
  IO_RECORD* made = Spawned("POTION")[0];
  for (s32 y = 0; y < 3; ++y) EXPECT_EQ(player_bags[0][0][y].object, made);
  EXPECT_EQ(sword->presence, IO_USED_UP);

  ORV_INVENTORY_ClearPlayerBags();
  IO_RECORD* chest = Chest();
  IO_RECORD* stack = Item("arrows", 1, 1, 5, 10);
  ASSERT_TRUE(ORV_INVENTORY_InsertInContainer(chest->container, stack, nullptr, nullptr));
  // One piece of the five is used, so the stack stays at 0, 0 with 4 and the key goes to the next
  // free column.
  Run("REPLACEME key\\key", IO_ITEM, stack);
  EXPECT_EQ(Count(stack), 4);
  ASSERT_EQ(Spawned("KEY").size(), 1u);
  EXPECT_EQ(InGrid(Spawned("KEY")[0], chest->container), std::make_pair(1, 0));
}

// Without -a or -r the command changes nothing. Names are accepted in small letters, ALL sets the
// 20 low bits, and taking MEGA away clears 0x4: 0xFFFFF becomes 0xFFFFB.
TEST_F(InventoryCommands, RunesNeedAnOption) {
  const struct {
    const char* lines;
    s32 runes;
  } cases[] = {
      {"RUNE AAM", 0},
      {"RUNE -a AAM", 0x1},
      {"RUNE -a fridd", 0x80000},
      {"RUNE -a ALL", 0xFFFFF},
      {"RUNE -a ALL\n RUNE -r MEGA", 0xFFFFB},
  };
  for (const auto& c : cases) {
    player.runes = 0;
    Run(c.lines);
    EXPECT_EQ(player.runes, c.runes) << c.lines;
  }
}

TEST_F(InventoryCommands, EquipPostsEquipInWithThePlayerAsSender) {
  IO_RECORD* ring = WithScript("ON CHAT {\n EQUIP PLAYER\n ACCEPT\n}\nON EQUIPIN {\n SET $by ^SENDER\n ACCEPT\n}\n",
                               IO_ITEM, "", ItemPath("ring").c_str());
  ring->object_type_flags = ITEM_TYPE_RING;
  // The sender starts as null so that a player left behind by EQUIP would show.
  event_sender = nullptr;
  Chat(ring);
  EXPECT_EQ(event_sender, nullptr);  // restored right after posting
  EXPECT_EQ(player.equipment[1], Slot(ring));
  EXPECT_EQ(ring->presence, IO_WORN_BY_PLAYER);
  EXPECT_EQ(GlobalText("$by"), "");  // delivered later, through the queue
  // The queued event carries its own sender: ^SENDER reads PLAYER here although the global was
  // already put back to null.
  ORV_SCRIPT_DeliverQueuedEvents();
  EXPECT_EQ(GlobalText("$by"), "PLAYER");

  // SELF names no character here: nothing happens.
  IO_RECORD* other = WithScript("ON CHAT {\n EQUIP SELF\n ACCEPT\n}\n", IO_ITEM);
  other->object_type_flags = ITEM_TYPE_RING;
  Chat(other);
  EXPECT_EQ(player.equipment[0], 0);
}

}  // namespace
