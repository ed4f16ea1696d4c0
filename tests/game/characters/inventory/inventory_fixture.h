// The script fixture with empty bags and no container open, one bag in use, the player's
// values at 0 and a game directory of the test's own where items can be made from models
// (splitting a stack makes a new item from its model).
#pragma once

#include <cstring>
#include <string>

#include "game/characters/inventory/inventory.h"
#include "game/characters/player/player_standins.h"
#include "tests/game/objects/game_dir_fixture.h"
#include "tests/game/objects/scripts/script_fixture.h"

class InventoryTest : public WithGameDir<ScriptTest> {
 protected:
  void SetUp() override {
    WithGameDir<ScriptTest>::SetUp();
    ORV_INVENTORY_ClearPlayerBags();
    inventory_state = INVENTORY_STATE{};
    inventory_screen = INVENTORY_SCREEN{};
    ORV_PLAYER_SetBagCount(1);
  }
  void TearDown() override {
    ORV_INVENTORY_ClearPlayerBags();
    inventory_state = INVENTORY_STATE{};
    WithGameDir<ScriptTest>::TearDown();
  }

  // The game path of an item model under Graph\Obj3D\Interactive\Items\<name>\<name>; with
  // `files` its model (a triangle) and icon are written, so that it can be made.
  std::string ItemPath(const std::string& name, bool files = false) {
    const std::string rel = "Graph/Obj3D/Interactive/Items/" + name + "/" + name;
    if (files) return Model(rel, true, TriangleModel());
    std::string game = rel;
    for (char& c : game)
      if (c == '/') c = '\\';
    return KREPA_RootDirectory + game + ".pxo";
  }
  // An interactive item of a footprint; items of one name stack (stack size above 1).
  IO_RECORD* Item(const std::string& name, s8 w = 1, s8 h = 1, s16 count = 1, s16 stack_size = 1) {
    static s32 ident = 1;
    IO_RECORD* io = Make(ItemPath(name).c_str(), ident++, IO_ITEM);
    io->footprint_width = w;
    io->footprint_height = h;
    io->state_flags |= IO_STATE_INTERACTIVE;
    io->full_durability = io->durability = 100;
    std::snprintf(io->name_key, sizeof io->name_key, "[%s]", name.c_str());
    ITEM_DATA* item = IO_Item(io);
    item->count = count;
    item->stack_size = stack_size;
    item->count_limit = 9999;
    return io;
  }
  IO_RECORD* Gold(s32 amount, s32 spawned = 0) {
    IO_RECORD* io = Item("gold_coin");
    io->object_flags |= IO_GOLD;
    io->spawned = spawned;
    IO_Item(io)->price = amount;
    return io;
  }
  // A chest of the object table with a container of that size, open.
  IO_RECORD* Chest(s32 w = CONTAINER_DEFAULT_X, s32 h = CONTAINER_DEFAULT_Y, bool open = true) {
    IO_RECORD* chest = Make("graph\\obj3d\\interactive\\fix_inter\\chest\\chest.teo", 1, IO_FIX);
    ORV_INVENTORY_MakeContainer(chest, w, h);
    if (open) inventory_state.open_container = inventory_state.shown_container = chest->container;
    return chest;
  }

  // Screen positions of cells at the default layout (scale 1, 640 x 480, no slides).
  static POINT ContainerCell(s32 x, s32 y) { return POINT{2 + 32 * x + 5, 13 + 32 * y + 5}; }
  static POINT BagCell(s32 x, s32 y) { return POINT{640 - 320 + 35 + 32 * x + 5, 480 - 101 + 32 * y + 5}; }

  // Where the item's top-left cell is in bag 0 ({-1, -1}: not there).
  static std::pair<s32, s32> InBag(const IO_RECORD* io, s32 bag = 0) {
    for (s32 x = 0; x < BAG_COLUMNS; ++x)
      for (s32 y = 0; y < BAG_ROWS; ++y)
        if (player_bags[bag][x][y].object == io && player_bags[bag][x][y].show) return {x, y};
    return {-1, -1};
  }
  static std::pair<s32, s32> InGrid(const IO_RECORD* io, const CONTAINER_GRID* grid) {
    for (s32 x = 0; x < CONTAINER_CELLS_MAX; ++x)
      for (s32 y = 0; y < CONTAINER_CELLS_MAX; ++y)
        if (grid->cells[x][y].object == io && grid->cells[x][y].show) return {x, y};
    return {-1, -1};
  }
  static s16 Count(const IO_RECORD* io) { return IO_Item(io)->count; }

};
