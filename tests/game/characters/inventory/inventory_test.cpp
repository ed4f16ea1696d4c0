// The bags and containers: where items go, stacking, gold, splitting and the stealth key,
// shops, take-all, sorting, and the cell under the mouse.
#include <gtest/gtest.h>

#include <vector>

#include "app/base/interface_values.h"
#include "app/base/player_record.h"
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

TEST_F(Inventory, SalesTruncateAndPurchasesNeverCostLessThanTheirResale) {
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
      {90, 1, 100, 45, 45},   // 90 - 45 = 45 = the resale: no profit
      {90, 1, 140, 51, 51},   // 90 - 63 = 27 would sell below the resale of 51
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
