// The game keys that use things: the potion keys, the torch key, putting the weapon away,
// and the take-all key of an open container (Return stands for the container's take-all
// button until the bags are drawn).
#include "app/interactive/interactive_flags.h"
#include "app/base/interface_values.h"
#include "app/base/player_record.h"
#include "app/input/actions.h"
#include "app/input/input_object.h"
#include "game/characters/inventory/equipment.h"
#include "game/characters/inventory/inventory.h"
#include "game/characters/player/torch.h"
#include "game/interface/item_keys.h"
#include "game/objects/table/io_record.h"
#include "game/objects/lifecycle/object_creation.h"
#include "game/objects/table/objects.h"
#include "game/objects/scripts/script_events.h"

namespace {

constexpr s32 kReturnKey = 0x1C;

// The torch key: the held torch is put away, else the weakest in the bags is taken (one of a
// stack).
void TorchKey() {
  if (player_torch) {
    ORV_PLAYER_PutAwayTorch();
    return;
  }
  IO_RECORD* torch = ORV_INVENTORY_FindWeakestTorch();
  if (!torch) return;
  ITEM_DATA* item = IO_Item(torch);
  if (item && item->count > 1) {
    IO_RECORD* one = ORV_INTERACTIVE_CloneItem(torch);
    if (!one) return;
    ORV_INTERACTIVE_SetFreeIdent(one);
    one->presence = IO_NOWHERE;
    one->spawned = 1;
    IO_Item(one)->count = 1;
    --item->count;
    torch = one;
  }
  ORV_PLAYER_TakeTorch(torch);
}

// The take-all button: only for a container with an owner that is no shop, and not while
// stealing.
void TakeAllKey() {
  const CONTAINER_GRID* grid = inventory_state.shown_container;
  if (!grid || !grid->owner || (grid->owner->object_flags & IO_SHOP)) return;
  if (player.interface_flags & INTERFACE_FLAG_STEALING) return;
  ORV_INVENTORY_TakeAllFromContainer();
}

}  // namespace

void ORV_INTERFACE_ProcessItemKeys() {
  if (ORV_INPUT_ActionNowPressed(ACTION_UNEQUIP_WEAPON)) ORV_EQUIPMENT_UnequipWeapon();
  if (ORV_INPUT_ActionNowPressed(ACTION_DRINK_POTION_LIFE))
    ORV_INVENTORY_UseItemByTexture("GRAPH\\OBJ3D\\TEXTURES\\ITEM_POTION_LIFE.BMP", SM_INVENTORYUSE);
  if (ORV_INPUT_ActionNowPressed(ACTION_DRINK_POTION_MANA))
    ORV_INVENTORY_UseItemByTexture("GRAPH\\OBJ3D\\TEXTURES\\ITEM_POTION_MANA.BMP", SM_INVENTORYUSE);
  if (ORV_INPUT_ActionNowPressed(ACTION_TORCH)) TorchKey();
  if (direct_input && direct_input->IsKeyNowPressed(kReturnKey)) TakeAllKey();
}
