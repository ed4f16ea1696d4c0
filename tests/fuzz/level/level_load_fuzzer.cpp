// Arbitrary bytes as the level files of a game directory, through the whole load: the
// files are read, the running level replaced or kept, and every object the load places
// has a path inside the game directory. After a first byte, the input is the level file
// as it is, or (first byte odd) the body of a well-formed header, so that mutations reach
// the placement; a second part after a 0xFF 0x00 0xFF marker becomes the lighting file.
#include <stdlib.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "app/base/root_directory.h"
#include "game/objects/lifecycle/object_lifecycle.h"
#include "game/objects/table/objects.h"
#include "game/objects/table/path_nodes.h"
#include "game/persistence/level_content.h"
#include "platform/base/log.h"
#include "platform/fs/fs.h"
#include "platform/window/msgbox.h"
#include "tests/fuzz/inside_game_directory.h"
#include "tests/fuzz/level/level_around_body.h"

namespace fs = platform::fs;

namespace {

constexpr const char* kLevel = "Graph\\Levels\\Level1\\level1.klf";
constexpr const char* kLighting = "Graph\\Levels\\Level1\\level1.llf";

void CheckInside(const std::string& path) {
  if (!path.empty() && !fuzz::InsideGameDirectory(KREPA_RootDirectory, path)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  plog::SetSink([](plog::Level, std::string_view) {});
  platform::window::SetMessageBoxHook([](const platform::window::MessageBoxRequest&) { return platform::window::IDOK; });
  platform::window::SetMessageBoxEcho(false);
  char dir[] = "/tmp/orv-level-fuzz-XXXXXX";
  if (!mkdtemp(dir)) std::abort();
  fs::SetGameDirectory(dir);
  KREPA_RootDirectory = fs::CurrentDirectoryGamePath();
  fs::CreateDirectories("Graph\\Levels\\Level1");
  // One model the entries may name, so that placed objects are made.
  fs::CreateDirectories("Graph\\Obj3D\\Interactive\\FIX_INTER\\door");
  fs::WriteFile("Graph\\Obj3D\\Interactive\\FIX_INTER\\door\\door.pxo", "x", 1);
  ORV_INTERACTIVE_Init(10);
  ORV_NODES_Init(1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
  if (size < 1) return 0;
  const std::string_view all(reinterpret_cast<const char*>(data + 1), size - 1);
  const size_t marker = all.find(std::string_view("\xFF\x00\xFF", 3));
  const std::string_view level = all.substr(0, marker);
  const u8* level_bytes = reinterpret_cast<const u8*>(level.data());
  const std::vector<u8> klf = (data[0] & 1) ? fuzz::LevelAroundBody(level_bytes, level.size())
                                            : std::vector<u8>(level_bytes, level_bytes + level.size());
  fs::WriteFile(kLevel, klf.data(), klf.size());
  if (marker != std::string_view::npos) {
    const std::string_view lighting = all.substr(marker + 3);
    fs::WriteFile(kLighting, lighting.data(), lighting.size());
  } else {
    fs::DeleteFile(kLighting);
  }
  const s32 loads = level_content.loads;
  const int result = ORV_LEVELFILE_Load((KREPA_RootDirectory + kLevel).c_str());
  if ((result == 1) != (level_content.loads == loads + 1)) std::abort();
  for (s32 i = 1; i < interactive_table.count; ++i)
    if (const IO_RECORD* io = interactive_table.io[i]) CheckInside(io->model_path);
  ORV_INTERACTIVE_FreeAll();
  CheckInside(level_content.scene_folder);
  // Any path of the input through the rule itself.
  std::string path(level.substr(0, 300));
  if (ORV_LEVELFILE_RebasePath(&path)) CheckInside(path);
  return 0;
}
