// The commands for the player, items and inventories: experience, gold, bags, keys, quests,
// runes and poison; items eaten, used up and repaired; equipping; and INVENTORY, which makes
// an object's container and moves items between the world, containers and the bags.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/base/player_record.h"
#include "app/sound/sound_layer.h"
#include "app/spells/spell_table.h"
#include "app/base/interface_values.h"
#include "game/characters/damage/damage.h"
#include "game/characters/inventory/equipment.h"
#include "game/characters/inventory/inventory.h"
#include "game/characters/player/player.h"
#include "game/characters/player/player_standins.h"
#include "game/objects/lifecycle/object_creation.h"
#include "game/objects/lifecycle/object_lifecycle.h"
#include "game/objects/scripts/commands/script_commands.h"
#include "platform/strings/strings.h"

namespace {

namespace ps = platform::strings;

// Handlers for script words that act on the player, on items and on containers. Each one reads its
// arguments from the run in script order, changes the shared player, inventory or object state,
// and returns SCRIPT_GO_ON, so an unusable argument drops the command without ending the script.
// Items made by INVENTORY pass through CreateItem, which marks them as spawned; CreateContainer
// later reads that mark to decide how an old item goes. The table at the end ties the words to the
// handlers, and none can be reached until the install function has run.
constexpr const char* kGoldSample = "drop_coin.wav";
constexpr const char* kContainerSample = "interface_backpack.wav";
constexpr const char* kItemFolder = "Graph\\Obj3D\\Interactive\\Items\\";
constexpr s32 kAddMultiCountLimit = 9999;  // the count limit ADDMULTI gives; a 16-bit field holds it
constexpr float kHungerFull = 100.0f;

void Play(const char* sample) { ORV_SOUND_PlayFileNow(sample, nullptr, 1.0f, 1); }

s32 AddXP(SCRIPT_RUN& run) {
  ORV_PLAYER_AddXP(SCRIPT_Whole(run.NextNumber()));
  return SCRIPT_GO_ON;
}

s32 AddGold(SCRIPT_RUN& run) {
  const float amount = run.NextNumber();
  // An amount of zero makes no sound, though the gold call below still runs.
  if (amount != 0) Play(kGoldSample);
  ORV_PLAYER_AddGold(SCRIPT_Whole(amount));
  return SCRIPT_GO_ON;
}

s32 AddBag(SCRIPT_RUN&) {
  ORV_PLAYER_AddBag();
  return SCRIPT_GO_ON;
}

s32 KeyringAdd(SCRIPT_RUN& run) {
  char w[SCRIPT_WORD_SIZE];
  run.Next(w);
  // The word is first resolved to its text value, so a script can name the key through a variable;
  // Quest passes its word on as written.
  ORV_PLAYER_AddKey(ORV_SCRIPT_ValueAsText(w, run.script, run.io));
  return SCRIPT_GO_ON;
}

s32 Quest(SCRIPT_RUN& run) {
  char w[SCRIPT_WORD_SIZE];
  run.Next(w);
  ORV_PLAYER_AddQuest(w, true);
  return SCRIPT_GO_ON;
}

s32 Ridiculous(SCRIPT_RUN&) {
  ORV_PLAYER_ResetAttributes();
  return SCRIPT_GO_ON;
}

// Turns a rune's index into its bit, so index 3 gives 8. An unknown name gives 0, a mask that
// holds no rune.
s32 RuneBit(const char* name) {
  const s32 n = ORV_SPELLS_RuneFromName(name);
  return n < 0 ? 0 : 1 << n;
}

s32 Rune(SCRIPT_RUN& run) {
  char w[SCRIPT_WORD_SIZE];
  run.Next(w);
  if (w[0] != '-') return SCRIPT_GO_ON;  // without an option word nothing happens
  // The letter may stand anywhere in the option word and in either case. When both letters are
  // present, adding wins, because the add branches are tested first.
  const bool add = std::strchr(w, 'a') || std::strchr(w, 'A');
  const bool remove = std::strchr(w, 'r') || std::strchr(w, 'R');
  char name[SCRIPT_WORD_SIZE];
  run.Next(name);
  if (add && ps::EqualsNoCase(name, "ALL")) ORV_PLAYER_AddAllRunes();
  else if (add) ORV_PLAYER_AddRunes(RuneBit(name));
  else if (remove) ORV_PLAYER_RemoveRunes(RuneBit(name));
  return SCRIPT_GO_ON;
}

s32 Poison(SCRIPT_RUN& run) {
  ORV_PLAYER_Poison(run.NextNumber());
  return SCRIPT_GO_ON;
}

s32 PlayerLookAt(SCRIPT_RUN& run) {
  char w[SCRIPT_WORD_SIZE];
  run.Next(w);
  if (IO_RECORD* io = SCRIPT_NamedObject(run.io, w)) ORV_PLAYER_LookAt(io);
  return SCRIPT_GO_ON;
}

s32 PlayerManaDrain(SCRIPT_RUN& run) {
  char w[SCRIPT_WORD_SIZE];
  run.Next(w);
  // The flag has the opposite sense to the command: ON clears it, and any other word sets it.
  if (SCRIPT_IsOn(w)) player.flags &= ~PLAYER_FLAG_NO_MANA_DRAIN;
  else player.flags |= PLAYER_FLAG_NO_MANA_DRAIN;
  return SCRIPT_GO_ON;
}

// An item of a stack loses one piece and stays; anything else leaves the game and dies.
void UseUpRunningObject(IO_RECORD* io) {
  if (ITEM_DATA* item = IO_Item(io); item && item->count > 1) {
    --item->count;
    return;
  }
  // The object is marked as used up and taken out of the inventories before its death is forced,
  // so code run by the death already finds it gone.
  io->presence = IO_USED_UP;
  io->state_flags &= static_cast<u16>(~IO_STATE_IN_ZONE);
  ORV_INVENTORY_RemoveIO(io);
  ORV_DAMAGE_ForceDeath(io, event_sender);
}

s32 KillMe(SCRIPT_RUN& run) {
  if (run.io) UseUpRunningObject(run.io);
  return SCRIPT_GO_ON;
}

s32 EatMe(SCRIPT_RUN& run) {
  if (ITEM_DATA* item = SCRIPT_Item(run)) {
    // Each point of food value gives 4 points of hunger, capped at 100: from 90, a food value of 5
    // would reach 110 and is held to 100. This comes before the item is used up because it still
    // reads the item's data.
    player.hunger = std::min(kHungerFull, player.hunger + 4.0f * static_cast<float>(item->food_value));
    UseUpRunningObject(run.io);
  }
  return SCRIPT_GO_ON;
}

s32 Repair(SCRIPT_RUN& run) {
  char w[SCRIPT_WORD_SIZE];
  run.Next(w);
  // The number is read before the object is looked up, so the script position moves past both
  // arguments even when the name is unknown. A value of 150 counts as 100, and a negative one as
  // 0.
  const float percent = std::clamp(run.NextNumber(), 0.0f, 100.0f);
  if (IO_RECORD* io = SCRIPT_NamedObject(run.io, w); IO_Item(io)) ORV_DAMAGE_Repair(io, percent);
  return SCRIPT_GO_ON;
}

s32 Equip(SCRIPT_RUN& run) {
  char w[SCRIPT_WORD_SIZE];
  run.Next(w);
  bool remove = false;
  if (w[0] == '-') {
    remove = std::strchr(w, 'r') || std::strchr(w, 'R');
    run.Next(w);
  }
  const s32 n = ORV_INTERACTIVE_GetIOByName(w);
  // The lookup's self result is not an index into the table, so it is turned into null and the
  // command does nothing.
  IO_RECORD* character = n == IO_LOOKUP_SELF ? nullptr : ORV_INTERACTIVE_Get(n);
  if (!character || !run.io) return SCRIPT_GO_ON;
  IO_RECORD* previous = event_sender;
  // The running item's handler must see the character as the sender. The global is shared, so the
  // earlier sender is put back straight after the event.
  event_sender = character;
  ORV_SCRIPT_PostEvent(run.io, remove ? SM_EQUIPOUT : SM_EQUIPIN, "", nullptr);
  event_sender = previous;
  if (remove) ORV_EQUIPMENT_Unequip(character, run.io, false);
  else ORV_EQUIPMENT_Equip(character, run.io);
  return SCRIPT_GO_ON;
}

// ---- INVENTORY ----------------------------------------------------------------------------

// A new item from a word under the items' folder (the path rule holds: a word reaching out of
// the game directory makes nothing), made by a script, with its init events; null when
// nothing could be made or its scripts released it.
IO_RECORD* CreateItem(const char* word) {
  std::string path;
  if (!ORV_INTERACTIVE_FormModelPath(kItemFolder, word, ".pxo", &path)) return nullptr;
  IO_RECORD* io = ORV_INTERACTIVE_AddItem(path.c_str(), 0);
  if (!io) return nullptr;
  last_spawned_object = io;
  io->spawned = 1;
  ORV_INTERACTIVE_SetFreeIdent(io);
  ORV_SCRIPT_SendInitEvents(io);
  // The init events run scripts that may release the new item, so its address is checked again
  // before the caller gets it.
  return ORV_INTERACTIVE_ValidIOAddress(io) ? io : nullptr;
}

// ADDMULTI's count: a gold object's amount (never negative), another item's count held to
// the stack limit it gets.
void ApplyCount(IO_RECORD* io, s32 count) {
  ITEM_DATA* item = IO_Item(io);
  if (!item) return;
  if (io->object_flags & IO_GOLD) {
    item->price = std::max(count, 0);
    return;
  }
  item->count_limit = kAddMultiCountLimit;
  item->count = static_cast<s16>(std::clamp(count, 1, kAddMultiCountLimit));
}

// When the bags refuse the item, it is placed before the player instead of being lost.
void IntoPlayerBags(IO_RECORD* io) {
  io->presence = IO_IN_INVENTORY;
  if (!ORV_INVENTORY_PlayerInsert(io)) ORV_INVENTORY_PutInFrontOfPlayer(io, true);
}

// Empties any container the owner already has, then makes a new one of the default size. Spawned
// items are released for good; the others stay in the object table, marked as used up.
void CreateContainer(IO_RECORD* owner) {
  if (CONTAINER_GRID* grid = owner->container) {
    for (auto& column : grid->cells)
      for (BAG_CELL& cell : column) {
        IO_RECORD* item = cell.object;
        if (!item || !ORV_INTERACTIVE_ValidIOAddress(item)) continue;
        if (item->spawned) {
          // Removal comes before release, while the item's record still exists.
          ORV_INVENTORY_RemoveIO(item);
          ORV_INTERACTIVE_ReleaseIO(item);
        } else {
          item->presence = IO_USED_UP;
          ORV_INVENTORY_RemoveIO(item);
        }
      }
  }
  ORV_INVENTORY_MakeContainer(owner, CONTAINER_DEFAULT_X, CONTAINER_DEFAULT_Y);
}

void SetSkin(IO_RECORD* owner, const char* name) {
  // The owner holds its skin name as its own malloc block, so the old one is freed first; free
  // accepts null when there was none.
  std::free(owner->inventory_skin);
  const size_t n = std::strlen(name) + 1;
  owner->inventory_skin = static_cast<char*>(std::malloc(n));
  std::memcpy(owner->inventory_skin, name, n);
}

s32 Inventory(SCRIPT_RUN& run) {
  char sub[SCRIPT_WORD_SIZE];
  run.Next(sub);
  ORV_SCRIPT_MakeKeyword(sub);
  // Null when there is no valid running object. The branches still read their words first, which
  // keeps the script position right.
  IO_RECORD* self = run.io && ORV_INTERACTIVE_ValidIOAddress(run.io) ? run.io : nullptr;
  char w[SCRIPT_WORD_SIZE];
  const bool multi = std::strcmp(sub, "ADDMULTI") == 0 || std::strcmp(sub, "PLAYERADDMULTI") == 0;
  if (std::strcmp(sub, "CREATE") == 0) {
    if (self) CreateContainer(self);
  } else if (std::strcmp(sub, "SKIN") == 0) {
    run.Next(w);
    if (self) SetSkin(self, w);
  } else if (std::strcmp(sub, "DESTROY") == 0) {
    if (self) ORV_INVENTORY_FreeContainer(self);
  } else if (std::strcmp(sub, "OPEN") == 0) {
    // Opening a container that is already open does nothing, so the sound is not repeated. CLOSE
    // likewise acts only when this object's own container is the open one.
    if (self && self->container && inventory_state.open_container != self->container) {
      ORV_INVENTORY_OpenSecondary(self);
      Play(kContainerSample);
    }
  } else if (std::strcmp(sub, "CLOSE") == 0) {
    if (self && self->container && inventory_state.open_container == self->container) {
      ORV_INVENTORY_OpenSecondary(nullptr);
      Play(kContainerSample);
    }
  } else if (std::strcmp(sub, "ADD") == 0 || std::strcmp(sub, "ADDMULTI") == 0 || std::strcmp(sub, "PLAYERADD") == 0 ||
             multi) {
    run.Next(w);
    const s32 count = multi ? SCRIPT_Whole(run.NextNumber()) : 1;
    // Nothing is created while a level is being restored, nor for a multiple add of zero.
    if (!self || script_level_restoring || (multi && count == 0)) return SCRIPT_GO_ON;
    IO_RECORD* io = CreateItem(w);
    if (!io) return SCRIPT_GO_ON;
    if (multi) ApplyCount(io, count);
    // Of the words that reach this branch, only the PLAYER forms start with P; the others fill the
    // running object's container.
    if (sub[0] == 'P') {
      IntoPlayerBags(io);
    } else {
      io->presence = IO_IN_INVENTORY;
      ORV_INVENTORY_InsertInContainer(self->container, io, nullptr, nullptr);
    }
  } else if (std::strcmp(sub, "ADDFROMSCENE") == 0 || std::strcmp(sub, "PLAYERADDFROMSCENE") == 0) {
    run.Next(w);
    if (!self || script_level_restoring) return SCRIPT_GO_ON;
    IO_RECORD* io = SCRIPT_NamedObject(run.io, w);
    // Only items can be moved, and an object cannot be put into its own container.
    if (!IO_Item(io) || io == self) return SCRIPT_GO_ON;
    if (sub[0] == 'P') {
      ORV_INVENTORY_RemoveIO(io);
      IntoPlayerBags(io);
      return SCRIPT_GO_ON;
    }
    // A worn item is unequipped before it moves, so the player does not go on wearing something
    // that lies in a container.
    if (ORV_INTERACTIVE_IsEquippedByPlayer(io)) ORV_EQUIPMENT_Unequip(ORV_INTERACTIVE_Get(0), io, true);
    ORV_INVENTORY_RemoveIO(io);
    // With the mark cleared, a later INVENTORY CREATE on this owner marks the item as used up
    // instead of releasing it.
    io->spawned = 0;
    io->presence = IO_IN_INVENTORY;
    if (!ORV_INVENTORY_InsertInContainer(self->container, io, nullptr, nullptr))
      ORV_INVENTORY_PutInFrontOfPlayer(io, true);
  }
  return SCRIPT_GO_ON;
}

// CLOSESTEALBAG: the character the player is stealing from (its container open beside the
// bags) closes it; any other object changes nothing.
s32 CloseStealBag(SCRIPT_RUN& run) {
  if (!SCRIPT_Npc(run) || !(player.interface_flags & INTERFACE_FLAG_STEALING)) return SCRIPT_GO_ON;
  CONTAINER_GRID* open = inventory_state.open_container;
  if (!open || open->owner != run.io) return SCRIPT_GO_ON;
  // The close event goes out while the container is still recorded as open and the stealing flag
  // is still set; both are cleared afterwards.
  ORV_SCRIPT_SendObjectEvent(open->owner, SM_INVENTORY2_CLOSE, "", nullptr);
  player.interface_flags &= static_cast<u16>(~INTERFACE_FLAG_STEALING);
  inventory_state.open_container = nullptr;
  inventory_state.panel_direction = -1.0f;
  return SCRIPT_GO_ON;
}

const SCRIPT_COMMAND kCommands[] = {
    {"ADDXP", AddXP},
    {"ADDGOLD", AddGold},
    {"ADDBAG", AddBag},
    {"KEYRINGADD", KeyringAdd},
    {"QUEST", Quest},
    {"RIDICULOUS", Ridiculous},
    {"RUNE", Rune},
    {"POISON", Poison},
    {"PLAYERLOOKAT", PlayerLookAt},
    {"PLAYERMANADRAIN", PlayerManaDrain},
    {"EATME", EatMe},
    {"KILLME", KillMe},
    {"REPAIR", Repair},
    {"EQUIP", Equip},
    {"INVENTORY", Inventory},
    {"CLOSESTEALBAG", CloseStealBag},
};

}  // namespace

void SCRIPT_InstallInventoryCommands() { ORV_SCRIPT_AddCommands(kCommands); }
