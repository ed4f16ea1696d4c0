// SETPATH: an object follows a path of the level (its use path), started now from where it
// was placed; the per-frame update moves it along (ORV_INTERACTIVE_UpdateAll).
#include <cstring>

#include "app/base/game_clock.h"
#include "game/characters/paths/paths.h"
#include "game/objects/table/io_record.h"
#include "game/objects/scripts/commands/script_commands.h"
#include "platform/strings/strings.h"

namespace {

namespace ps = platform::strings;

constexpr s32 kFlagsPlain = 0x8, kFlagsW = 0x4A, kFlagF = 0x4;

// SETPATH [-wf] path | SETPATH NONE.
s32 SetPath(SCRIPT_RUN& run) {
  char options[SCRIPT_WORD_SIZE] = "", name[SCRIPT_WORD_SIZE];
  run.Next(name);
  if (name[0] == '-') {
    ps::CopyBounded(options, sizeof options, name);
    run.Next(name);
  }
  IO_RECORD* io = run.io;
  if (!io) return SCRIPT_GO_ON;
  if (ps::EqualsNoCase(name, "NONE")) {
    delete io->use_path;
    io->use_path = nullptr;
    return SCRIPT_GO_ON;
  }
  PATH_ZONE* path = ORV_PATHS_FindByName(name);
  if (!path) return SCRIPT_GO_ON;
  auto has = [&](char c) { return std::strchr(options, c) || std::strchr(options, c + 32); };
  delete io->use_path;
  USE_PATH* u = new USE_PATH{};
  u->path = path;
  u->start_time = u->current_time = ORV_TIME_Get(true);
  u->flags = has('W') ? kFlagsW : kFlagsPlain;
  if (has('F')) u->flags |= kFlagF;
  u->origin[0] = io->initial_position.x, u->origin[1] = io->initial_position.y, u->origin[2] = io->initial_position.z;
  u->last_waypoint = -1;
  io->use_path = u;
  return SCRIPT_GO_ON;
}

const SCRIPT_COMMAND kCommands[] = {
    {"SETPATH", SetPath},
};

}  // namespace

void SCRIPT_InstallPathCommands() { ORV_SCRIPT_AddCommands(kCommands); }
