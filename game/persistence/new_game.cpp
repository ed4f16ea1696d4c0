// A new game's reset.
#include "game/persistence/new_game.h"

#include <string>

#include "app/base/root_directory.h"
#include "app/sys/files.h"
#include "app/sys/paths.h"
#include "engine/navigation/path_queue.h"
#include "game/characters/inventory/equipment.h"
#include "game/characters/inventory/inventory.h"
#include "game/characters/player/player.h"
#include "game/characters/player/torch.h"
#include "game/objects/table/io_record.h"
#include "game/objects/lifecycle/object_lifecycle.h"
#include "game/objects/table/objects.h"
#include "game/persistence/level_change.h"
#include "platform/fs/fs.h"
#include "platform/strings/strings.h"

namespace ps = platform::strings;

// Resets what a new game must not inherit and empties its working save folder.
// ORV_PLAYER_NewGameReset clears player state and objects first, then asks
// ORV_CHANGELEVEL_InSaveRoot before it deletes anything on disk. That check peels off the game
// root and then the save root, ignoring case, and accepts only what still names something below
// them.
bool ORV_CHANGELEVEL_InSaveRoot(std::string_view folder) {
  const std::string& root = KREPA_RootDirectory;
  const std::string save_root = std::string("Save") + save_folder_suffix + "\\";
  if (folder.empty() || folder.size() < root.size() || !ps::StartsWithNoCase(folder, root)) return false;
  const std::string_view below_root = folder.substr(root.size());
  // A suffix holding "..\" or a drive would put the save root elsewhere.
  if (!PathStaysBelow(below_root) || !ps::StartsWithNoCase(below_root, save_root)) return false;
  const std::string_view below_save = below_root.substr(save_root.size());
  // With no suffix, "Save\Cur0001\" below the game root leaves "Cur0001\" and passes, while
  // "Save\" alone leaves nothing and fails.
  return below_save.find_first_not_of("\\/") != std::string_view::npos;  // never the save root itself
}

void ORV_PLAYER_NewGameReset() {
  HOLVA_PathQueueClear();
  HOLVA_PathQueueStop();
  ORV_PLAYER_ResetAttributes();
  ORV_PLAYER_DropTorch();
  ORV_INTERACTIVE_FreeAll();
  // The containers may have been among the objects just freed, so both pointers are dropped.
  inventory_state.open_container = nullptr;
  inventory_state.shown_container = nullptr;
  ORV_EQUIPMENT_UnequipAll();
  // The working save folder starts empty; one outside the save root is left alone.
  char folder[512];
  ORV_CHANGELEVEL_CurDir(current_save_folder, folder, sizeof(folder));
  if (ORV_CHANGELEVEL_InSaveRoot(folder)) {
    ORV_CHANGELEVEL_EnsureCurDir();
    DeleteDirectoryTree(folder);
    platform::fs::CreateDirectories(folder);
  }
  // Object 0 outlasts the freeing, so its halo is switched off here; its other flag bits stay.
  if (IO_RECORD* io = ORV_INTERACTIVE_Get(0)) io->halo.flags &= ~static_cast<s32>(HALO_ON);
}
