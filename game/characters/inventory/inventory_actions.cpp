// What the player does with the bags and the open container: taking the item under the
// mouse (splitting stacks, buying), dropping the dragged one (stacking, selling), opening and
// closing the second inventory, taking everything, sorting a bag, and the item keys.
#include <algorithm>
#include <cstring>
#include <vector>

#include "app/base/config_values.h"
#include "app/base/interface_values.h"
#include "app/base/player_record.h"
#include "app/input/actions.h"
#include "app/input/input_object.h"
#include "app/textures/texture_entry.h"
#include "engine/objects/object.h"
#include "game/characters/character_hooks.h"
#include "game/characters/inventory/equipment.h"
#include "game/characters/inventory/inventory_internal.h"
#include "game/characters/player/player_standins.h"
#include "game/objects/lifecycle/object_creation.h"
#include "game/objects/table/objects.h"
#include "game/objects/scripts/script_events.h"
#include "platform/random/random.h"
#include "platform/strings/strings.h"
#include "app/math/vector.h"

namespace {

using namespace inv;


// Held while taking from the bags or from a container that is not a shop, it makes the whole stack
// move instead of one piece.
bool StealthHeld() { return ORV_INPUT_ActionPressed(ACTION_STEALTH_MODE); }

// Accepts a null grid and a grid without an owner, so callers can pass the open container
// unchecked.
bool IsShop(const CONTAINER_GRID* grid) { return grid && grid->owner && (grid->owner->object_flags & IO_SHOP); }

// Remembers the cell a take came from, or the cell PutBack aims at, for the next insertion to try.
// Only x and y are kept; the bag number is not part of the target.
void SetDropTarget(s16 kind, s32 x, s32 y) {
  inventory_state.drop_kind = kind;
  inventory_state.drop_x = static_cast<s16>(x);
  inventory_state.drop_y = static_cast<s16>(y);
}

// One piece split off a stack as a clone of it, not yet placed; null when it cannot be made.
IO_RECORD* ClonePiece(IO_RECORD* stack) {
  // The stack gives up its piece only once the clone exists, so a failed clone changes no count. A
  // stack of 5 becomes 4 in its cells and 1 in the returned piece.
  IO_RECORD* piece = ORV_INTERACTIVE_CloneItem(stack);
  if (!piece) return nullptr;
  ORV_INTERACTIVE_SetFreeIdent(piece);
  piece->presence = IO_NOWHERE;
  piece->spawned = 1;
  IO_Item(piece)->count = 1;
  --IO_Item(stack)->count;
  PlaySample(kSampleStandard);
  return piece;
}

// The amount is the item's price field, not its count. It is read before UseUp, which may release
// the record.
void GoldToPurse(IO_RECORD* io) {
  ORV_PLAYER_AddGold(IO_Item(io)->price);
  PlaySample(kSampleCoin);
  UseUp(io);
}

// What a take did: refused, done (a piece was split off and dragged), or go on to drag the
// whole item, whose cells are now empty.
enum class TAKE { REFUSED, DONE, WHOLE };

// Outside a shop, a stack gives one piece unless stealth is held. A shop sells one piece at a time
// whatever keys are held, and refuses when the purse is short. Cell coordinates start at 0 because
// the answer of ContainerCellAt is not looked at.
TAKE TakeFromContainer(IO_RECORD* io, const POINT& p) {
  CONTAINER_GRID* grid = inventory_state.open_container;
  s32 cx = 0, cy = 0;
  ContainerCellAt(p, &cx, &cy);
  ITEM_DATA* item = IO_Item(io);
  if (!IsShop(grid)) {
    if (item && item->count > 1 && !StealthHeld()) {
      IO_RECORD* piece = ClonePiece(io);
      if (!piece) return TAKE::REFUSED;
      Drag(piece);
      SetDropTarget(DROP_CONTAINER, cx, cy);
      IdentifyCheck(piece);
      return TAKE::DONE;
    }
  } else {
    if (!item) return TAKE::REFUSED;
    const s32 price = ORV_INVENTORY_PurchasePrice(io, grid->owner);
    // The price is for one piece, so a purse of 9 is refused at a price of 10 and a purse of 10 is
    // emptied.
    if (player.gold < price) return TAKE::REFUSED;
    if (item->count > 1) {
      // Payment comes after the split: a clone that cannot be made costs the player nothing.
      IO_RECORD* piece = ClonePiece(io);
      if (!piece) return TAKE::REFUSED;
      PlaySample(kSampleCoin);
      player.gold -= price;
      Drag(piece);
      IdentifyCheck(piece);
      return TAKE::DONE;
    }
    PlaySample(kSampleCoin);
    player.gold -= price;
  }
  // Walks the full array rather than the used size, so every cell the item covers is emptied. The
  // caller then starts the drag.
  for (auto& column : grid->cells)
    for (BAG_CELL& cell : column)
      if (cell.object == io) ClearCell(&cell);
  SetDropTarget(DROP_CONTAINER, cx, cy);
  return TAKE::WHOLE;
}

// Works like the container take without a shop, except that the split piece is a new item made
// from the stack's model path, not a clone, and therefore needs its init events.
TAKE TakeFromBags(IO_RECORD* io, const POINT& p) {
  s32 b = 0, bx = 0, by = 0;
  BagCellAt(p, &b, &bx, &by);
  ITEM_DATA* item = IO_Item(io);
  if (item && item->count > 1 && !StealthHeld()) {
    IO_RECORD* piece = ORV_INTERACTIVE_AddItem(io->model_path, 0);
    if (!piece) return TAKE::REFUSED;
    ORV_INTERACTIVE_SetFreeIdent(piece);
    piece->presence = IO_NOWHERE;
    piece->spawned = 1;
    IO_Item(piece)->count = 1;
    --item->count;
    PlaySample(kSampleStandard);
    Drag(piece);
    SetDropTarget(DROP_BAGS, bx, by);
    // The piece is fully set up and dragged before its init events run. Those may remove it, which
    // is why its address is checked before the identify check touches it.
    ORV_SCRIPT_SendInitEvents(piece);
    if (ORV_INTERACTIVE_ValidIOAddress(piece)) IdentifyCheck(piece);
    return TAKE::DONE;
  }
  const s32 bags = UsedBags();
  for (s32 bag = 0; bag < bags; ++bag)
    for (auto& column : player_bags[bag])
      for (BAG_CELL& cell : column)
        if (cell.object == io) ClearCell(&cell);
  SetDropTarget(DROP_BAGS, bx, by);
  return TAKE::WHOLE;
}

}  // namespace

namespace inv {

// Items without equipment data are passed over. With mind 20 and object knowledge 15, an identify
// value of 35 passes and 36 does not. Nothing is remembered here, so a later call sends the event
// again.
void IdentifyCheck(IO_RECORD* io) {
  const ITEM_DATA* item = IO_Item(io);
  if (!item || !item->equipment) return;
  const float known = player.full.mind + player.full.skills[PLAYER_SKILL_OBJECT_KNOWLEDGE];
  if (item->equipment->modifiers[EQUIP_IDENTIFY_VALUE].value <= known)
    ORV_SCRIPT_SendObjectEvent(io, SM_IDENTIFY, "", nullptr);
}

}  // namespace inv

// The price is divided by 3 as an integer before the count and the intuition bonus apply. Price
// 100, count 2 and intuition 20 give 2 x 33 x 1.1 = 72.6, so 72. A price below 3 gives 0, which
// DropIntoContainer refuses in a shop.
s32 ORV_INVENTORY_SaleValue(const IO_RECORD* item, const IO_RECORD* shop) {
  const ITEM_DATA* data = IO_Item(item);
  if (!data) return 0;
  const s32 price = ORV_INTERACTIVE_GetItemPrice(item, shop);
  const float value = static_cast<float>(data->count) * static_cast<float>(price / 3) * (1.0f + Intuition() * 0.005f);
  return HOLVA_TruncateToInt(value);
}

// Each point of intuition takes half a percent off: price 45 at intuition 20 gives 45 - 4.5 =
// 40.5, so 40. Something that is not an item answers 0, below the minimum that holds for items.
s32 ORV_INVENTORY_PurchasePrice(const IO_RECORD* item, const IO_RECORD* shop) {
  if (!IO_Item(item)) return 0;
  const s32 price = ORV_INTERACTIVE_GetItemPrice(item, shop);
  const float fp = static_cast<float>(price);
  // From intuition 200 on the formula gives nothing or less: a piece never costs below 1.
  return std::max(HOLVA_TruncateToInt(fp - Intuition() * fp * 0.005f), 1);
}

// The two take functions drag a split piece themselves and answer DONE. For WHOLE they have only
// emptied the cells, so the drag and the identify check are finished here.
bool ORV_INVENTORY_TakeIOUnderMouse(const POINT& p) {
  IO_RECORD* io = ORV_INVENTORY_GetIOAtPos(p);
  if (!io) return false;
  const TAKE take = inventory_state.pick_source == 2 && inventory_state.open_container ? TakeFromContainer(io, p)
                                                                                         : TakeFromBags(io, p);
  if (take != TAKE::WHOLE) return take == TAKE::DONE;
  Drag(io);
  IdentifyCheck(io);
  return true;
}

namespace {

// Needs an open container. A shop first tries to add the item to a matching stack anywhere in its
// grid; after that the cell under the mouse decides, either a free rectangle or an occupied one
// where the item merges or is inserted elsewhere.
bool DropIntoContainer(IO_RECORD* io, const POINT& p) {
  CONTAINER_GRID* grid = inventory_state.open_container;
  IO_RECORD* owner = grid->owner;
  const bool shop = IsShop(grid);
  // Worked out before anything else, because merging changes the item's count and UseUp may
  // release the item.
  const s32 sale = ORV_INVENTORY_SaleValue(io, owner);
  if (shop) {
    // A shop with a null or empty category takes items of any group. A sale value below 1 is
    // refused as well.
    if ((owner->shop_category && owner->shop_category[0] && !ORV_INTERACTIVE_IsInGroup(io, owner->shop_category)) ||
        sale < 1)
      return false;
    const s32 sx = SizeX(grid), sy = SizeY(grid);
    for (s32 y = 0; y < sy; ++y)
      for (s32 x = 0; x < sx; ++x)
        if (IO_RECORD* stack = grid->cells[x][y].object; stack && stack != io && ORV_INTERACTIVE_CanStack(stack, io)) {
          // The sum is formed in 32 bits and then capped, since the count is 16 bits wide: 32760 +
          // 20 is stored as 32767, not as a negative number. The stack size is not consulted here.
          const s32 sum = s32{IO_Item(stack)->count} + IO_Item(io)->count;
          IO_Item(stack)->count = static_cast<s16>(std::min(sum, 0x7FFF));
          stack->scale = 1.0f;
          UseUp(io);
          ORV_PLAYER_AddGold(sale);
          PlaySample(kSampleCoin);
          PlaySample(kSampleStandard);
          return true;
        }
  }
  s32 x = 0, y = 0;
  ContainerCellAt(p, &x, &y);
  const s32 w = Width(io), h = Height(io);
  // Keeps the whole footprint inside the used size, as GridRectEmpty and FillGrid require. In a
  // grid 3 wide, an item 2 wide may start at x 0 or 1.
  if (w <= 0 || h <= 0 || x > SizeX(grid) - w || y > SizeY(grid) - h) return false;
  if (!GridRectEmpty(grid, x, y, w, h)) {
    io->presence = IO_IN_INVENTORY;
    // The first occupied cell, column by column, names the only item a merge is tried with, even
    // when the rectangle touches several.
    IO_RECORD* occupant = nullptr;
    for (s32 i = x; i < x + w && !occupant; ++i)
      for (s32 j = y; j < y + h && !occupant; ++j) occupant = grid->cells[i][j].object;
    // Starts at the full count, so an item that cannot merge goes to the insertion whole. After a
    // partial merge only the rest is inserted, and 0 means nothing is left to place.
    s32 kept = IO_Item(io)->count;
    if (StackTakes(occupant, io)) kept = MergeWithExcess(occupant, io);
    if (kept > 0) {
      if (!ORV_INVENTORY_InsertInContainer(grid, io, nullptr, nullptr)) return false;
      if (shop) {
        ORV_PLAYER_AddGold(sale);
        PlaySample(kSampleCoin);
      }
    } else {
      UseUp(io);
    }
    PlaySample(kSampleStandard);
    // The insertion may already have ended the drag, as UseUp does, so it is ended only when this
    // item is still the dragged one.
    if (dragged_object == io) ORV_INTERACTIVE_SetDragIO(nullptr);
    return true;
  }
  // A free rectangle: gold goes to the purse, anything else fills it (a shop pays for it).
  if (io->object_flags & IO_GOLD) {
    GoldToPurse(io);
    return true;
  }
  FillGrid(grid, x, y, io);
  if (shop) {
    player.gold += sale;
    PlaySample(kSampleCoin);
  }
  io->presence = IO_IN_INVENTORY;
  PlaySample(kSampleStandard);
  ORV_INTERACTIVE_SetDragIO(nullptr);
  return true;
}

// Unlike a container drop, an occupied rectangle never sends the item elsewhere: it merges with
// the first occupant or the drop is refused. A 2 x 3 item fits only at y 0 and x 0 to 14.
bool DropIntoBags(IO_RECORD* io, const POINT& p) {
  s32 b = 0, x = 0, y = 0;
  if (!BagCellAt(p, &b, &x, &y)) return false;
  const s32 w = Width(io), h = Height(io);
  if (w <= 0 || h <= 0 || x > BAG_COLUMNS - w || y > BAG_ROWS - h) return false;
  if (io->object_flags & IO_GOLD) {
    GoldToPurse(io);
    return true;
  }
  if (!BagRectEmpty(b, x, y, w, h)) {
    IO_RECORD* occupant = nullptr;
    for (s32 i = x; i < x + w && !occupant; ++i)
      for (s32 j = y; j < y + h && !occupant; ++j) occupant = player_bags[b][i][j].object;
    // The occupant gets its identify check before the stacking test, even if the drop is then
    // refused.
    ORV_INVENTORY_IdentifyItem(occupant);
    if (!StackTakes(occupant, io)) return false;
    // When the stack cannot hold everything, the rest keeps its count and stays dragged, because
    // the drag ends here only through UseUp at 0.
    const s32 kept = MergeWithExcess(occupant, io);
    occupant->scale = 1.0f;
    ORV_INVENTORY_NotifyInventoryIn(io);
    if (kept == 0 && ORV_INTERACTIVE_ValidIOAddress(io)) UseUp(io);
    PlaySample(kSampleStandard);
    return true;
  }
  // The cells are filled before the notification. The item may be gone after it, so its address is
  // checked before its presence is written, while the drag test compares pointers only.
  FillBag(b, x, y, io);
  ORV_INVENTORY_NotifyInventoryIn(io);
  PlaySample(kSampleStandard);
  if (ORV_INTERACTIVE_ValidIOAddress(io)) io->presence = IO_IN_INVENTORY;
  if (dragged_object == io) ORV_INTERACTIVE_SetDragIO(nullptr);
  return true;
}

// The right and bottom edges lie outside, so the default all-zero icon rectangle contains no
// point.
bool InRect(const RECT& r, const POINT& p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace

bool ORV_INVENTORY_DropDraggedIO() {
  // Without an input object the position is the top-left corner of the screen.
  const POINT p = direct_input ? POINT{direct_input->mouse_x, direct_input->mouse_y} : POINT{};
  return ORV_INVENTORY_DropDraggedIOAt(p);
}

// Only items that are not flagged movable can be dropped here. The backpack icon is tested first,
// then the container, and the bags last; the bags need a bag view switched on and their panel
// shown, and BagCellAt rejects points outside them.
bool ORV_INVENTORY_DropDraggedIOAt(const POINT& p) {
  IO_RECORD* io = dragged_object;
  if (!io || (io->object_flags & IO_MOVABLE) || !IO_Item(io)) return false;
  if (InRect(inventory_screen.backpack_icon, p)) {
    // The insertion may use the item up, by merging it or turning it into gold, and that ends the
    // drag. The second test keeps the code from touching an item that is no longer dragged.
    if (ORV_INVENTORY_PlayerInsert(io) && dragged_object == io) {
      io->presence = IO_IN_INVENTORY;
      PlaySample(kSampleStandard);
      ORV_INTERACTIVE_SetDragIO(nullptr);
    }
    return false;
  }
  if (ORV_INVENTORY_IsMouseOverContainer(p)) return DropIntoContainer(io, p);
  if ((player.interface_flags & (INTERFACE_FLAG_BAG_SINGLE | INTERFACE_FLAG_BAG_ALL)) && inventory_screen.bag_panel_shown)
    return DropIntoBags(io, p);
  return false;
}

// An object with a container that is not yet open opens it; null, an object without one, or the
// open container's own object closes instead. Both paths answer 1, and only a refusal answers -1.
s32 ORV_INVENTORY_OpenSecondary(IO_RECORD* io) {
  INVENTORY_STATE& st = inventory_state;
  if (io && io->container && io->container != st.open_container) {
    // Uses the shown container, not the open one, because a closed container can still be on
    // screen while its panel slides away.
    if (st.shown_container && st.shown_container->owner)
      ORV_SCRIPT_SendObjectEvent(st.shown_container->owner, SM_INVENTORY2_CLOSE, "", nullptr);
    st.panel_direction = 1.0f;
    // Set before the event, so the owner's script runs with its container already open. A refusal
    // clears both pointers and turns the panel back to closing; the container shown before does
    // not return.
    st.open_container = st.shown_container = io->container;
    if (ORV_SCRIPT_SendObjectEvent(io, SM_INVENTORY2_OPEN, "", nullptr) == SCRIPT_REFUSED) {
      st.open_container = st.shown_container = nullptr;
      st.panel_direction = -1.0f;
      return -1;
    }
    if (player.interface_flags & INTERFACE_FLAG_COMBAT) ORV_CHARACTERS_Hooks().leave_combat_mode();
    if (!g_config || !g_config->auto_ready_weapon) ORV_CHARACTERS_Hooks().clear_look_state();
    if (IsShop(io->container)) ORV_INVENTORY_TidyContainer(io->container);
  } else {
    if (st.open_container && st.open_container->owner)
      ORV_SCRIPT_SendObjectEvent(st.open_container->owner, SM_INVENTORY2_CLOSE, "", nullptr);
    // The open container is read again after the close event, whose script may have changed it.
    // The shown pointer keeps it so that it can still be drawn during the slide.
    if (st.open_container) st.shown_container = st.open_container;
    st.panel_direction = -1.0f;
    st.open_container = nullptr;
  }
  // The interface's input-mode bit and the refresh of its bags wait for subsystem 7.
  if (player.interface_flags & INTERFACE_FLAG_BAG_ALL)
    PlaySample(kSampleBackpack, 0.9f + platform::random::RandUnit() * 0.2f);
  return 1;
}

namespace {

// An item with the cell it started from. The list is a copy, so callers can empty and refill the
// grid while they walk it.
struct PLACED {
  IO_RECORD* io;
  s32 x, y;
};

// The items of a grid by their top-left cells, rows first.
std::vector<PLACED> TopLeftCells(const CONTAINER_GRID* grid) {
  std::vector<PLACED> items;
  const s32 sx = SizeX(grid), sy = SizeY(grid);
  for (s32 y = 0; y < sy; ++y)
    for (s32 x = 0; x < sx; ++x)
      if (const BAG_CELL& c = grid->cells[x][y]; c.object && c.show) items.push_back({c.object, x, y});
  return items;
}

// Back into the grid with the drop target at a cell.
bool PutBack(CONTAINER_GRID* grid, IO_RECORD* io, s32 x, s32 y) {
  // The target has to be set before the insertion, which reads it to choose the cell.
  SetDropTarget(DROP_CONTAINER, x, y);
  return ORV_INVENTORY_InsertInContainer(grid, io, nullptr, nullptr);
}

}  // namespace

// Takes the items out one at a time, rows first, and reinserts each aiming at the top-left corner,
// which closes gaps. An item that does not go in that way is aimed at its old cell.
void ORV_INVENTORY_TidyContainer(CONTAINER_GRID* grid) {
  if (!grid) return;
  for (const PLACED& p : TopLeftCells(grid)) {
    if (!ORV_INTERACTIVE_ValidIOAddress(p.io)) continue;
    ORV_INVENTORY_RemoveIO(p.io);
    if (!PutBack(grid, p.io, 0, 0)) PutBack(grid, p.io, p.x, p.y);
  }
}

void ORV_INVENTORY_TakeAllFromContainer() {
  CONTAINER_GRID* grid = inventory_state.shown_container;
  if (!grid) return;
  bool moved = false;
  for (const PLACED& p : TopLeftCells(grid)) {
    if (!ORV_INTERACTIVE_ValidIOAddress(p.io)) continue;
    // Read before the insertion, after which the record may be gone.
    const bool gold = p.io->object_flags & IO_GOLD;
    // Gold stays in its cells until the purse takes it, so a failed insertion needs no putting
    // back. Other items leave first and are returned by PutBack.
    if (!gold) ORV_INVENTORY_RemoveIO(p.io);
    if (ORV_INVENTORY_PlayerInsert(p.io)) {
      moved = true;
      // An item that merged completely is released or marked used up, and must not be marked as
      // lying in the inventory again.
      if (!gold && ORV_INTERACTIVE_ValidIOAddress(p.io) && p.io->presence != IO_USED_UP) p.io->presence = IO_IN_INVENTORY;
    } else if (!gold) {
      // What stays (a part of a stack may have found room) goes back where it was.
      PutBack(grid, p.io, p.x, p.y);
    }
  }
  // A very low pitch tells the player that nothing moved.
  PlaySample(kSampleStandard, moved ? 1.0f : 0.1f);
}

void ORV_INVENTORY_SortBags(s32 bag) {
  if (bag < 0 || bag >= UsedBags()) return;
  std::vector<IO_RECORD*> items;
  for (s32 y = 0; y < BAG_ROWS; ++y)
    for (s32 x = 0; x < BAG_COLUMNS; ++x)
      if (IO_RECORD* io = player_bags[bag][x][y].object) {
        // Emptying all of the item's cells at its first one lists it once, however many cells it
        // covers. Until it is inserted again, this list is the only thing here that holds it.
        items.push_back(io);
        for (auto& column : player_bags[bag])
          for (BAG_CELL& cell : column)
            if (cell.object == io) ClearCell(&cell);
      }
  std::stable_sort(items.begin(), items.end(), [](const IO_RECORD* a, const IO_RECORD* b) {
    // Height counts twice, so tall items are placed first in a bag of 3 rows: 1 x 3 weighs 9, 2 x
    // 2 weighs 8 and 3 x 1 weighs 3. Equal weights go by name key, which brings like items
    // together.
    const s32 va = Width(a) * Height(a) * Height(a), vb = Width(b) * Height(b) * Height(b);
    if (va != vb) return va > vb;
    return std::strcmp(a->name_key, b->name_key) < 0;
  });
  // Stacks that merge on the way may leave room; what no longer fits in this bag goes to the
  // next bag with room, else it is put down before the player: nothing is lost.
  for (IO_RECORD* io : items) {
    if (ORV_INVENTORY_InsertInBag(io, bag)) continue;
    bool placed = false;
    for (s32 other = 0; other < UsedBags() && !placed; ++other)
      if (other != bag) placed = ORV_INVENTORY_InsertInBag(io, other);
    if (!placed) ORV_INVENTORY_PutInFrontOfPlayer(io, true);
  }
}

// Looks bag by bag, rows first, for an exact texture name on an item's mesh. The first match ends
// the search even when it is not interactive and gets no event. Returning right after the event
// also keeps the loops from using a mesh its script may have removed.
void ORV_INVENTORY_UseItemByTexture(const char* texture_name, s32 event) {
  if (!texture_name) return;
  const s32 bags = UsedBags();
  for (s32 b = 0; b < bags; ++b)
    for (s32 y = 0; y < BAG_ROWS; ++y)
      for (s32 x = 0; x < BAG_COLUMNS; ++x) {
        IO_RECORD* io = player_bags[b][x][y].object;
        if (!io || !io->mesh) continue;
        for (const TEXTURE_ENTRY* t : io->mesh->texturecontainer)
          if (t && std::strcmp(t->name, texture_name) == 0) {
            if (io->state_flags & IO_STATE_INTERACTIVE) ORV_SCRIPT_SendObjectEvent(io, event, "", nullptr);
            return;
          }
      }
}

IO_RECORD* ORV_INVENTORY_FindWeakestTorch() {
  IO_RECORD* best = nullptr;
  const s32 bags = UsedBags();
  for (s32 b = 0; b < bags; ++b)
    for (s32 x = 0; x < BAG_COLUMNS; ++x)
      for (s32 y = 0; y < BAG_ROWS; ++y) {
        IO_RECORD* io = player_bags[b][x][y].object;
        // The strict comparison keeps the first torch found among equally worn ones, and makes
        // repeated visits to one torch's cells harmless.
        if (io && std::strcmp(io->name_key, kTorchKey) == 0 && (!best || io->durability < best->durability)) best = io;
      }
  return best;
}

void ORV_INVENTORY_IdentifyItem(IO_RECORD* io) { IdentifyCheck(io); }

void ORV_INVENTORY_IdentifyBagItems() {
  const s32 bags = UsedBags();
  for (s32 b = 0; b < bags; ++b)
    for (s32 x = 0; x < BAG_COLUMNS; ++x)
      for (s32 y = 0; y < BAG_ROWS; ++y)
        if (IO_RECORD* io = player_bags[b][x][y].object) IdentifyCheck(io);
}

WEAPON_REQUEST pending_weapon;

// With a broken weapon of 10 and weapons of 4, 8 and 15 in the bags, the 4 is chosen; with only 12
// and 15, the 15. A weapon of exactly 10 ends the search at once.
void ORV_INVENTORY_FindBreakReplacement(IO_RECORD* item) {
  constexpr u32 kWeaponBits = ITEM_TYPE_DAGGER | ITEM_TYPE_1H | ITEM_TYPE_2H | ITEM_TYPE_BOW;
  if (!item || !(item->object_type_flags & kWeaponBits)) return;
  auto damages = [](const IO_RECORD* io) {
    const ITEM_DATA* data = IO_Item(io);
    return data && data->equipment ? data->equipment->modifiers[EQUIP_DAMAGES].value : 0.0f;
  };
  const float broken = damages(item);
  IO_RECORD *stronger = nullptr, *weaker = nullptr, *fallback = nullptr, *choice = nullptr;
  const s32 bags = UsedBags();
  for (s32 b = 0; b < bags && !choice; ++b)
    for (s32 x = 0; x < BAG_COLUMNS && !choice; ++x)
      for (s32 y = 0; y < BAG_ROWS && !choice; ++y) {
        IO_RECORD* c = player_bags[b][x][y].object;
        // The broken weapon may still lie in the bags and must not replace itself.
        if (!c || c == item || !(c->object_type_flags & kWeaponBits)) continue;
        const ITEM_DATA* data = IO_Item(c);
        // Without equipment data there is no damage value to compare, so such a weapon is kept
        // only as the last resort.
        if (!IO_Item(item) || !data || !data->equipment) {
          if (!fallback) fallback = c;
          continue;
        }
        const float d = damages(c);
        if (d == broken) choice = c;
        else if (d > broken && (!stronger || d > damages(stronger))) stronger = c;
        else if (d < broken && (!weaker || d < damages(weaker))) weaker = c;
      }
  if (!choice) choice = weaker ? weaker : stronger ? stronger : fallback;
  // An earlier request stays as it was when no replacement is found.
  if (!choice) return;
  pending_weapon.io = choice;
  pending_weapon.state = 2;
}
