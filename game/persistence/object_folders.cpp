// The editor's housekeeping of the objects' instance folders: removing the objects it added and
// never saved, and saving an object's script text.
#include <cstdio>
#include <string>

#include "app/base/error_boxes.h"
#include "app/interactive/interactive_table.h"
#include "app/sys/files.h"
#include "app/sys/paths.h"
#include "game/objects/lifecycle/object_creation.h"
#include "game/objects/lifecycle/object_lifecycle.h"
#include "game/objects/scripts/script.h"
#include "game/objects/table/io_record.h"
#include "game/persistence/level_content.h"
#include "game/persistence/object_folders.h"
#include "platform/fs/fs.h"

s32 editor_added_objects = 0;

void ORV_LEVELFILE_RemoveObjectDir() {
  if (editor_added_objects == 0) return;
  if (!AskOkCancel("You have added objects, but not saved them...\nDELETE THEM ??????", "KREPA WARNING")) return;
  for (s32 i = 1; i < interactive_table.count; ++i) {
    IO_RECORD* io = interactive_table.io[i];
    if (!io || io->spawned == 1 || !(io->editor_flags & IO_EDITOR_ADDED) || io->instance_number <= 0) continue;
    // The folder comes from the model path: only one inside the game directory is touched.
    const std::string folder = ORV_INTERACTIVE_InstanceDir(io, io->instance_number);
    if (ORV_INTERACTIVE_ModelPathAccepted(folder) && LooseDirectoryExists(folder + "\\")) {
      char question[600];
      std::snprintf(question, sizeof question, "Really remove Directory & Directory Contents ?\n\n%s", folder.c_str());
      if (AskOkCancel(question, "WARNING")) {
        const std::string dir = folder + "\\";
        ORV_LEVELFILE_LogDirDestruction(dir.c_str());
        DeleteDirectoryTree(dir);
      }
    }
    ORV_INTERACTIVE_ReleaseIO(io);
  }
}

void ORV_LEVELFILE_SaveObjectScript(IO_RECORD* io, int kind) {
  if (!io || (kind != SCRIPT_KIND_CLASS && kind != SCRIPT_KIND_INSTANCE)) return;
  SCRIPT_RECORD* script = kind == SCRIPT_KIND_CLASS ? &io->class_script : &io->instance_script;
  std::string file;
  if (kind == SCRIPT_KIND_CLASS) {
    file = io->model_path;
    PathSetExtension(file, "OSL");
  } else if (io->instance_number == 0) {
    ShowInfoPopup("NO IDENT...");
  } else if (!LooseDirectoryExists(ORV_INTERACTIVE_InstanceDir(io, io->instance_number) + "\\")) {
    ShowInfoPopup("Local DIR don't Exists...");
  } else {
    file = ORV_INTERACTIVE_InstanceScriptPath(io, io->instance_number);
  }
  if (!file.empty()) {
    // The path comes from the model path: one that leaves the game directory is never written to.
    const bool written = ORV_INTERACTIVE_ModelPathAccepted(io->model_path) &&
                         platform::fs::WriteFile(file, script->text ? script->text : "",
                                                 script->size > 0 && script->text ? static_cast<size_t>(script->size) : 0);
    if (!written) ShowInfoPopup("Unable To Save...");
  }
  ORV_SCRIPT_ComputeShortcuts(script);
}
