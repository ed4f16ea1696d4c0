// The bags and containers as storage: making and freeing grids, putting items in (stacking,
// gold to the purse, the first free rectangle), taking them out everywhere, and where a
// carried object is.
#include "game/characters/inventory/inventory.h"

#include <cmath>
#include <vector>

#include "app/base/player_record.h"
#include "app/sound/sound_layer.h"
#include "engine/objects/object.h"
#include "engine/physics/physics.h"
#include "game/characters/damage/fire.h"
#include "game/characters/inventory/inventory_internal.h"
#include "game/characters/physics/falling_physics.h"
#include "game/characters/player/player.h"
#include "game/characters/player/player_standins.h"
#include "game/objects/lifecycle/object_free.h"
#include "game/objects/lifecycle/object_lifecycle.h"
#include "game/objects/table/objects.h"
#include "game/objects/scripts/script_events.h"

// Stores items as object pointers in grid cells: the player's bags are one fixed array, while each
// container has a heap grid reached from its owner and listed in inv::containers. Inserting for
// the player or into a container tries the drop target in inventory_state first, then a stack,
// then the first free rectangle. A fully merged item goes through UseUp, which may release it, so
// callers must not touch it after a true result. Taking out works by address:
// ORV_INVENTORY_RemoveIO clears the matching cells everywhere, and dragging and using up rely on
// it.
BAG_CELL player_bags[BAG_COUNT_MAX][BAG_COLUMNS][BAG_ROWS];
s16 shown_bag = 0;
INVENTORY_STATE inventory_state;
std::vector<CONTAINER_GRID*> inv::containers;

namespace inv {

// The player's bag count held to 0..BAG_COUNT_MAX, so that loops up to it stay inside player_bags.
s32 UsedBags() {
  const s32 n = ORV_PLAYER_BagCount();
  return n < 0 ? 0 : n > BAG_COUNT_MAX ? BAG_COUNT_MAX : n;
}

// The size is held again on reading, not just when the grid is made, so a size_x changed since
// then cannot lead a loop past the cells array.
s32 SizeX(const CONTAINER_GRID* grid) { return ORV_INVENTORY_HoldContainerSize(grid->size_x); }
s32 SizeY(const CONTAINER_GRID* grid) { return ORV_INVENTORY_HoldContainerSize(grid->size_y); }

// Does no bounds check: the caller must make sure that x + w and y + h stay within the bag.
bool BagRectEmpty(s32 bag, s32 x, s32 y, s32 w, s32 h) {
  for (s32 i = x; i < x + w; ++i)
    for (s32 j = y; j < y + h; ++j)
      if (player_bags[bag][i][j].object) return false;
  return true;
}

bool GridRectEmpty(const CONTAINER_GRID* grid, s32 x, s32 y, s32 w, s32 h) {
  for (s32 i = x; i < x + w; ++i)
    for (s32 j = y; j < y + h; ++j)
      if (grid->cells[i][j].object) return false;
  return true;
}

namespace {
// Every cell of the item's rectangle points to it, but only the top left one has show set. A 2 x 3
// item at (1, 0) takes the six cells (1, 0) to (2, 2) and shows at (1, 0).
template <typename CELL_AT>
void Fill(CELL_AT&& at, s32 x, s32 y, IO_RECORD* io) {
  for (s32 i = x; i < x + Width(io); ++i)
    for (s32 j = y; j < y + Height(io); ++j) {
      BAG_CELL& cell = at(i, j);
      cell.object = io;
      cell.show = 0;
    }
  at(x, y).show = 1;
}
}  // namespace

void FillBag(s32 bag, s32 x, s32 y, IO_RECORD* io) {
  Fill([bag](s32 i, s32 j) -> BAG_CELL& { return player_bags[bag][i][j]; }, x, y, io);
}
void FillGrid(CONTAINER_GRID* grid, s32 x, s32 y, IO_RECORD* io) {
  Fill([grid](s32 i, s32 j) -> BAG_CELL& { return grid->cells[i][j]; }, x, y, io);
}

void ClearCell(BAG_CELL* cell) {
  cell->object = nullptr;
  cell->show = 1;
}

// A stack size of 1 means the item does not stack, and a full stack takes nothing. An item is
// never merged into itself, which would count it twice.
bool StackTakes(const IO_RECORD* stack, const IO_RECORD* io) {
  const ITEM_DATA* s = IO_Item(stack);
  return s && stack != io && s->stack_size > 1 && s->count < s->stack_size && ORV_INTERACTIVE_CanStack(stack, io);
}

// Both objects must have item data. With a stack size of 10, a stack of 7 and an item of 5, the
// sum is 12: the stack becomes 10 and the item keeps 2, which is returned. A result of 0 tells the
// caller to use the item up.
s32 MergeWithExcess(IO_RECORD* stack, IO_RECORD* io) {
  ITEM_DATA* s = IO_Item(stack);
  ITEM_DATA* d = IO_Item(io);
  const s32 sum = s32{s->count} + d->count;
  if (sum > s->stack_size) {
    d->count = static_cast<s16>(sum - s->stack_size);
    s->count = s->stack_size;
  } else {
    s->count = static_cast<s16>(sum);
    d->count = 0;
  }
  return d->count;
}

void UseUp(IO_RECORD* io) {
  // The drag is ended first, while the object still exists, so that dragged_object does not go on
  // pointing to a released one.
  if (dragged_object == io) ORV_INTERACTIVE_SetDragIO(nullptr);
  if (io->spawned) {
    ORV_INTERACTIVE_ReleaseIO(io);  // which empties its cells
    return;
  }
  // Whatever is used up leaves its cells, so that nothing (a level's gold pile above all) is
  // found, taken or paid for again.
  ORV_INVENTORY_RemoveIO(io);
  // An object that was not spawned stays in the object table and is only marked as used up; its
  // pointer remains valid, unlike that of a spawned one.
  io->presence = IO_USED_UP;
  if (io->object_flags & IO_GOLD) io->state_flags &= static_cast<u16>(~IO_STATE_IN_ZONE);
}

void Drag(IO_RECORD* io) {
  // Taken out of its cells before it is dragged, so that the object is not in a grid and on the
  // cursor at once.
  ORV_INVENTORY_RemoveIO(io);
  ORV_INTERACTIVE_SetDragIO(io);
}

float Intuition() { return player.full.skills[PLAYER_SKILL_INTUITION]; }

void PlaySample(const char* name, float pitch) { ORV_SOUND_PlayFileNow(name, nullptr, pitch, 1); }

}  // namespace inv

using namespace inv;

// ---- containers -------------------------------------------------------------------------

s32 ORV_INVENTORY_HoldContainerSize(s32 size) {
  return size < 1 ? 1 : size > CONTAINER_CELLS_MAX ? CONTAINER_CELLS_MAX : size;
}

CONTAINER_GRID* ORV_INVENTORY_MakeContainer(IO_RECORD* owner, s32 size_x, s32 size_y) {
  if (!owner) return nullptr;
  // An owner has one grid at most: an earlier one is freed here, since overwriting the pointer
  // would leak it and leave it in the containers list.
  ORV_INVENTORY_FreeContainer(owner);
  auto* grid = new CONTAINER_GRID{};
  grid->owner = owner;
  grid->size_x = ORV_INVENTORY_HoldContainerSize(size_x);
  grid->size_y = ORV_INVENTORY_HoldContainerSize(size_y);
  owner->container = grid;
  containers.push_back(grid);
  return grid;
}

void ORV_INVENTORY_FreeContainer(IO_RECORD* owner) {
  if (!owner || !owner->container) return;
  CONTAINER_GRID* grid = owner->container;
  // The open and shown pointers and the list entry go before the grid is deleted, or they would
  // dangle. The objects in its cells are not released.
  if (inventory_state.open_container == grid) inventory_state.open_container = nullptr;
  if (inventory_state.shown_container == grid) inventory_state.shown_container = nullptr;
  owner->container = nullptr;
  std::erase(containers, grid);
  delete grid;
}

// ---- insertion --------------------------------------------------------------------------

void ORV_INVENTORY_ClearPlayerBags() {
  // Clears all BAG_COUNT_MAX bags, also those the player does not have. The objects themselves are
  // left alone.
  for (auto& bag : player_bags)
    for (auto& column : bag)
      for (BAG_CELL& cell : column) ClearCell(&cell);
  shown_bag = 0;
}

namespace {

// The free-rectangle pass of the bags, over bags [first, last): the first empty w x h
// rectangle, columns first, takes the item.
bool BagFreePass(IO_RECORD* io, s32 first, s32 last, bool notify) {
  const s32 w = Width(io), h = Height(io);
  // An item larger than a bag has no place. A zero width must not reach the loops either: x would
  // run up to BAG_COLUMNS, one past the last column.
  if (w <= 0 || h <= 0 || w > BAG_COLUMNS || h > BAG_ROWS) return false;
  for (s32 b = first; b < last; ++b)
    for (s32 x = 0; x <= BAG_COLUMNS - w; ++x)
      for (s32 y = 0; y <= BAG_ROWS - h; ++y)
        if (!player_bags[b][x][y].object && BagRectEmpty(b, x, y, w, h)) {
          FillBag(b, x, y, io);
          if (notify) ORV_INVENTORY_NotifyInventoryIn(io);
          return true;
        }
  return false;
}

// A merge into a bag stack: done when nothing is left of the item (used up), else the excess
// goes on to the free-rectangle pass.
bool AfterMerge(IO_RECORD* stack, IO_RECORD* io, s32 first, s32 last, bool notify) {
  // The excess is not offered to a second stack. When it finds no free rectangle the result is
  // false, although the stack has already taken its part and the item's count is lower.
  const s32 kept = MergeWithExcess(stack, io);
  if (notify) ORV_INVENTORY_NotifyInventoryIn(stack);
  if (kept == 0) {
    UseUp(io);
    return true;
  }
  return BagFreePass(io, first, last, notify);
}

// The stacking pass, then the free-rectangle pass, over bags [first, last). The stacking
// pass looks at every cell from which the item's rectangle would fit, or, with every_cell,
// at every cell of the bag.
bool BagPasses(IO_RECORD* io, s32 first, s32 last, bool notify, bool every_cell) {
  // With every_cell the search rectangle is 1 x 1, so the loops reach the last column and row
  // whatever the item's size.
  const s32 w = every_cell ? 1 : Width(io), h = every_cell ? 1 : Height(io);
  for (s32 b = first; b < last; ++b)
    for (s32 x = 0; x <= BAG_COLUMNS - w; ++x)
      for (s32 y = 0; y <= BAG_ROWS - h; ++y)
        if (IO_RECORD* stack = player_bags[b][x][y].object; stack && StackTakes(stack, io)) {
          // The first stack that takes the item ends the search, even if it can hold only part of
          // it.
          return AfterMerge(stack, io, first, last, notify);
        }
  return BagFreePass(io, first, last, notify);
}

void GiveGold(IO_RECORD* io) {
  const ITEM_DATA* item = IO_Item(io);
  // The price of a gold object is the amount paid into the purse. Without item data nothing is
  // added, but the object is still used up.
  ORV_PLAYER_AddGold(item ? item->price : 0);
  UseUp(io);
}

// The stack takes the whole item (containers: the sum may pass the stack size); the item is
// used up.
void TakeWhole(IO_RECORD* stack, IO_RECORD* io) {
  ITEM_DATA* s = IO_Item(stack);
  const ITEM_DATA* d = IO_Item(io);
  if (io->object_flags & IO_GOLD) {
    // Gold merges by price, not count. The sum is made in 64 bits because 2,000,000,000 +
    // 500,000,000 overflows an s32; it is then held to 2,147,483,647.
    const s64 sum = s64{s->price} + d->price;
    s->price = sum > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<s32>(sum);
  } else {
    const s32 sum = s32{s->count} + d->count;
    // The count is an s16, so the sum is held to 32,767 instead of wrapping to a negative count.
    s->count = static_cast<s16>(sum > 0x7FFF ? 0x7FFF : sum);
  }
  stack->scale = 1.0f;
  UseUp(io);
}

bool ContainerStackTakes(const IO_RECORD* stack, const IO_RECORD* io) {
  // Stricter than the bags: the merged stack keeps a single durability, so both must have the same
  // one.
  return StackTakes(stack, io) && stack->durability == io->durability;
}

// Only the kind is reset. The old drop_x and drop_y stay but have no effect, as both insertions
// test the kind first.
void ClearDropTarget() { inventory_state.drop_kind = DROP_NONE; }

}  // namespace

bool ORV_INVENTORY_PlayerInsert(IO_RECORD* io) {
  if (!io || (io->object_flags & IO_MOVABLE)) return false;
  // Gold comes before the item data test and needs no bag space, so it is accepted even when the
  // bags are full.
  if (io->object_flags & IO_GOLD) {
    GiveGold(io);
    return true;
  }
  if (!IO_Item(io)) return false;
  const s32 bags = UsedBags(), w = Width(io), h = Height(io);
  INVENTORY_STATE& st = inventory_state;
  if (st.drop_kind == DROP_BAGS && st.drop_x >= 0 && st.drop_y >= 0 && st.drop_x <= BAG_COLUMNS - w &&
      st.drop_y <= BAG_ROWS - h) {
    if (bags == 0) return false;
    const s32 x = st.drop_x, y = st.drop_y;
    // The drop target names a cell but no bag, so that cell is tried in each used bag from the
    // first: all stacks there before any free rectangle.
    for (s32 b = 0; b < bags; ++b)
      if (IO_RECORD* stack = player_bags[b][x][y].object; stack && StackTakes(stack, io)) {
        ClearDropTarget();
        return AfterMerge(stack, io, 0, bags, true);
      }
    if (w > 0 && h > 0)
      for (s32 b = 0; b < bags; ++b)
        if (!player_bags[b][x][y].object && BagRectEmpty(b, x, y, w, h)) {
          FillBag(b, x, y, io);
          ORV_INVENTORY_NotifyInventoryIn(io);
          ClearDropTarget();
          return true;
        }
  }
  // Reached without a usable drop target, or when the item could not go there: the item then goes
  // wherever there is room.
  return BagPasses(io, 0, bags, true, false);
}

bool ORV_INVENTORY_InsertInBag(IO_RECORD* io, s32 bag) {
  // The limit is BAG_COUNT_MAX, not UsedBags, so a bag the player does not have yet can be filled.
  // No event is sent and gold stays an object.
  if (!io || !IO_Item(io) || bag < 0 || bag >= BAG_COUNT_MAX) return false;
  return BagPasses(io, bag, bag + 1, false, true);
}

bool ORV_INVENTORY_InsertInContainer(CONTAINER_GRID* grid, IO_RECORD* io, s32* out_x, s32* out_y) {
  s32 ignored_x, ignored_y;
  if (!out_x) out_x = &ignored_x;
  if (!out_y) out_y = &ignored_y;
  *out_x = *out_y = -1;
  // The -1 coordinates set above remain on failure and also after a merge into a stack. Only an
  // item given its own rectangle reports a position.
  if (!grid || !io || (io->object_flags & IO_MOVABLE) || !IO_Item(io)) return false;
  const s32 sx = SizeX(grid), sy = SizeY(grid), w = Width(io), h = Height(io);
  if (w <= 0 || h <= 0) return false;
  INVENTORY_STATE& st = inventory_state;
  if (st.drop_kind == DROP_CONTAINER && st.drop_x >= 0 && st.drop_y >= 0 && st.drop_x <= sx - w &&
      st.drop_y <= sy - h) {
    const s32 x = st.drop_x, y = st.drop_y;
    BAG_CELL& cell = grid->cells[x][y];
    if (cell.object && ContainerStackTakes(cell.object, io)) {
      ClearDropTarget();
      // The item may be released in this call, so nothing reads it afterwards.
      TakeWhole(cell.object, io);
      return true;
    }
    if (!cell.object && GridRectEmpty(grid, x, y, w, h)) {
      FillGrid(grid, x, y, io);
      *out_x = x, *out_y = y;
      ClearDropTarget();
      return true;
    }
  }
  // Containers are searched row by row, while the bags are searched column by column. Stacks come
  // first over the whole grid, so a free cell is used only when no stack takes the item.
  for (s32 y = 0; y <= sy - h; ++y)
    for (s32 x = 0; x <= sx - w; ++x)
      if (IO_RECORD* stack = grid->cells[x][y].object; stack && ContainerStackTakes(stack, io)) {
        TakeWhole(stack, io);
        return true;
      }
  for (s32 y = 0; y <= sy - h; ++y)
    for (s32 x = 0; x <= sx - w; ++x)
      if (!grid->cells[x][y].object && GridRectEmpty(grid, x, y, w, h)) {
        FillGrid(grid, x, y, io);
        *out_x = x, *out_y = y;
        return true;
      }
  return false;
}

namespace {

bool GridHolds(const CONTAINER_GRID* grid, const IO_RECORD* io) {
  const s32 sx = SizeX(grid), sy = SizeY(grid);
  for (s32 x = 0; x < sx; ++x)
    for (s32 y = 0; y < sy; ++y)
      if (grid->cells[x][y].object == io) return true;
  return false;
}

CONTAINER_GRID* ContainerHolding(const IO_RECORD* io) {
  // The callback's non-null grid is the answer. Each call scans the grids cell by cell, so its
  // cost grows with the number of containers.
  return ForEachContainer([io](CONTAINER_GRID* grid) { return GridHolds(grid, io); });
}

}  // namespace

bool ORV_INVENTORY_InsertNextTo(IO_RECORD* io, IO_RECORD* other) {
  if (!io || !other) return false;
  bool placed;
  if (ORV_INVENTORY_IsInPlayerBags(other)) {
    placed = ORV_INVENTORY_PlayerInsert(io);
  } else if (CONTAINER_GRID* grid = ContainerHolding(other)) {
    placed = ORV_INVENTORY_InsertInContainer(grid, io, nullptr, nullptr);
  } else {
    return false;
  }
  // An item that found no room is thrown before the player. False therefore has two meanings: the
  // item now lies in the scene, or, when the other object is in no grid, nothing was done.
  if (!placed) ORV_INVENTORY_PutInFrontOfPlayer(io, true);
  return placed;
}

void ORV_INVENTORY_NotifyInventoryIn(IO_RECORD* io) {
  if (!io) return;
  // A burning item is put out on entering the bags, its fire released before ignition is set to 0.
  if (io->ignition > 0) {
    ORV_DAMAGE_ReleaseFire(io);
    io->ignition = 0;
  }
  IO_RECORD* body = ORV_INTERACTIVE_Get(0);
  // Each handler sees the other party as sender: the player's gets the item, the item's gets the
  // player's object.
  event_sender = io;
  if (body) ORV_SCRIPT_SendObjectEvent(body, SM_INVENTORYIN, "", nullptr);
  // The player's handler may have released the item.
  if (ORV_INTERACTIVE_ValidIOAddress(io)) {
    event_sender = body;
    ORV_SCRIPT_SendObjectEvent(io, SM_INVENTORYIN, "", nullptr);
  }
  // Reset so that no later event finds this item or the player as a leftover sender.
  event_sender = nullptr;
}

namespace {

// Empties the cells holding the object. Most grids do not hold it: a first pass that only
// compares (and so runs without branches) finds that out before any cell is written.
void ClearCellsOf(BAG_CELL* cells, size_t count, const IO_RECORD* io) {
  for (size_t i = 0; i < count; ++i)
    if (cells[i].object == io) ClearCell(&cells[i]);
}

}  // namespace

void ORV_INVENTORY_RemoveIO(const IO_RECORD* io) {
  if (!io) return;
  // All bags and all cells are cleared, not just the used ones, so no stale pointer survives in a
  // bag beyond the current count. The array is contiguous and is walked as one run of cells.
  ClearCellsOf(&player_bags[0][0][0], sizeof player_bags / sizeof(BAG_CELL), io);
  ForEachContainer([io](CONTAINER_GRID* grid) {
    ClearCellsOf(&grid->cells[0][0], sizeof grid->cells / sizeof(BAG_CELL), io);
    return false;
  });
}

// Only the pointers change: show flags and the occupied rectangle stay those of the old object,
// whatever the new one's size. The old object must still exist, as its container is read below.
void ORV_INVENTORY_ReplaceIO(const IO_RECORD* old_io, IO_RECORD* new_io) {
  if (!old_io) return;
  for (auto& bag : player_bags)
    for (auto& column : bag)
      for (BAG_CELL& cell : column)
        if (cell.object == old_io) cell.object = new_io;
  ForEachContainer([old_io, new_io](CONTAINER_GRID* grid) {
    // The old object's own grid is left as it is.
    if (grid == old_io->container) return false;
    for (auto& column : grid->cells)
      for (BAG_CELL& cell : column)
        if (cell.object == old_io) cell.object = new_io;
    return false;
  });
}

void ORV_INVENTORY_SetLevelOfContents(s16 level) {
  for (auto& bag : player_bags)
    for (auto& column : bag)
      for (BAG_CELL& cell : column)
        if (cell.object) cell.object->level = level;
}

s32 ORV_INVENTORY_PutInFrontOfPlayer(IO_RECORD* io, bool throw_it) {
  if (!io) return 0;
  // Degrees to radians. At yaw 0 the object lands 80 units along +z, at yaw 90 about 80 units
  // along -x.
  const float yaw = player.yaw * 0.017453292f;
  io->position = HOLVA_VEC3{player.pos[0] - std::sin(yaw) * 80.0f, player.pos[1] + 20.0f,
                            player.pos[2] + std::cos(yaw) * 80.0f};
  // The object's cells are not cleared here; a caller moving it out of a grid must do that.
  io->presence = IO_IN_SCENE;
  io->angles = HOLVA_VEC3{0, 0, 0};
  io->velocity = HOLVA_VEC3{0, 0.3f, 0};
  io->physics_state = 0;
  // Only a mesh with a physics box can be launched; otherwise the object just stays at the point
  // set above.
  if (throw_it && io->mesh && io->mesh->pbox) {
    io->fall_sound_time = io->fall_sound_count = 0;
    const HOLVA_VEC3 up{0, 100.0f, 0};
    HOLVA_PhysBoxLaunch(io->mesh, &io->position, &up, 0, &io->angles);
  }
  return 1;
}

void ORV_INVENTORY_PutInFrontOfIO(const IO_RECORD* source, IO_RECORD* io) {
  if (!source || !io) return;
  const float yaw = source->angles.y * 0.017453292f;
  // Unlike ORV_INVENTORY_PutInFrontOfPlayer, this leaves the position alone: the object starts
  // from where it already is. At yaw 90 the velocity is about (-50, 0.3, 0).
  io->velocity = HOLVA_VEC3{-std::sin(yaw) * 50.0f, 0.3f, std::cos(yaw) * 50.0f};
  io->presence = IO_IN_SCENE;
  io->physics_state = 0;
  io->angles = HOLVA_VEC3{0, 0, 0};
  if (io->mesh && io->mesh->pbox) {
    const HOLVA_VEC3 up{0, 100.0f, 0};
    ORV_PHYSICS_StartFall(io, io->mesh, &io->position, &up, 0, &io->angles);
  }
}

// ---- queries ----------------------------------------------------------------------------

bool ORV_INVENTORY_IsInPlayerBags(const IO_RECORD* io) {
  if (!io) return false;
  // Looks only at the used bags, while ORV_INVENTORY_RemoveIO clears all of them.
  const s32 bags = UsedBags();
  for (s32 b = 0; b < bags; ++b)
    for (auto& column : player_bags[b])
      for (const BAG_CELL& cell : column)
        if (cell.object == io) return true;
  return false;
}

bool ORV_INVENTORY_IsInOpenContainer(const IO_RECORD* io) {
  return io && inventory_state.open_container && GridHolds(inventory_state.open_container, io);
}

namespace {

bool WithPlayer(const IO_RECORD* io) {
  return io == dragged_object || ORV_INVENTORY_IsInPlayerBags(io) || ORV_INTERACTIVE_IsEquippedByPlayer(io);
}

}  // namespace

bool ORV_INVENTORY_GetIOWorldPosition(const IO_RECORD* io, HOLVA_VEC3* out) {
  if (!io) return false;
  if (WithPlayer(io)) {
    *out = {player.pos[0], player.pos[1] + 80.0f, player.pos[2]};
    return true;
  }
  // An object in the scene has its own position, which spares the search through all containers. A
  // carried one takes the position of the container's owner.
  if (io->presence != IO_IN_SCENE)
    if (const CONTAINER_GRID* grid = ContainerHolding(io); grid && grid->owner) {
      *out = grid->owner->position;
      return true;
    }
  *out = io->position;
  return true;
}

bool ORV_INVENTORY_GetIOSoundPosition(const IO_RECORD* io, HOLVA_VEC3* out) {
  if (!io) return false;
  if (WithPlayer(io)) {
    ORV_PLAYER_GetFrontPoint(out);
    return true;
  }
  // Here the containers are searched whatever the object's presence. An object in none of them, or
  // in one without an owner, falls back to its own position.
  if (const CONTAINER_GRID* grid = ContainerHolding(io); grid && grid->owner) {
    *out = grid->owner->position;
    return true;
  }
  *out = io->position;
  return true;
}
