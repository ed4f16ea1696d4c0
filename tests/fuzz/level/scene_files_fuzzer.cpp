// Arbitrary bytes as the scene files of a level folder, through the level's load from them:
// the folder read as one multi-scene (every file read and converted, or the folder refused
// whole and nothing written), its objects placed into the background, its anchors generated,
// its rooms and distances measured and its fast scene written; a fast scene just written must
// then read back. Nothing may crash, hang, leak or read outside a buffer.
//
// The input: a first byte (bit 0: the anchors are not generated), then up to four scene
// files, one after the other, separated by 0xFF 0x00 0xFF markers.
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/base/root_directory.h"
#include "engine/background/background.h"
#include "engine/background/rooms.h"
#include "engine/level/scene_load.h"
#include "engine/lights/lights.h"
#include "engine/navigation/path_queue.h"
#include "engine/objects/prax.h"
#include "platform/fs/fs.h"
#include "tests/fuzz/quiet_game_directory.h"

namespace fs = platform::fs;

namespace {

constexpr const char* kFolder = "Graph\\Levels\\Fuzz\\";
constexpr int kMostFiles = 4;

void Reset() {
  HOLVA_PathQueueStop();
  HOLVA_ReleasePortals();
  HOLVA_FreeRoomDistances();
  HOLVA_FreeBackground(active_background);
  HOLVA_InitBackground(active_background, 160, 160, 100, 100);
  HOLVA_InitLights();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietGameDirectory("scene-files");
  fs::CreateDirectories(kFolder);
  active_background = &level_background;
  holva_fast_scene_force = 0;  // the stored path and sources are checked as the editor does
  Reset();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
  if (size < 1) return 0;
  for (const fs::FileInfo& f : fs::ListDirectory(kFolder)) fs::DeleteFile(std::string(kFolder) + f.name);
  const std::string fast = HOLVA_FastScenePath(kFolder);
  fs::DeleteFile(fast);
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  for (int i = 0; i < kMostFiles && (i == 0 || !rest.empty()); ++i) {
    const size_t marker = rest.find(std::string_view("\xFF\x00\xFF", 3));
    const std::string_view file = rest.substr(0, marker);
    fs::WriteFile(std::string(kFolder) + "s" + std::to_string(i) + ".scn", file.data(), file.size());
    rest = marker == std::string_view::npos ? std::string_view() : rest.substr(marker + 3);
  }
  holva_anchor_generation = (data[0] & 1) == 0;
  level_scene.path = kFolder;
  level_scene.offset = HOLVA_VEC3{0, 0, 0};
  MULTI_SCENE* scenes = HOLVA_LoadMultiScene((KREPA_RootDirectory + kFolder).c_str());
  if (!scenes) {
    // A refused folder builds nothing and writes no fast scene to outlive it.
    if (holva_scene_load_failure.empty() || fs::FileExists(fast)) std::abort();
  } else {
    scenes->pos = HOLVA_VEC3{3000, 0, 3000};
    HOLVA_LoadScene(scenes);
    HOLVA_FreeMultiScene(scenes);
    if (fs::FileExists(fast)) {
      Reset();
      if (!HOLVA_LoadFastScene(kFolder)) std::abort();  // what was written reads back
    }
  }
  Reset();
  return 0;
}
