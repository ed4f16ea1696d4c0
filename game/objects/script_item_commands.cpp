// The commands that describe an item for the player's equipment and bags: SETEQUIP (its
// modifiers, kept by the equipment code) and PLAYERSTACKSIZE. The other item and inventory
// commands come with the equipment and the bags, each family in its own file.
#include <cstring>

#include "game/characters/equipment.h"
#include "game/objects/script_commands.h"
#include "platform/strings/strings.h"

namespace {

namespace ps = platform::strings;

constexpr s32 kStackSizeMax = 100;

// SETEQUIP [option] modifier value[%], or SETEQUIP -r.
s32 SetEquip(SCRIPT_RUN& run) {
  char option[SCRIPT_WORD_SIZE] = "", name[SCRIPT_WORD_SIZE], value[SCRIPT_WORD_SIZE];
  run.Next(name);
  if (name[0] == '-') {
    if (ps::EqualsNoCase(name, "-r")) {
      ORV_EQUIPMENT_ClearSpecials(run.io);
      return SCRIPT_GO_ON;
    }
    ps::CopyBounded(option, sizeof option, name);
    run.Next(name);
  }
  run.Next(value);
  const size_t n = std::strlen(value);
  const s16 percent = n > 0 && value[n - 1] == '%' ? 1 : 0;
  const float v = ORV_SCRIPT_ValueAsNumber(value, run.script, run.io);
  if (SCRIPT_Item(run)) ORV_EQUIPMENT_SetModifier(run.io, option, name, v, percent);
  return SCRIPT_GO_ON;
}

s32 PlayerStackSize(SCRIPT_RUN& run) {
  const s32 v = SCRIPT_Whole(run.NextNumber());
  if (ITEM_DATA* item = SCRIPT_Item(run))
    item->stack_size = static_cast<s16>(v < 1 ? 1 : v > kStackSizeMax ? kStackSizeMax : v);
  return SCRIPT_GO_ON;
}

const SCRIPT_COMMAND kCommands[] = {
    {"SETEQUIP", SetEquip},
    {"PLAYERSTACKSIZE", PlayerStackSize},
};

}  // namespace

void SCRIPT_InstallItemCommands() { ORV_SCRIPT_AddCommands(kCommands); }
