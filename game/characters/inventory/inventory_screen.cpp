// The bags and the container on screen: the cell under a position, and the item there.
#include <cmath>

#include "app/base/interface_values.h"
#include "app/base/player_record.h"
#include "game/characters/inventory/inventory_internal.h"
#include "game/characters/player/player_standins.h"
#include "game/objects/table/objects.h"
#include "game/objects/treat_zone/object_picking.h"

// Turns a screen position into a cell of the open container or of a bag, then into the item held
// there. The panels' places are worked out afresh on each call from the interface scale, the slide
// offsets and, for the bags, the screen size. Item lookup tries the container before the bags, so
// the container wins where both cover a position. A found item also leaves its source in
// inventory_state.pick_source, which the lookup under the mouse reads straight afterwards.
INVENTORY_SCREEN inventory_screen;

namespace {

using namespace inv;

float Scaled(float v) { return v * interface_layout.scale; }
// Floor division, so that a position left of or above a panel is outside it.
s32 CellOf(float offset) { return static_cast<s32>(std::floor(offset / Scaled(32.0f))); }

// The open container's cell under the position (unbounded: the caller checks the grid).
void ContainerCell(const POINT& p, s32* x, s32* y) {
  *x = CellOf(static_cast<float>(p.x) + inventory_screen.container_slide - Scaled(2.0f));
  *y = CellOf(static_cast<float>(p.y) - Scaled(13.0f));
}

// With a container open, x and y are written even on a miss, so they name a cell only when this
// returns true.
bool InContainer(const POINT& p, s32* x, s32* y, bool far_edges) {
  const CONTAINER_GRID* grid = inventory_state.open_container;
  if (!grid) return false;
  ContainerCell(p, x, y);
  const s32 sx = SizeX(grid), sy = SizeY(grid);
  // The far edges let in one more column and row: in a grid 3 wide, x = 3 still passes, so such a
  // result must not index the cells.
  if (far_edges) return *x >= 0 && *y >= 0 && *x <= sx && *y <= sy;
  return *x >= 0 && *y >= 0 && *x < sx && *y < sy;
}

// The bag and its cell under the position, in the single-bag or the all-bags view.
bool InBags(const POINT& p, s32* bag, s32* x, s32* y) {
  const u16 flags = player.interface_flags;
  const bool single = flags & INTERFACE_FLAG_BAG_SINGLE, all = flags & INTERFACE_FLAG_BAG_ALL;
  if (!single && !all) return false;
  const float ox = static_cast<float>(inventory_screen.width) - Scaled(320.0f) + Scaled(35.0f);
  const float oy = static_cast<float>(inventory_screen.height) - Scaled(101.0f) + inventory_screen.bag_slide;
  const s32 bags = UsedBags();
  // The single view wins when both flags are set, and a shown_bag at or past the bag count matches
  // nothing.
  const s32 first = single ? shown_bag : 0, last = single ? shown_bag + 1 : bags;
  for (s32 b = first; b < last && b < bags; ++b) {
    // The last bag sits lowest and earlier ones stack upwards: with three bags at scale 1, bag 0
    // starts 242 above bag 2.
    const float top = single ? oy : oy + Scaled(121.0f) * static_cast<float>(b - bags + 1);
    const s32 cx = CellOf(static_cast<float>(p.x) - ox), cy = CellOf(static_cast<float>(p.y) - top);
    if (cx >= 0 && cx < BAG_COLUMNS && cy >= 0 && cy < BAG_ROWS) {
      *bag = b, *x = cx, *y = cy;
      return true;
    }
  }
  return false;
}

}  // namespace

namespace inv {

bool ContainerCellAt(const POINT& p, s32* x, s32* y) { return InContainer(p, x, y, false); }
bool BagCellAt(const POINT& p, s32* bag, s32* x, s32* y) { return InBags(p, bag, x, y); }

}  // namespace inv

bool ORV_INVENTORY_IsMouseOverContainer(const POINT& p) {
  s32 x, y;
  return InContainer(p, &x, &y, false);
}

bool ORV_INVENTORY_IsMouseOverPlayerBags(const POINT& p) {
  s32 b, x, y;
  return InBags(p, &b, &x, &y);
}

bool ORV_INVENTORY_IsMouseOverInventory(const POINT& p) {
  return ORV_INVENTORY_IsMouseOverContainer(p) || ORV_INVENTORY_IsMouseOverPlayerBags(p);
}

bool ORV_INVENTORY_IsPosOverInventory(const POINT& p) {
  s32 x, y;
  return InContainer(p, &x, &y, true) || ORV_INVENTORY_IsMouseOverPlayerBags(p);
}

IO_RECORD* ORV_INVENTORY_GetIOAtPos(const POINT& p) {
  s32 x, y, b;
  if (InContainer(p, &x, &y, false)) {
    IO_RECORD* io = inventory_state.open_container->cells[x][y].object;
    // An empty or non-interactive cell ends the search, so a bag behind the container is not
    // tried.
    if (!io || !(io->state_flags & IO_STATE_INTERACTIVE)) return nullptr;
    if ((player.interface_flags & INTERFACE_FLAG_STEALING) && !ORV_PLAYER_CanSteal(io)) return nullptr;
    inventory_state.pick_source = 2;
    return io;
  }
  if (InBags(p, &b, &x, &y)) {
    IO_RECORD* io = player_bags[b][x][y].object;
    if (!io || !(io->state_flags & IO_STATE_INTERACTIVE)) return nullptr;
    inventory_state.pick_source = 1;
    return io;
  }
  return nullptr;
}

IO_RECORD* ORV_INVENTORY_GetIOUnderMouse(const POINT& p) {
  if (IO_RECORD* io = ORV_INVENTORY_GetIOAtPos(p)) {
    // pick_source is current here because the item just found has set it.
    if (inventory_state.pick_source == 2 && inventory_state.open_container->owner &&
        (inventory_state.open_container->owner->object_flags & IO_SHOP))
      return nullptr;
    return io;
  }
  // A panel blocks the world behind it even where it yields no item.
  if (ORV_INVENTORY_IsMouseOverInventory(p)) return nullptr;
  return ORV_INTERACTIVE_GetIOUnderCursor(p, 0);
}
