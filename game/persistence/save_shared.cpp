// What every snapshot writer and reader shares besides the folders and the members: which
// objects and lights a snapshot keeps, the trace log and the game time in whole milliseconds.
#include <string>

#include "app/base/game_clock.h"
#include "app/base/player_record.h"
#include "app/math/vector.h"
#include "engine/lights/lights.h"
#include "game/characters/inventory/inventory.h"
#include "game/characters/player/torch.h"
#include "game/objects/table/objects.h"
#include "game/persistence/level_change.h"
#include "platform/fs/fs.h"

bool save_trace_on = false;

namespace {

// The object at its table index is the torch or equipped (an index of 0 is an empty slot).
bool HeldAt(const IO_RECORD* io, s32 index) {
  if (io == player_torch) return true;
  if (index < 1 || !ORV_INTERACTIVE_ValidIONum(index)) return false;
  for (const s16 slot : player.equipment)
    if (slot == index) return true;
  return false;
}

}  // namespace

bool ORV_CHANGELEVEL_IsHeldByPlayer(const IO_RECORD* io) { return io && HeldAt(io, ORV_INTERACTIVE_GetIndex(io)); }

bool ORV_CHANGELEVEL_IsSavedObject(s32 index) {
  const IO_RECORD* io = index >= 1 ? ORV_INTERACTIVE_Get(index) : nullptr;
  return io && !(io->object_flags & IO_SPELL_MADE) && !ORV_INVENTORY_IsInPlayerBags(io) && !HeldAt(io, index);
}

bool ORV_CHANGELEVEL_IsSavedLight(s32 slot) {
  return slot >= 0 && slot < MAX_STATIC_LIGHTS && static_lights[slot] &&
         !(static_lights[slot]->type & LIGHT_TYPE_TEMPORARY);
}

int ORV_CHANGELEVEL_Log(const char* line) {
  if (!save_trace_on || !line) return 0;
  // Appended in one write, so that a line is there whole or not at all.
  const std::string path = ORV_CHANGELEVEL_SaveRoot() + "ORVlog.txt";
  platform::fs::CreateDirectories(ORV_CHANGELEVEL_SaveRoot());
  const platform::fs::RawHandle h = platform::fs::Open(path, platform::fs::OpenMode::CreateReadWrite);
  if (!h) return 0;
  const std::string text = std::string(line) + "\n";
  const bool written = platform::fs::SeekTo(h, 0, platform::fs::Seek::End) >= 0 &&
                       platform::fs::Write(h, text.data(), text.size()) == static_cast<s64>(text.size());
  platform::fs::Close(h);
  return written ? 1 : 0;
}

s32 ORV_TIME_GetInt(bool respect_hold) { return HOLVA_TruncateToInt(ORV_TIME_Get(respect_hold)); }
