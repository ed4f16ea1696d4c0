// SETCONTROLLEDZONE: the running object becomes the controller of a zone, told of every
// entry and exit. Nothing for an unknown zone or without an object.
#include "game/characters/paths/path_editor.h"
#include "game/characters/paths/paths.h"
#include "game/objects/table/objects.h"
#include "game/objects/scripts/commands/script_commands.h"

namespace {

s32 SetControlledZone(SCRIPT_RUN& run) {
  char w[SCRIPT_WORD_SIZE];
  run.Next(w);
  PATH_ZONE* zone = ORV_PATHS_FindByName(w);
  if (!zone || !run.io) return SCRIPT_GO_ON;
  char name[128];
  ORV_INTERACTIVE_GetScriptName(run.io, name, sizeof name);
  ORV_PATHS_SetController(zone, name);
  return SCRIPT_GO_ON;
}

const SCRIPT_COMMAND kCommands[] = {
    {"SETCONTROLLEDZONE", SetControlledZone},
};

}  // namespace

void SCRIPT_InstallZoneCommands() { ORV_SCRIPT_AddCommands(kCommands); }
