// The commands that describe an item for the player's equipment and bags: SETEQUIP (its
// modifiers, kept by the equipment code), SETPLAYERTWEAK (what it changes on the player's
// body when worn) and PLAYERSTACKSIZE. The other item and inventory commands are in
// script_inventory_commands.cpp.
#include <cstring>

#include "game/characters/inventory/equipment.h"
#include "game/objects/table/io_record.h"
#include "game/objects/scripts/commands/script_commands.h"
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

// SETPLAYERTWEAK SKIN old new, or SETPLAYERTWEAK any-word mesh: kept for the body's rebuild,
// which checks the names before it uses them.
s32 SetPlayerTweak(SCRIPT_RUN& run) {
  char what[SCRIPT_WORD_SIZE], a[SCRIPT_WORD_SIZE], b[SCRIPT_WORD_SIZE] = "";
  run.Next(what);
  run.Next(a);
  const bool skin = ps::EqualsNoCase(what, "SKIN");
  if (skin) run.Next(b);
  IO_RECORD* io = run.io;
  if (!io) return SCRIPT_GO_ON;
  if (!io->tweak_skin) io->tweak_skin = new IO_TWEAK_SKIN{};
  IO_TWEAK_SKIN& t = *io->tweak_skin;
  if (skin) {
    ps::CopyBounded(t.old_skin, sizeof t.old_skin, a);
    ps::CopyBounded(t.new_skin, sizeof t.new_skin, b);
  } else {
    ps::CopyBounded(t.mesh, sizeof t.mesh, a);
  }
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
    {"SETPLAYERTWEAK", SetPlayerTweak},
    {"PLAYERSTACKSIZE", PlayerStackSize},
};

}  // namespace

void SCRIPT_InstallItemCommands() { ORV_SCRIPT_AddCommands(kCommands); }
