// What the inventory's files share: the cell walks, filling and clearing a footprint, merging
// stacks, using an item up, the player's values the prices read, and the samples played.
#pragma once

#include <vector>

#include "game/characters/inventory/inventory.h"
#include "game/objects/table/io_record.h"

namespace inv {

constexpr const char* kSampleStandard = "interface_invstd.wav";
constexpr const char* kSampleCoin = "drop_coin.wav";
constexpr const char* kSampleBackpack = "interface_backpack.wav";
constexpr const char* kTorchKey = "[description_torch]";

// The bags in use (the player's bag count, 0..3 for the walks).
s32 UsedBags();
// A footprint, each side 1..3 (0 stays 0: such an item fits nowhere).
inline s32 Width(const IO_RECORD* io) { return io->footprint_width; }
inline s32 Height(const IO_RECORD* io) { return io->footprint_height; }
// A container's used size, held to the grid whatever was written into it.
s32 SizeX(const CONTAINER_GRID* grid);
s32 SizeY(const CONTAINER_GRID* grid);

// The w x h rectangle from (x, y) of a bag or a grid is empty (the caller keeps it inside).
bool BagRectEmpty(s32 bag, s32 x, s32 y, s32 w, s32 h);
bool GridRectEmpty(const CONTAINER_GRID* grid, s32 x, s32 y, s32 w, s32 h);
// The item covers the rectangle: every cell holds it, show 1 only on the top-left one.
void FillBag(s32 bag, s32 x, s32 y, IO_RECORD* io);
void FillGrid(CONTAINER_GRID* grid, s32 x, s32 y, IO_RECORD* io);
void ClearCell(BAG_CELL* cell);

// The stack can take the item: stack size above 1, stackable, count below the stack size.
bool StackTakes(const IO_RECORD* stack, const IO_RECORD* io);
// The item's count joins the stack; what passes the stack size stays with the item. Answers
// the count the item keeps (0: all of it merged).
s32 MergeWithExcess(IO_RECORD* stack, IO_RECORD* io);
// The item is used up: a script-made one is released, any other leaves the game (presence
// 7); it stops being dragged and leaves every inventory cell in both cases.
void UseUp(IO_RECORD* io);
// The item leaves every inventory and is dragged.
void Drag(IO_RECORD* io);
// The identify check: an item whose identify value is at most full mind + full object
// knowledge receives ON IDENTIFY.
void IdentifyCheck(IO_RECORD* io);
// The player's full intuition, for the prices.
float Intuition();
void PlaySample(const char* name, float pitch = 1.0f);
// The open container's cell, and the bag and its cell, under a screen position; false
// outside them.
bool ContainerCellAt(const POINT& p, s32* x, s32* y);
bool BagCellAt(const POINT& p, s32* bag, s32* x, s32* y);

// Every container grid made (ORV_INVENTORY_MakeContainer) and not yet freed, in the order made.
extern std::vector<CONTAINER_GRID*> containers;

// Every container, in the order made; the callback may stop the walk by answering true (then
// the walk answers that container).
template <typename F>
CONTAINER_GRID* ForEachContainer(F&& f) {
  for (CONTAINER_GRID* grid : containers)
    if (f(grid)) return grid;
  return nullptr;
}

}  // namespace inv
