// Clicks on the world's objects during play, as far as the interface has them: the primary
// button released on an object tells it ON CLICKED and, with the stealth action held, takes an
// item straight into the bags; the secondary button pressed and released on the same item uses
// it (ON INVENTORYUSE: a weapon's script equips it from where it lies).
#include "game/interface/world_clicks.h"

#include "app/interactive/interactive_flags.h"
#include "app/base/player_record.h"
#include "app/display/window_input.h"
#include "app/input/actions.h"
#include "app/input/input_object.h"
#include "app/sound/sound_layer.h"
#include "app/sound/sound_tables.h"
#include "game/characters/inventory/equipment.h"
#include "game/characters/inventory/equipment_fight.h"
#include "game/characters/inventory/inventory.h"
#include "game/interface/interface_services.h"
#include "game/interface/screen_helpers.h"
#include "game/objects/table/io_record.h"
#include "game/objects/table/objects.h"
#include "game/objects/scripts/script_events.h"

WORLD_CLICKS world_clicks;

namespace {

constexpr u16 kCombatMode = 0x40;

bool Held(u32 flags, u32 bit) { return (flags & bit) != 0; }

// The held weapon's readying plays on the player's second layer: no use while it does.
bool ReadyingPlays() {
  static const char* const kReady[5] = {nullptr, "DAGGER_READY_PART_1", "1H_READY_PART_1", "2H_READY_PART_1",
                                        "MISSILE_READY_PART_1"};
  const s32 kind = ORV_EQUIPMENT_GetPlayerWeaponKind();
  IO_RECORD* self = ORV_INTERACTIVE_Get(0);
  if (kind < 1 || kind > 4 || !self) return false;
  const ANIM_CACHE_SLOT* ready = ORV_EQUIPMENT_NamedAnim(self, kReady[kind]);
  return ready && self->layers[1].cur_anim == ready;
}

bool InShopContainer(const IO_RECORD* io) {
  const CONTAINER_GRID* grid = inventory_state.shown_container;
  return grid && grid->owner && (grid->owner->object_flags & IO_SHOP) && ORV_INVENTORY_IsInOpenContainer(io);
}

void PlayFixed(s32 fixed) { ORV_SOUND_PlayGameSample(ORV_SOUND_Fixed[fixed], 1.0f, 1); }

}  // namespace

void ORV_INTERFACE_ForgetObject(const IO_RECORD* io) {
  if (!io) return;
  if (object_under_cursor == io) object_under_cursor = nullptr;
  if (world_clicks.pressed == io) world_clicks.pressed = nullptr;
}

void ORV_INTERFACE_UseWorldItemByClick() {
  const u32 now = input_window.mouse_button_flags, before = world_clicks.secondary_before;
  world_clicks.secondary_before = now & MOUSE_RIGHT_HELD;
  IO_RECORD* io = object_under_cursor;
  if (!io || !(io->object_flags & IO_ITEM) || ORV_INTERFACE_MouseOverBook() || interface_state == INTERFACE_OWNS_CURSOR)
    return;
  if (Held(now, MOUSE_RIGHT_HELD) && !Held(before, MOUSE_RIGHT_HELD)) {
    world_clicks.pressed = io;
    return;
  }
  if (Held(now, MOUSE_RIGHT_HELD) || !Held(before, MOUSE_RIGHT_HELD) || world_clicks.pressed != io) return;
  world_clicks.pressed = nullptr;
  if (dragged_object || InShopContainer(io) || ReadyingPlays()) return;
  const ITEM_DATA* item = IO_Item(io);
  if (item && item->count > 1 && item->stack_size <= 1) return;
  ORV_SCRIPT_SendObjectEvent(io, SM_INVENTORYUSE, "", nullptr);
}

void ORV_INTERFACE_ClickWorldObject() {
  const u32 now = input_window.mouse_button_flags, before = world_clicks.primary_before;
  world_clicks.primary_before = now & MOUSE_LEFT_HELD;
  if (Held(now, MOUSE_LEFT_HELD) || !Held(before, MOUSE_LEFT_HELD)) return;
  IO_RECORD* io = object_under_cursor;
  if (!io || dragged_object) return;
  const u32 serial = io->serial;
  ORV_SCRIPT_SendObjectEvent(io, SM_CLICKED, "", nullptr);
  if (!ORV_INTERACTIVE_StillInTable(io, serial)) return;  // its handler may release it
  if (!(io->object_flags & IO_ITEM) || (io->object_flags & IO_MOVABLE) || InShopContainer(io)) return;
  if (!ORV_INPUT_ActionPressed(ACTION_STEALTH_MODE) || ORV_INTERFACE_MouseOverBook()) return;
  if (direct_input && ORV_INVENTORY_IsMouseOverPlayerBags(POINT{direct_input->mouse_x, direct_input->mouse_y}))
    return;
  // The cell it held in the open container, so that a full bag gives it back there.
  s32 cell_x = -1, cell_y = -1;
  CONTAINER_GRID* grid = inventory_state.shown_container;
  if (grid && ORV_INVENTORY_IsInOpenContainer(io))
    for (s32 y = 0; y < grid->size_y && cell_x < 0; ++y)
      for (s32 x = 0; x < grid->size_x; ++x)
        if (grid->cells[x][y].object == io) {
          cell_x = x, cell_y = y;
          break;
        }
  ORV_INVENTORY_RemoveIO(io);
  io->presence = IO_IN_INVENTORY;
  if (io->object_flags & IO_GOLD) PlayFixed(SND_DROP_COIN);
  PlayFixed(SND_INTERFACE_INVSTD);
  if (!ORV_INVENTORY_PlayerInsert(io)) {
    bool back = false;
    if (cell_x >= 0) {  // the bags are full: back into its container, its old cell first
      inventory_state.drop_kind = DROP_CONTAINER;
      inventory_state.drop_x = static_cast<s16>(cell_x), inventory_state.drop_y = static_cast<s16>(cell_y);
      back = ORV_INVENTORY_InsertInContainer(grid, io, nullptr, nullptr);
    }
    if (!back) io->presence = IO_IN_SCENE;  // it stays where it lies
  }
  object_under_cursor = nullptr;
}
