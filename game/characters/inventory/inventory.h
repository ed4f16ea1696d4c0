// The player's bags and the objects' container inventories: the three bags of 16 x 3 cells
// (this module's table, for the life of the process), the container grids the objects own
// (made and freed here, held by their owner's record), putting items into both (stacking,
// gold to the purse, the first free rectangle), the drag between them, shops, taking all,
// sorting, and where a carried object is. The in-game interface draws them and calls the
// player actions; scripts call the insertions. Main thread only. Covers inventory.cpp,
// inventory_actions.cpp and inventory_screen.cpp.
#pragma once

#include "app/math/vector.h"
#include "platform/base/types.h"

struct IO_RECORD;

constexpr s32 BAG_COUNT_MAX = 3, BAG_COLUMNS = 16, BAG_ROWS = 3;
constexpr s32 CONTAINER_CELLS_MAX = 20;  // columns and rows of a container grid, at most
constexpr s32 CONTAINER_DEFAULT_X = 3, CONTAINER_DEFAULT_Y = 11;

// One cell: the item covering it (null: empty); show is 1 on an item's top-left cell and on
// empty cells, 0 on the other cells an item covers.
struct BAG_CELL {
  IO_RECORD* object = nullptr;
  s32 show = 1;
};

// An object's container inventory; cells are addressed [x][y], only size_x x size_y used.
// Sizes always lie in 1..CONTAINER_CELLS_MAX (held so wherever they are written).
struct CONTAINER_GRID {
  IO_RECORD* owner = nullptr;
  s32 size_x = CONTAINER_DEFAULT_X, size_y = CONTAINER_DEFAULT_Y;
  BAG_CELL cells[CONTAINER_CELLS_MAX][CONTAINER_CELLS_MAX]{};
};

// The bags, [bag][x][y]; only the player's bag count of them are used.
extern BAG_CELL player_bags[BAG_COUNT_MAX][BAG_COLUMNS][BAG_ROWS];
extern s16 shown_bag;  // the single-bag view's bag, 0..2

// Where a picked item came from, so that the next insertion may put it back there.
constexpr s16 DROP_NONE = -1, DROP_BAGS = 1, DROP_CONTAINER = 2;
struct INVENTORY_STATE {
  CONTAINER_GRID* open_container = nullptr;   // the one the player looks into
  CONTAINER_GRID* shown_container = nullptr;  // the one drawn; stays while the panel slides away
  float panel_direction = -1.0f;              // 1 opening, -1 closing
  IO_RECORD* steal_target = nullptr;          // the object the player steals from (stealing mode)
  float steal_fade = 0;                       // the stealing view's fade; 1.0 when STEALNPC opens it
  s32 pick_source = 0;                        // 0 none, 1 bags, 2 the open container
  s16 drop_kind = DROP_NONE, drop_x = 0, drop_y = 0;
};
extern INVENTORY_STATE inventory_state;

// ---- containers -------------------------------------------------------------------------
// The owner's container (its earlier one freed) with the size held to 1..20 each way.
CONTAINER_GRID* ORV_INVENTORY_MakeContainer(IO_RECORD* owner, s32 size_x, s32 size_y);
// The owner's container goes (closed first when open or shown); its items stay where they are.
void ORV_INVENTORY_FreeContainer(IO_RECORD* owner);
// A size read from a script or a save, held to 1..CONTAINER_CELLS_MAX.
s32 ORV_INVENTORY_HoldContainerSize(s32 size);

// ---- storage and insertion --------------------------------------------------------------
void ORV_INVENTORY_ClearPlayerBags();
bool ORV_INVENTORY_PlayerInsert(IO_RECORD* io);
bool ORV_INVENTORY_InsertInBag(IO_RECORD* io, s32 bag);
bool ORV_INVENTORY_InsertInContainer(CONTAINER_GRID* grid, IO_RECORD* io, s32* out_x, s32* out_y);
bool ORV_INVENTORY_InsertNextTo(IO_RECORD* io, IO_RECORD* other);
void ORV_INVENTORY_NotifyInventoryIn(IO_RECORD* io);
void ORV_INVENTORY_RemoveIO(const IO_RECORD* io);  // out of every bag and container cell
void ORV_INVENTORY_ReplaceIO(const IO_RECORD* old_io, IO_RECORD* new_io);
void ORV_INVENTORY_SetLevelOfContents(s16 level);
s32 ORV_INVENTORY_PutInFrontOfPlayer(IO_RECORD* io, bool throw_it);
void ORV_INVENTORY_PutInFrontOfIO(const IO_RECORD* source, IO_RECORD* io);

// ---- queries ----------------------------------------------------------------------------
bool ORV_INVENTORY_IsInPlayerBags(const IO_RECORD* io);
bool ORV_INVENTORY_IsInOpenContainer(const IO_RECORD* io);
// The object's place: with the player (x, y + 80, z) when dragged, carried or equipped; at
// its container's owner when in a container; else its own position. False for null.
bool ORV_INVENTORY_GetIOWorldPosition(const IO_RECORD* io, HOLVA_VEC3* out);
// Where its sounds come from: the player's front point when dragged, equipped or carried; its
// container's owner; else its own position.
bool ORV_INVENTORY_GetIOSoundPosition(const IO_RECORD* io, HOLVA_VEC3* out);

// ---- the player's actions ---------------------------------------------------------------
bool ORV_INVENTORY_TakeIOUnderMouse(const POINT& position);
bool ORV_INVENTORY_DropDraggedIO();  // at the mouse position
bool ORV_INVENTORY_DropDraggedIOAt(const POINT& position);
// Opens the object's container beside the bags (-1 when its owner refuses), leaving combat
// mode and, unless the weapon readies itself, mouse look; the open container again, or none,
// closes it.
s32 ORV_INVENTORY_OpenSecondary(IO_RECORD* io);
void ORV_INVENTORY_TidyContainer(CONTAINER_GRID* grid);
void ORV_INVENTORY_TakeAllFromContainer();
void ORV_INVENTORY_SortBags(s32 bag);
void ORV_INVENTORY_UseItemByTexture(const char* texture_name, s32 event);
IO_RECORD* ORV_INVENTORY_FindWeakestTorch();
void ORV_INVENTORY_IdentifyItem(IO_RECORD* io);
void ORV_INVENTORY_IdentifyBagItems();
// A weapon broke: chooses the weapon from the player's bags that the action keys equip next
// (an equally strong one at once, else the weakest of the weaker, else the strongest of the
// stronger by their "damages", else the first one without that comparison). Nothing for an
// object that is not a weapon or when the bags hold none.
void ORV_INVENTORY_FindBreakReplacement(IO_RECORD* item);
// The weapon the interface equips next (state 2: asked for by a broken weapon); the
// interface reads and clears it.
struct WEAPON_REQUEST {
  IO_RECORD* io = nullptr;
  s32 state = 0;
};
extern WEAPON_REQUEST pending_weapon;

// What a shop pays for the item (its whole count) and what it asks for one piece; a
// purchase never costs less than 1 (a player of intuition 200 would otherwise take for
// nothing, or be paid for taking).
s32 ORV_INVENTORY_SaleValue(const IO_RECORD* item, const IO_RECORD* shop);
s32 ORV_INVENTORY_PurchasePrice(const IO_RECORD* item, const IO_RECORD* shop);

// ---- the screen -------------------------------------------------------------------------
// What the interface tells the inventory of its layout (it writes these; the defaults are a
// 640 x 480 screen with the panels fully shown). Cells are 32 scaled pixels square.
struct INVENTORY_SCREEN {
  s32 width = 640, height = 480;
  float bag_slide = 0;        // the bag panel's vertical slide offset
  float container_slide = 0;  // the container panel's horizontal slide offset
  bool bag_panel_shown = true;
  RECT backpack_icon{0, 0, 0, 0};  // the backpack icon's rectangle (empty: none)
};
extern INVENTORY_SCREEN inventory_screen;
bool ORV_INVENTORY_IsMouseOverContainer(const POINT& position);
bool ORV_INVENTORY_IsMouseOverPlayerBags(const POINT& position);
bool ORV_INVENTORY_IsMouseOverInventory(const POINT& position);
bool ORV_INVENTORY_IsPosOverInventory(const POINT& position);
IO_RECORD* ORV_INVENTORY_GetIOAtPos(const POINT& position);
IO_RECORD* ORV_INVENTORY_GetIOUnderMouse(const POINT& position);
