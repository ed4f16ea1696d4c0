// The sample game's Level1 for the characters' benchmarks: its fast scene read from the
// built sample game directory (build/sample-game) once, as the active background.
#pragma once

#include <string>

#include "app/base/root_directory.h"
#include "app/files/lookup.h"
#include "app/sys/paths.h"
#include "engine/background/background.h"
#include "engine/level/scene_load.h"
#include "engine/navigation/path_queue.h"
#include "platform/fs/fs.h"

// Level1 loaded once; false when the sample game directory is not there.
inline bool BENCH_LoadLevel1() {
  static const bool loaded = [] {
    platform::fs::SetGameDirectory(std::string(ORV_BINARY_DIR) + "/sample-game");
    platform::fs::InvalidateCache();
    if (!platform::fs::FileExists("data.pak")) return false;
    KREPA_RootDirectory = PathStandardize(platform::fs::CurrentDirectoryGamePath());
    PAK_AddArchive(KREPA_RootDirectory + "data.pak", nullptr);
    PAK_AddArchive(KREPA_RootDirectory + "data2.pak", KREPA_RootDirectory.c_str());
    active_background = &level_background;
    level_scene = LEVEL_SCENE{};
    level_scene.path = "Graph\\Levels\\Level1\\level1.scn";
    HOLVA_LoadScene(nullptr);
    HOLVA_PathQueueStop();
    return level_background.tiles != nullptr;
  }();
  return loaded;
}
