// An object's scripts (the class script beside the model, the instance script in its own
// folder) and its instance folder.
#include <cstdio>
#include <cstdlib>

#include "app/base/build_config.h"
#include "app/files/lookup.h"
#include "app/sys/files.h"
#include "app/sys/paths.h"
#include "game/objects/lifecycle/object_creation.h"
#include "game/objects/scripts/script_run.h"
#include "game/objects/scripts/script_timers.h"
#include "game/objects/object_hooks.h"
#include "game/objects/table/objects.h"
#include "game/objects/scripts/script.h"

bool io_no_dir_creation = false;

namespace {

void LoadScriptText(SCRIPT_RECORD* script, const std::string& path) {
  ORV_SCRIPT_Release(script);
  if (!ORV_INTERACTIVE_ModelPathAccepted(path) || !PAK_FileExists(path)) return;
  size_t size = 0;
  char* text = static_cast<char*>(PAK_FileLoadMalloc(path, &size));
  if (!text) return;
  ORV_SCRIPT_FromBytes(script, text, static_cast<s32>(size));
  std::free(text);
}

}  // namespace

void ORV_INTERACTIVE_LoadClassScript(IO_RECORD* io, const std::string& path) {
  if (io) LoadScriptText(&io->class_script, path);
}

void ORV_INTERACTIVE_LoadScripts(IO_RECORD* io) {
  if (!io) return;
  ORV_TIMER_ClearForObject(io);
  ORV_SCRIPT_Release(&io->instance_script);
  ORV_SCRIPT_Release(&io->class_script);
  std::string class_path = io->model_path;
  PathSetExtension(class_path, ".osl");
  LoadScriptText(&io->class_script, class_path);
  LoadScriptText(&io->instance_script, ORV_INTERACTIVE_InstanceScriptPath(io, io->instance_number));
  io->instance_script.master = &io->class_script;
  if (ORV_INTERACTIVE_GetIndex(io) < 0) return;
  for (const s32 event : {SM_INIT, SM_INITEND}) {
    // Each event to the class script, then to the instance script; the object may leave the
    // table in a handler, and nothing more is sent to it then.
    for (SCRIPT_RECORD* script : {&io->class_script, &io->instance_script}) {
      if (!script->text) continue;
      ORV_SCRIPT_RunEvent(script, event, "", io, nullptr, 0);
      if (!ORV_INTERACTIVE_ValidIOAddress(io)) return;
    }
  }
}

void ORV_INTERACTIVE_ReloadAllScripts() {
  for (s32 i = 0; i < interactive_table.count; ++i) {
    IO_RECORD* io = interactive_table.io[i];
    if (io) ORV_TIMER_ClearForObject(io);
  }
  for (s32 i = 0; i < interactive_table.count; ++i)
    if (IO_RECORD* io = interactive_table.io[i]) ORV_INTERACTIVE_LoadScripts(io);
}

void ORV_INTERACTIVE_MakeInstanceDir(IO_RECORD* io) {
  if (!io || io->instance_number != 0) return;
  // The game makes no folders: it takes a free ident (whose folder does not exist either).
  if (KREPA_IsGameConfiguration()) {
    ORV_INTERACTIVE_SetFreeIdent(io);
    return;
  }
  if (io_no_dir_creation) return;
  s32 n = 1;
  while (LooseDirectoryExists(ORV_INTERACTIVE_InstanceDir(io, n))) ++n;
  const std::string folder = ORV_INTERACTIVE_InstanceDir(io, n);
  if (!ORV_INTERACTIVE_ModelPathAccepted(folder)) return;
  ORV_INTERACTIVE_SetIdent(io, n);
  CreatePathDirectories(folder + "\\");
  ORV_OBJECTS_Hooks().instance_folder_made(io, folder.c_str());
}
