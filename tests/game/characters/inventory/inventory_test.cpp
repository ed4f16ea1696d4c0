// The bags and containers: where items go, stacking, gold, splitting and the stealth key,
// shops, take-all, sorting, and the cell under the mouse.
#include <gtest/gtest.h>

#include <vector>

#include "app/base/config_values.h"
#include "app/base/interface_values.h"
#include "app/base/player_record.h"
#include "game/characters/character_hooks.h"
#include "tests/app/input/input_fixture.h"
#include "tests/game/characters/inventory/inventory_fixture.h"

namespace {

using Inventory = InventoryTest;

TEST_F(Inventory, BagsFillColumnsFirstAndContainersRowsFirst) {
  IO_RECORD* a = Item("a");
  ASSERT_TRUE(ORV_INVENTORY_PlayerInsert(a));
  EXPECT_EQ(InBag(a), std::make_pair(0, 0));
  ORV_INVENTORY_ClearPlayerBags();
  IO_RECORD* tall = Item("tall", 1, 2);
  ASSERT_TRUE(ORV_INVENTORY_PlayerInsert(tall));
  IO_RECORD* b = Item("b");
  ASSERT_TRUE(ORV_INVENTORY_PlayerInsert(b));
  EXPECT_EQ(InBag(b), std::make_pair(0, 2));

  IO_RECORD* chest = Chest();
  IO_RECORD* tall2 = Item("tall", 1, 2);
  IO_RECORD* c = Item("c");
  s32 x = 0, y = 0;
  ASSERT_TRUE(ORV_INVENTORY_InsertInContainer(chest->container, tall2, &x, &y));
  ASSERT_TRUE(ORV_INVENTORY_InsertInContainer(chest->container, c, &x, &y));
  EXPECT_EQ(std::make_pair(x, y), std::make_pair(1, 0));
  EXPECT_EQ(InGrid(c, chest->container), std::make_pair(1, 0));
}

TEST_F(Inventory, ABigItemTakesTheFirstColumnsFreeInAllRows) {
  ASSERT_TRUE(ORV_INVENTORY_PlayerInsert(Item("a")));  // (0, 0)
  IO_RECORD* b = Item("b");
  ASSERT_TRUE(ORV_INVENTORY_PlayerInsert(b));  // (0, 1)
  ORV_INVENTORY_RemoveIO(b);
  IO_RECORD* c = Item("c");
  player_bags[0][3][2].object = c;  // a stray cell in column 3
  IO_RECORD* big = Item("big", 3, 3);
  ASSERT_TRUE(ORV_INVENTORY_PlayerInsert(big));
  EXPECT_EQ(InBag(big), std::make_pair(4, 0));
  for (s32 x = 4; x < 7; ++x)
    for (s32 y = 0; y < 3; ++y) EXPECT_EQ(player_bags[0][x][y].object, big);
  EXPECT_EQ(player_bags[0][4][1].show, 0);
}

TEST_F(Inventory, StackingKeepsTheExcessForTheFirstFreeCell) {
  IO_RECORD* stack = Item("arrows", 1, 1, 48, 50);
  ASSERT_TRUE(ORV_INVENTORY_PlayerInsert(stack));
  IO_RECORD* more = Item("arrows", 1, 1, 5, 50);
  ASSERT_TRUE(ORV_INVENTORY_PlayerInsert(more));
  EXPECT_EQ(Count(stack), 50);
  EXPECT_EQ(Count(more), 3);
  EXPECT_EQ(InBag(more), std::make_pair(0, 1));

  // With no free cell the part that found room stays merged and the rest keeps its count.
  ORV_INVENTORY_ClearPlayerBags();
  IO_RECORD* s2 = Item("arrows", 1, 1, 48, 50);
  player_bags[0][0][0].object = s2;
  for (s32 x = 0; x < BAG_COLUMNS; ++x)
    for (s32 y = 0; y < BAG_ROWS; ++y)
      if (x || y) player_bags[0][x][y].object = Item("filler");
  IO_RECORD* five = Item("arrows", 1, 1, 5, 50);
  EXPECT_FALSE(ORV_INVENTORY_PlayerInsert(five));
  EXPECT_EQ(Count(s2), 50);
  EXPECT_EQ(Count(five), 3);

  // A whole merge uses the item up: a script-made one is released.
  ORV_INVENTORY_ClearPlayerBags();
  IO_RECORD* s3 = Item("bolts", 1, 1, 10, 50);
  ASSERT_TRUE(ORV_INVENTORY_PlayerInsert(s3));
  IO_RECORD* spawned = Item("bolts", 1, 1, 4, 50);
  spawned->spawned = 1;
  const s32 slot = Slot(spawned);
  ASSERT_TRUE(ORV_INVENTORY_PlayerInsert(spawned));
  EXPECT_EQ(Count(s3), 14);
  EXPECT_EQ(ORV_INTERACTIVE_Get(slot), nullptr);
}

// A full stack takes nothing more: dropped on it in the bags the item stays on the cursor;
// put back at it in a container the item finds a cell of its own.
TEST_F(Inventory, AFullStackTakesNothingInTheBagsOrAContainer) {
  IO_RECORD* full = Item("arrows", 1, 1, 50, 50);
  player_bags[0][0][0] = BAG_CELL{full, 1};
  player.interface_flags |= INTERFACE_FLAG_BAG_SINGLE;
  inventory_screen.bag_panel_shown = true;
  IO_RECORD* more = Item("arrows", 1, 1, 5, 50);
  ORV_INTERACTIVE_SetDragIO(more);
  EXPECT_FALSE(ORV_INVENTORY_DropDraggedIOAt(BagCell(0, 0)));
  EXPECT_EQ(dragged_object, more);
  EXPECT_EQ(Count(full), 50);
  EXPECT_EQ(Count(more), 5);

  IO_RECORD* chest = Chest();
  IO_RECORD* full_there = Item("bolts", 1, 1, 50, 50);
  chest->container->cells[0][0] = BAG_CELL{full_there, 1};
  IO_RECORD* bolts = Item("bolts", 1, 1, 5, 50);
  inventory_state.drop_kind = DROP_CONTAINER, inventory_state.drop_x = 0, inventory_state.drop_y = 0;
  s32 x = -1, y = -1;
  ASSERT_TRUE(ORV_INVENTORY_InsertInContainer(chest->container, bolts, &x, &y));
  EXPECT_EQ(Count(full_there), 50);
  EXPECT_EQ(std::make_pair(x, y), std::make_pair(1, 0));
  EXPECT_EQ(InGrid(bolts, chest->container), std::make_pair(1, 0));
}

// Putting an item into one bag (the sort's insertion) looks for a stack in every cell, also
// where the item's own rectangle would not fit.
TEST_F(Inventory, OneBagsStackingPassLooksAtEveryCell) {
  IO_RECORD* corner = Item("bundle", 1, 1, 10, 50);
  player_bags[0][15][2] = BAG_CELL{corner, 1};
  IO_RECORD* big = Item("bundle", 2, 2, 5, 50);
  ASSERT_TRUE(ORV_INVENTORY_InsertInBag(big, 0));
  EXPECT_EQ(Count(corner), 15);
  EXPECT_EQ(InBag(big).first, -1) << "merged whole, placed nowhere";
}

// Gold dropped over a container is a ware like any other: a shop refuses or buys it, an
// occupied cell stacks it or puts it in the container; only a free rectangle sends it to the
// purse.
TEST_F(Inventory, GoldOverAContainerGoesToThePurseOnlyFromAFreeRectangle) {
  IO_RECORD* shop = Chest();
  shop->object_flags |= IO_SHOP;
  shop->shop_multiplier = 1.0f;
  shop->shop_category = static_cast<char*>(std::malloc(8));
  std::strcpy(shop->shop_category, "weapons");
  IO_RECORD* coins = Gold(30);
  ORV_INTERACTIVE_SetDragIO(coins);
  EXPECT_FALSE(ORV_INVENTORY_DropDraggedIOAt(ContainerCell(1, 0))) << "not of the shop's category";
  EXPECT_EQ(dragged_object, coins);
  EXPECT_EQ(player.gold, 0);
  shop->shop_category[0] = 0;
  IO_RECORD* pile = Gold(60);
  shop->container->cells[2][5] = BAG_CELL{pile, 1};
  EXPECT_TRUE(ORV_INVENTORY_DropDraggedIOAt(ContainerCell(1, 0)));
  EXPECT_EQ(player.gold, 10) << "sold to the shop: a third of its worth";
  EXPECT_EQ(Count(pile), 2) << "on the shop's pile";
  EXPECT_EQ(coins->presence, IO_USED_UP);

  IO_RECORD* chest = Chest();
  IO_RECORD* apple = Item("apple");
  chest->container->cells[1][1] = BAG_CELL{apple, 1};
  IO_RECORD* more = Gold(7);
  ORV_INTERACTIVE_SetDragIO(more);
  EXPECT_TRUE(ORV_INVENTORY_DropDraggedIOAt(ContainerCell(1, 1)));
  EXPECT_EQ(InGrid(more, chest->container), std::make_pair(0, 0)) << "into the chest, beside the apple";
  EXPECT_EQ(player.gold, 10);
  IO_RECORD* last = Gold(4);
  ORV_INTERACTIVE_SetDragIO(last);
  EXPECT_TRUE(ORV_INVENTORY_DropDraggedIOAt(ContainerCell(2, 3)));
  EXPECT_EQ(player.gold, 14) << "from a free rectangle, to the purse";
  EXPECT_EQ(dragged_object, nullptr);
}

// Opening a second inventory takes the player out of combat mode (through the interface) and,
// unless the weapon readies itself, out of mouse look; closing it does neither.
TEST_F(Inventory, OpeningASecondInventoryLeavesCombatModeAndMouseLook) {
  static s32 left = 0, cleared = 0;
  struct Restore {
    CHARACTERS_HOOKS hooks = ORV_CHARACTERS_Hooks();
    CONFIG_VALUES* config = g_config;
    ~Restore() { ORV_CHARACTERS_Hooks() = hooks, g_config = config; }
  } restore;
  ORV_CHARACTERS_Hooks().leave_combat_mode = [] { ++left; };
  ORV_CHARACTERS_Hooks().clear_look_state = [] { ++cleared; };
  CONFIG_VALUES config;
  g_config = &config;
  const struct {
    const char* what;
    bool combat, auto_ready;
    s32 left, cleared;
  } cases[] = {
      {"in combat", true, false, 1, 1},
      {"not in combat", false, false, 0, 1},
      {"in combat, the weapon readying itself", true, true, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    IO_RECORD* chest = Chest(3, 11, false);
    left = cleared = 0;
    player.interface_flags = c.combat ? INTERFACE_FLAG_COMBAT : 0;
    config.auto_ready_weapon = c.auto_ready;
    ASSERT_EQ(ORV_INVENTORY_OpenSecondary(chest), 1);
    EXPECT_EQ(inventory_state.open_container, chest->container);
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(cleared, c.cleared);
    left = cleared = 0;
    ORV_INVENTORY_OpenSecondary(chest);  // the open one again: closed
    EXPECT_EQ(inventory_state.open_container, nullptr);
    EXPECT_EQ(left + cleared, 0);
  }
}

TEST_F(Inventory, GoldGoesToThePurse) {
  IO_RECORD* placed = Gold(25);
  ASSERT_TRUE(ORV_INVENTORY_PlayerInsert(placed));
  EXPECT_EQ(player.gold, 25);
  EXPECT_EQ(placed->presence, IO_USED_UP);
  EXPECT_EQ(InBag(placed).first, -1);

  IO_RECORD* coin = Gold(7, 1);
  const s32 slot = Slot(coin);
  ASSERT_TRUE(ORV_INVENTORY_PlayerInsert(coin));
  EXPECT_EQ(player.gold, 32);
  EXPECT_EQ(ORV_INTERACTIVE_Get(slot), nullptr);

  // Dropped on an empty cell of a container, or on the bags, it still ends in the purse.
  Chest();
  ORV_INTERACTIVE_SetDragIO(Gold(3));
  EXPECT_TRUE(ORV_INVENTORY_DropDraggedIOAt(ContainerCell(1, 1)));
  player.interface_flags |= INTERFACE_FLAG_BAG_SINGLE;
  ORV_INTERACTIVE_SetDragIO(Gold(4));
  EXPECT_TRUE(ORV_INVENTORY_DropDraggedIOAt(BagCell(5, 1)));
  EXPECT_EQ(player.gold, 39);
  EXPECT_EQ(dragged_object, nullptr);
}

TEST_F(Inventory, TakingFromAStackSplitsOffOnePieceUnlessStealthIsHeld) {
  IO_RECORD* chest = Chest();
  IO_RECORD* stack = Item("potion", 1, 1, 10, 20);
  ORV_INTERACTIVE_SetModelPath(stack, ItemPath("potion", true).c_str());
  ASSERT_TRUE(ORV_INVENTORY_InsertInContainer(chest->container, stack, nullptr, nullptr));
  ASSERT_TRUE(ORV_INVENTORY_TakeIOUnderMouse(ContainerCell(0, 0)));
  EXPECT_EQ(Count(stack), 9);
  ASSERT_NE(dragged_object, nullptr);
  EXPECT_NE(dragged_object, stack);
  EXPECT_EQ(Count(dragged_object), 1);
  EXPECT_EQ(dragged_object->spawned, 1);
  EXPECT_EQ(InGrid(stack, chest->container), std::make_pair(0, 0));
  EXPECT_EQ(inventory_state.drop_kind, DROP_CONTAINER);
  // Dropping the piece back on its stack merges it again.
  ASSERT_TRUE(ORV_INVENTORY_DropDraggedIOAt(ContainerCell(0, 0)));
  EXPECT_EQ(Count(stack), 10);
  EXPECT_EQ(dragged_object, nullptr);

  // Holding the stealth-mode key (left shift) takes the whole stack.
  inputtest::StartInput();
  platform::dinput::InjectKey(0x2A, true, 0);
  platform::clock::AdvanceManualTime(16);
  direct_input->Poll();
  EXPECT_TRUE(ORV_INVENTORY_TakeIOUnderMouse(ContainerCell(0, 0)));
  inputtest::StopInput();
  EXPECT_EQ(dragged_object, stack);
  EXPECT_EQ(Count(stack), 10);
  EXPECT_EQ(InGrid(stack, chest->container).first, -1);
  EXPECT_EQ(inventory_state.drop_kind, DROP_CONTAINER);
}

TEST_F(Inventory, ShopsRefuseOtherCategoriesAndSellForExactlyThePrice) {
  IO_RECORD* shop = Chest();
  shop->object_flags |= IO_SHOP;
  shop->shop_multiplier = 1.0f;
  shop->shop_category = static_cast<char*>(std::malloc(8));
  std::strcpy(shop->shop_category, "weapons");
  IO_RECORD* apple = Item("apple");
  IO_Item(apple)->price = 30;
  ORV_INTERACTIVE_SetDragIO(apple);
  EXPECT_FALSE(ORV_INVENTORY_DropDraggedIOAt(ContainerCell(0, 0)));
  EXPECT_EQ(dragged_object, apple);
  ORV_INTERACTIVE_AddGroup(apple, "Weapons");
  EXPECT_TRUE(ORV_INVENTORY_DropDraggedIOAt(ContainerCell(0, 0)));
  EXPECT_EQ(player.gold, 10);  // 30 / 3
  EXPECT_EQ(InGrid(apple, shop->container), std::make_pair(0, 0));

  // Buying it back costs its price; with exactly that in the purse nothing is left.
  player.gold = 29;
  EXPECT_FALSE(ORV_INVENTORY_TakeIOUnderMouse(ContainerCell(0, 0)));
  EXPECT_EQ(dragged_object, nullptr);
  player.gold = 30;
  EXPECT_TRUE(ORV_INVENTORY_TakeIOUnderMouse(ContainerCell(0, 0)));
  EXPECT_EQ(player.gold, 0);
  EXPECT_EQ(dragged_object, apple);
  EXPECT_EQ(InGrid(apple, shop->container).first, -1);
}

TEST_F(Inventory, SalesTruncateAndPurchasesNeverCostLessThanOne) {
  IO_RECORD* shop = Chest();
  shop->object_flags |= IO_SHOP;
  shop->shop_multiplier = 1.0f;
  const struct {
    s32 price;
    s16 count;
    float intuition;
    s32 sale, purchase;
  } cases[] = {
      {10, 1, 0, 3, 10},      // 10 / 3 truncated
      {10, 3, 0, 9, 10},      // per piece, times the count
      {11, 1, 50, 3, 8},      // 3 x 1.25 = 3.75; 11 - 2.75 = 8.25
      {2, 1, 0, 0, 2},        // worth nothing to the shop
      {1, 1, 150, 0, 1},      // 1 - 0.75 = 0.25 would cost 0: at least 1
      {90, 1, 100, 45, 45},   // 90 - 45 = 45
      {90, 1, 140, 51, 27},   // 90 - 63 = 27, below what the shop pays back
      {100, 1, 250, 74, 1},   // 100 - 125 would pay the buyer: at least 1
  };
  for (const auto& c : cases) {
    IO_RECORD* io = Item("thing");
    IO_Item(io)->price = c.price;
    IO_Item(io)->count = c.count;
    player.full.skills[PLAYER_SKILL_INTUITION] = c.intuition;
    EXPECT_EQ(ORV_INVENTORY_SaleValue(io, shop), c.sale) << c.price << " x" << c.count << " at " << c.intuition;
    IO_Item(io)->count = 1;
    EXPECT_EQ(ORV_INVENTORY_PurchasePrice(io, shop), c.purchase) << c.price << " at " << c.intuition;
  }
}

TEST_F(Inventory, SortingPutsBiggerItemsFirstAndNeverLosesOne) {
  IO_RECORD* shield = Item("shield", 2, 2);
  IO_RECORD* sword = Item("sword", 1, 3);
  ASSERT_TRUE(ORV_INVENTORY_PlayerInsert(shield));
  ASSERT_TRUE(ORV_INVENTORY_PlayerInsert(sword));
  ORV_INVENTORY_SortBags(0);
  EXPECT_EQ(InBag(sword), std::make_pair(0, 0));  // 1 x 3 x 3 = 9 before 2 x 2 x 2 = 8
  EXPECT_EQ(InBag(shield), std::make_pair(1, 0));

  // 46 of 48 cells packed so that the sorted order cannot pack them again in one bag: the
  // 2 x 1 item that no longer fits goes to the second bag; with one bag it is put down before
  // the player. Nothing is lost, and nothing is in two places.
  const struct {
    s8 w, h;
    s32 x, y;
  } packed[] = {{2, 1, 4, 2}, {2, 3, 14, 0}, {2, 3, 11, 0}, {2, 1, 2, 2}, {3, 3, 8, 0}, {1, 3, 13, 0},
                {1, 3, 0, 0}, {3, 2, 5, 0},  {1, 3, 1, 0},  {2, 1, 6, 2}, {1, 2, 3, 0}, {1, 2, 4, 0}};
  for (s32 bags : {2, 1}) {
    ORV_INVENTORY_ClearPlayerBags();
    ORV_PLAYER_SetBagCount(bags);
    std::vector<IO_RECORD*> all;
    for (const auto& p : packed) {
      IO_RECORD* io = Item("piece", p.w, p.h);
      for (s32 i = 0; i < p.w; ++i)
        for (s32 j = 0; j < p.h; ++j) player_bags[0][p.x + i][p.y + j] = BAG_CELL{io, i == 0 && j == 0 ? 1 : 0};
      io->presence = IO_IN_INVENTORY;
      all.push_back(io);
    }
    ORV_INVENTORY_SortBags(0);
    s32 in_first = 0, in_second = 0, put_down = 0;
    for (IO_RECORD* io : all) {
      const bool first = InBag(io, 0).first >= 0, second = InBag(io, 1).first >= 0;
      EXPECT_FALSE(first && second);
      in_first += first, in_second += second, put_down += !first && !second && io->presence == IO_IN_SCENE;
    }
    EXPECT_EQ(in_first, 11) << bags;
    EXPECT_EQ(in_second + put_down, 1) << bags;
    EXPECT_EQ(in_second, bags == 2 ? 1 : 0);
  }
}

TEST_F(Inventory, TakingAllPaysALevelGoldPileOnce) {
  IO_RECORD* chest = Chest();
  IO_RECORD* pile = Gold(25);  // placed by the level: not released when taken
  IO_RECORD* key = Item("key");
  ASSERT_TRUE(ORV_INVENTORY_InsertInContainer(chest->container, pile, nullptr, nullptr));
  ASSERT_TRUE(ORV_INVENTORY_InsertInContainer(chest->container, key, nullptr, nullptr));
  ORV_INVENTORY_TakeAllFromContainer();
  ORV_INVENTORY_TakeAllFromContainer();
  EXPECT_EQ(player.gold, 25);
  EXPECT_EQ(InGrid(pile, chest->container).first, -1);
  EXPECT_EQ(InBag(key), std::make_pair(0, 0));
  EXPECT_EQ(key->presence, IO_IN_INVENTORY);
}

TEST_F(Inventory, ContainerSizesAreHeldAndTheMouseNeverReadsOutsideTheGrid) {
  IO_RECORD* chest = Chest(0, 99);
  EXPECT_EQ(chest->container->size_x, 1);
  EXPECT_EQ(chest->container->size_y, CONTAINER_CELLS_MAX);
  ORV_INVENTORY_MakeContainer(chest, 3, 2);
  inventory_state.open_container = chest->container;
  // Cells outside the used size hold an item; no position finds it.
  IO_RECORD* outside = Item("outside");
  for (s32 x = 0; x < CONTAINER_CELLS_MAX; ++x)
    for (s32 y = 0; y < CONTAINER_CELLS_MAX; ++y)
      if (x >= 3 || y >= 2) chest->container->cells[x][y].object = outside;
  IO_RECORD* inside = Item("inside");
  chest->container->cells[2][1].object = inside;
  for (s32 px = -40; px < 700; px += 7)
    for (s32 py = -40; py < 700; py += 7) EXPECT_NE(ORV_INVENTORY_GetIOAtPos(POINT{px, py}), outside);
  EXPECT_EQ(ORV_INVENTORY_GetIOAtPos(ContainerCell(2, 1)), inside);
  EXPECT_EQ(inventory_state.pick_source, 2);
  // A size written past the grid is held when read.
  chest->container->size_x = 5000;
  EXPECT_EQ(ORV_INVENTORY_GetIOAtPos(POINT{2 + 32 * 25, 20}), nullptr);
  // Stealing mode hides what the player cannot steal.
  chest->container->size_x = 3;
  player.interface_flags |= INTERFACE_FLAG_STEALING;
  EXPECT_EQ(ORV_INVENTORY_GetIOAtPos(ContainerCell(2, 1)), nullptr);
  IO_Item(inside)->steal_value = 10;
  player.full.skills[PLAYER_SKILL_STEALTH] = 10;
  EXPECT_EQ(ORV_INVENTORY_GetIOAtPos(ContainerCell(2, 1)), inside);
}

TEST_F(Inventory, ReleasingAnObjectEmptiesItsCellsAndFreesItsContainer) {
  IO_RECORD* chest = Chest();
  IO_RECORD* a = Item("a");
  ASSERT_TRUE(ORV_INVENTORY_InsertInContainer(chest->container, a, nullptr, nullptr));
  IO_RECORD* b = Item("b");
  ASSERT_TRUE(ORV_INVENTORY_PlayerInsert(b));
  ORV_INTERACTIVE_ReleaseIO(b);
  EXPECT_EQ(player_bags[0][0][0].object, nullptr);
  ORV_INTERACTIVE_ReleaseIO(chest);
  EXPECT_EQ(inventory_state.open_container, nullptr);
  EXPECT_EQ(inventory_state.shown_container, nullptr);
}

}  // namespace
