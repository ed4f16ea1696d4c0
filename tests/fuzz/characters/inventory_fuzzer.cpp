// Arbitrary inventory operations on items, bags and containers built from the input: after
// each one no item is lost (the pieces of every kind add up as before: merges, splits, sales
// and purchases only move them; an item in an inventory is in one) and none is in two places (bags, a container, an equipment
// slot, the cursor), every occupied cell lies inside its grid and belongs to a whole
// footprint with one top-left cell, and gold moves only by prices (the purse plus the gold
// objects changes only by what a purchase cost or a sale paid).
//
// The input, read in order (missing bytes read as 0): the bag count, up to 3 containers
// (size, shop flag), up to 24 items (kind, footprint, count, stack size, price, type bits),
// then operations until the input ends (operation byte, then its arguments).
#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/base/interface_values.h"
#include "app/base/player_record.h"
#include "app/base/root_directory.h"
#include "app/files/lookup.h"
#include "game/characters/inventory/equipment.h"
#include "game/characters/inventory/inventory.h"
#include "game/characters/player/player_standins.h"
#include "game/objects/lifecycle/object_creation.h"
#include "game/objects/lifecycle/object_lifecycle.h"
#include "game/objects/table/objects.h"
#include "platform/base/log.h"
#include "platform/fs/fs.h"
#include "platform/strings/strings.h"
#include "platform/window/msgbox.h"
#include "tools/authoring/authoring.h"
#include "tests/fuzz/characters/fuzz_reader.h"

namespace fs = platform::fs;

namespace {

constexpr int kKinds = 3;  // two stackable models with files, and gold
std::string model_paths[kKinds];

void Fail(const char* what) {
  std::fprintf(stderr, "inventory fuzzer: %s\n", what);
  std::abort();
}

IO_RECORD* MakeItem(int kind, s8 w, s8 h, s16 count, s16 stack, s32 price, u32 type) {
  IO_RECORD* io = ORV_INTERACTIVE_AllocIO(1);
  io->object_flags |= IO_ITEM | (kind == 2 ? IO_GOLD : 0);
  io->kind_data = new ITEM_DATA{};
  ORV_INTERACTIVE_SetModelPath(io, model_paths[kind].c_str());
  ORV_INTERACTIVE_SetFreeIdent(io);
  io->footprint_width = w, io->footprint_height = h;
  io->state_flags |= IO_STATE_INTERACTIVE;
  io->full_durability = io->durability = 100;
  io->presence = IO_IN_SCENE;
  io->object_type_flags = type;
  std::snprintf(io->name_key, sizeof io->name_key, "[kind%d]", kind);
  ITEM_DATA* item = IO_Item(io);
  item->count = count, item->stack_size = stack, item->price = price, item->count_limit = 9999;
  return io;
}

struct WORLD {
  std::vector<IO_RECORD*> owners;
  s64 wealth = 0;        // purse + gold objects' amounts
  s64 pieces[kKinds] = {};
};

bool Live(const IO_RECORD* io) { return ORV_INTERACTIVE_ValidIOAddress(io) && io->presence != IO_USED_UP; }

// The footprint of every occupied cell of a grid of w x h used cells (of cols x rows in all).
template <typename CELL_AT>
void CheckGrid(CELL_AT&& at, s32 w, s32 h, s32 cols, s32 rows, std::vector<int>* places) {
  for (s32 x = 0; x < cols; ++x)
    for (s32 y = 0; y < rows; ++y) {
      const BAG_CELL& c = at(x, y);
      if (!c.object) continue;
      if (x >= w || y >= h) Fail("a cell outside its grid holds an item");
      if (!Live(c.object)) Fail("a cell holds an object that is gone or used up");
      if (!c.show) continue;
      const s32 fw = c.object->footprint_width, fh = c.object->footprint_height;
      if (x + fw > w || y + fh > h) Fail("a footprint passes the grid's edge");
      for (s32 i = 0; i < fw; ++i)
        for (s32 j = 0; j < fh; ++j)
          if (at(x + i, y + j).object != c.object || (at(x + i, y + j).show != 0) != (i == 0 && j == 0))
            Fail("a footprint is not whole");
      ++(*places)[ORV_INTERACTIVE_GetIndex(c.object)];
    }
  // Each item has one top-left cell here at most; its other cells were checked with it.
}

void Tally(WORLD* world, s64* wealth, s64* pieces) {
  *wealth = player.gold;
  for (int k = 0; k < kKinds; ++k) pieces[k] = 0;
  for (s32 i = 1; i < interactive_table.count; ++i) {
    const IO_RECORD* io = interactive_table.io[i];
    const ITEM_DATA* item = IO_Item(io);
    if (!item || !Live(io)) continue;
    if (io->object_flags & IO_GOLD) *wealth += item->price;
    else pieces[platform::strings::EqualsNoCase(io->model_path, model_paths[1]) ? 1 : 0] += item->count;
  }
  (void)world;
}

void Check(WORLD* world, s64 paid) {
  std::vector<int> places(static_cast<size_t>(interactive_table.count), 0);
  const s32 bags = ORV_PLAYER_BagCount();
  for (s32 b = 0; b < BAG_COUNT_MAX; ++b)
    CheckGrid([b](s32 x, s32 y) -> const BAG_CELL& { return player_bags[b][x][y]; }, b < bags ? BAG_COLUMNS : 0,
              b < bags ? BAG_ROWS : 0, BAG_COLUMNS, BAG_ROWS, &places);
  for (IO_RECORD* owner : world->owners)
    if (ORV_INTERACTIVE_ValidIOAddress(owner) && owner->container) {
      const CONTAINER_GRID* g = owner->container;
      if (g->size_x < 1 || g->size_x > CONTAINER_CELLS_MAX || g->size_y < 1 || g->size_y > CONTAINER_CELLS_MAX)
        Fail("a container's size left 1..20");
      CheckGrid([g](s32 x, s32 y) -> const BAG_CELL& { return g->cells[x][y]; }, g->size_x, g->size_y,
                CONTAINER_CELLS_MAX, CONTAINER_CELLS_MAX, &places);
    }
  for (s16 slot : player.equipment)
    if (slot > 0 && slot < interactive_table.count) ++places[slot];
  if (dragged_object) {
    if (!Live(dragged_object)) Fail("the cursor holds an object that is gone");
    ++places[ORV_INTERACTIVE_GetIndex(dragged_object)];
  }
  for (int n : places)
    if (n > 1) Fail("an item is in two places");
  // An item that counts as in an inventory is in one.
  for (s32 i = 1; i < interactive_table.count; ++i)
    if (const IO_RECORD* io = interactive_table.io[i]; IO_Item(io) && Live(io) && io->presence == IO_IN_INVENTORY &&
                                                       places[static_cast<size_t>(i)] == 0)
      Fail("an item in an inventory is in none");
  s64 wealth, pieces[kKinds];
  Tally(world, &wealth, pieces);
  if (wealth != world->wealth + paid) Fail("gold moved other than by a price");
  for (int k = 0; k < kKinds; ++k)
    if (pieces[k] != world->pieces[k]) Fail("pieces of an item were lost or made");
  world->wealth = wealth;
}

POINT AnyPosition(Reader& r) {
  // Cells of the container panel, the bag panel, the backpack icon, or anywhere.
  const uint8_t where = r.Byte() % 4, a = r.Byte(), b = r.Byte();
  switch (where) {
    case 0: return POINT{2 + 32 * (a % 22) + 5 - 8, 13 + 32 * (b % 22) + 5 - 8};
    case 1: return POINT{640 - 320 + 35 + 32 * (a % 17) + 3, 480 - 101 + 32 * (b % 4) + 3 - 121 * (b / 64)};
    case 2: return POINT{5, 460};
    default: return POINT{a * 3 - 40, b * 2 - 40};
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  plog::SetSink([](plog::Level, std::string_view) {});
  platform::window::SetMessageBoxHook([](const platform::window::MessageBoxRequest&) { return platform::window::IDOK; });
  platform::window::SetMessageBoxEcho(false);
  char dir[] = "/tmp/orv-inventory-fuzz-XXXXXX";
  if (!mkdtemp(dir)) std::abort();
  fs::SetGameDirectory(dir);
  KREPA_RootDirectory = fs::CurrentDirectoryGamePath();
  PAK_ResetLookup();
  authoring::Object o;
  o.vertices = {{0, 0, 0}, {10, 0, 0}, {0, -10, 0}};
  authoring::Face f;
  f.v[0] = 0, f.v[1] = 1, f.v[2] = 2;
  o.faces.push_back(f);
  const std::vector<u8> pxo = authoring::WritePxo(o, 3011, {});
  const char* names[kKinds] = {"arrow", "potion", "Gold_coin"};
  for (int k = 0; k < kKinds; ++k) {
    const std::string folder = KREPA_RootDirectory + "Graph\\Obj3D\\Interactive\\Items\\" + names[k] + "\\";
    fs::CreateDirectories(folder);
    model_paths[k] = folder + names[k] + ".pxo";
    fs::WriteFile(model_paths[k], pxo.data(), pxo.size());
    fs::WriteFile(folder + names[k] + "[Icon].bmp", "x", 1);
  }
  fs::InvalidateCache();
  ORV_INTERACTIVE_Init(10);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader r{data, size};
  player = PLAYER_STATE{};
  ORV_INVENTORY_ClearPlayerBags();
  inventory_state = INVENTORY_STATE{};
  inventory_screen = INVENTORY_SCREEN{};
  inventory_screen.backpack_icon = RECT{0, 440, 32, 480};
  player.interface_flags = (r.Byte() & 1) ? INTERFACE_FLAG_BAG_ALL : INTERFACE_FLAG_BAG_SINGLE;
  ORV_PLAYER_SetBagCount(1 + r.Byte() % 3);
  player.full.skills[PLAYER_SKILL_INTUITION] = static_cast<float>(r.Byte() % 200);
  player.gold = r.Byte() * 4;
  IO_RECORD* body = ORV_INTERACTIVE_AllocIO(0);
  WORLD world;
  const int containers = r.Byte() % 4;
  for (int i = 0; i < containers; ++i) {
    IO_RECORD* owner = ORV_INTERACTIVE_AllocIO(1);
    owner->object_flags |= IO_FIX | ((r.Byte() & 1) ? IO_SHOP : 0);
    owner->kind_data = new FIX_DATA{};
    owner->shop_multiplier = 1.0f;
    // Sizes as a script or a save might give them, wild ones included.
    ORV_INVENTORY_MakeContainer(owner, static_cast<s8>(r.Byte()), static_cast<s8>(r.Byte()));
    world.owners.push_back(owner);
  }
  std::vector<IO_RECORD*> items;
  const int item_count = r.Byte() % 25;
  for (int i = 0; i < item_count; ++i) {
    const uint8_t k = r.Byte(), fp = r.Byte(), c = r.Byte(), s = r.Byte(), p = r.Byte(), t = r.Byte();
    const u32 types[] = {0, ITEM_TYPE_1H, ITEM_TYPE_2H, ITEM_TYPE_BOW, ITEM_TYPE_SHIELD, ITEM_TYPE_RING, ITEM_TYPE_ARMOR,
                         ITEM_TYPE_HELMET};
    items.push_back(MakeItem(k % kKinds, static_cast<s8>(1 + fp % 3), static_cast<s8>(1 + (fp / 3) % 3),
                             static_cast<s16>(k % kKinds == 2 ? 1 : 1 + c % 60), static_cast<s16>(1 + s % 60), p,
                             types[t % 8]));
  }
  Tally(&world, &world.wealth, world.pieces);
  Check(&world, 0);
  int steps = 0;
  while (r.More() && ++steps < 400) {
    const uint8_t op = r.Byte() % 12;
    IO_RECORD* item = items.empty() ? nullptr : items[r.Byte() % items.size()];
    if (item && !Live(item)) item = nullptr;
    IO_RECORD* owner = world.owners.empty() ? nullptr : world.owners[r.Byte() % world.owners.size()];
    s64 paid = 0;
    // An item the game would move is free: in no inventory, worn or held (what the callers
    // of the insertions take care of).
    const bool free_item = item && !ORV_INVENTORY_IsInPlayerBags(item) && item != dragged_object &&
                           !ORV_EQUIPMENT_IsEquipped(item) && item->presence != IO_IN_INVENTORY;
    switch (op) {
      case 0:
        if (free_item && ORV_INVENTORY_PlayerInsert(item) && Live(item)) item->presence = IO_IN_INVENTORY;
        break;
      case 1:
        if (free_item && owner && ORV_INVENTORY_InsertInContainer(owner->container, item, nullptr, nullptr) &&
            Live(item))
          item->presence = IO_IN_INVENTORY;
        break;
      case 2:
      case 3: {
        const POINT at = AnyPosition(r);
        const s64 before = player.gold;
        const CONTAINER_GRID* open = inventory_state.open_container;
        IO_RECORD* shop = open && open->owner && (open->owner->object_flags & IO_SHOP) ? open->owner : nullptr;
        s64 price = 0;
        if (op == 2) {
          if (dragged_object) break;
          IO_RECORD* under = ORV_INVENTORY_GetIOAtPos(at);
          if (under && shop && inventory_state.pick_source == 2) price = -ORV_INVENTORY_PurchasePrice(under, shop);
          ORV_INVENTORY_TakeIOUnderMouse(at);
        } else {
          if (dragged_object && shop && !(dragged_object->object_flags & IO_GOLD))
            price = ORV_INVENTORY_SaleValue(dragged_object, shop);
          ORV_INVENTORY_DropDraggedIOAt(at);
        }
        // A purchase costs its price and a sale pays its value; anything else moves no gold.
        if (player.gold != before) paid = price;
        break;
      }
      case 4: ORV_INVENTORY_SortBags(r.Byte() % 3); break;
      case 5: ORV_INVENTORY_TakeAllFromContainer(); break;
      case 6:
        if (owner) ORV_INVENTORY_OpenSecondary(owner);
        break;
      case 7:
        if (item && item != dragged_object) ORV_EQUIPMENT_Equip(body, item);
        break;
      case 8:
        if (item) ORV_EQUIPMENT_Unequip(body, item, r.Byte() & 1);
        break;
      case 9:
        if (item && item != dragged_object) {
          // Out of every inventory, back into the scene (a script's PLAYERADDFROMSCENE first
          // step, or REPLACEME's old object going).
          ORV_INVENTORY_RemoveIO(item);
          if (ORV_EQUIPMENT_IsEquipped(item)) ORV_EQUIPMENT_Unequip(body, item, true);
          item->presence = IO_IN_SCENE;
        }
        break;
      case 10:
        if (item && free_item && !items.empty() && !(item->object_flags & IO_GOLD)) {
          // REPLACEME: a placed item's cells pass to a free item of the same kind and count.
          IO_RECORD* placed = items[r.Byte() % items.size()];
          if (Live(placed) && placed != item && placed->object_flags == item->object_flags &&
              placed->model_path == std::string(item->model_path) && placed != dragged_object &&
              !ORV_EQUIPMENT_IsEquipped(placed) && IO_Item(placed)->price == IO_Item(item)->price) {
            ORV_INVENTORY_RemoveIO(item);
            ORV_INVENTORY_ReplaceIO(placed, item);
            IO_Item(item)->count = static_cast<s16>(IO_Item(item)->count + IO_Item(placed)->count);
            item->footprint_width = placed->footprint_width;
            item->footprint_height = placed->footprint_height;
            item->presence = placed->presence;
            placed->presence = IO_USED_UP;
          }
        }
        break;
      default:
        if (dragged_object && !(dragged_object->object_flags & IO_GOLD)) {
          // The player lets go: the held item falls before the player.
          IO_RECORD* held = dragged_object;
          ORV_INTERACTIVE_SetDragIO(nullptr);
          ORV_INVENTORY_PutInFrontOfPlayer(held, false);
        }
        break;
    }
    // New pieces made by splits are counted from here on.
    items.clear();
    for (s32 i = 1; i < interactive_table.count; ++i)
      if (IO_RECORD* io = interactive_table.io[i]; IO_Item(io)) items.push_back(io);
    Check(&world, paid);
  }
  dragged_object = nullptr;
  ORV_INVENTORY_ClearPlayerBags();
  inventory_state = INVENTORY_STATE{};
  for (s16& slot : player.equipment) slot = 0;
  ORV_INTERACTIVE_FreeAll();
  ORV_INTERACTIVE_ReleaseIO(body);
  return 0;
}
