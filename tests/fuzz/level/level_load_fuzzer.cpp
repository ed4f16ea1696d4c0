// Arbitrary bytes as the level files of a game directory, through the whole load: the
// files are read, the running level replaced or kept, and every object the load places
// has a path inside the game directory. Each input is the level file as it is, or (first
// byte odd) the body of a well-formed header, so that mutations reach the placement; a
// second part after a 0xFF 0x00 0xFF marker becomes the lighting file.
#include <stdlib.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "app/base/root_directory.h"
#include "app/files/compress.h"
#include "game/persistence/level_content.h"
#include "platform/base/le.h"
#include "platform/base/log.h"
#include "platform/fs/fs.h"
#include "platform/window/msgbox.h"
#include "tests/fuzz/inside_game_directory.h"

namespace fs = platform::fs;

namespace {

constexpr const char* kLevel = "Graph\\Levels\\Level1\\level1.klf";
constexpr const char* kLighting = "Graph\\Levels\\Level1\\level1.llf";

void CheckInside(const std::string& path) {
  if (!path.empty() && !fuzz::InsideGameDirectory(KREPA_RootDirectory, path)) std::abort();
}

std::vector<u8> WithHeader(const u8* data, size_t size) {
  std::vector<u8> file(KLF_HEADER_SIZE, 0);
  if (size < 8) return file;
  static const float kVersions[] = {1.0f, 1.003f, KLF_VERSION_CURRENT};
  const float version = kVersions[data[0] % 3];
  le::putf(file.data(), version);
  std::memcpy(file.data() + 4, KLF_MAGIC, 10);
  le::put32(file.data() + 304, data[1] & 1);   // a scene
  le::put32(file.data() + 308, data[2] % 8);   // objects
  le::put32(file.data() + 312, data[3] % 4);   // nodes
  le::put32(file.data() + 316, data[4] % 4);   // links per node
  le::put32(file.data() + 1352, data[5] % 4);  // lights
  le::put32(file.data() + 1356, data[6] % 4);  // fogs
  le::put32(file.data() + 1372, data[7] % 4);  // paths
  if (version == KLF_VERSION_CURRENT) {
    size_t packed_size = 0;
    u8* packed = ImplodeAlloc(data + 8, size - 8, &packed_size);
    if (!packed) return {};
    file.insert(file.end(), packed, packed + packed_size);
    std::free(packed);
  } else {
    file.insert(file.end(), data + 8, data + size);
  }
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  plog::SetSink([](plog::Level, std::string_view) {});
  platform::window::SetMessageBoxHook([](const platform::window::MessageBoxRequest&) { return platform::window::IDOK; });
  char dir[] = "/tmp/orv-level-fuzz-XXXXXX";
  if (!mkdtemp(dir)) std::abort();
  fs::SetGameDirectory(dir);
  KREPA_RootDirectory = fs::CurrentDirectoryGamePath();
  fs::CreateDirectories("Graph\\Levels\\Level1");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
  if (size < 1) return 0;
  const std::string_view all(reinterpret_cast<const char*>(data + 1), size - 1);
  const size_t marker = all.find(std::string_view("\xFF\x00\xFF", 3));
  const std::string_view level = all.substr(0, marker);
  const u8* level_bytes = reinterpret_cast<const u8*>(level.data());
  const std::vector<u8> klf = (data[0] & 1) ? WithHeader(level_bytes, level.size())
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
  for (const KLF_OBJECT& o : level_content.objects) CheckInside(o.model_path);
  CheckInside(level_content.scene_folder);
  // Any path of the input through the rule itself.
  std::string path(level.substr(0, 300));
  if (ORV_LEVELFILE_RebasePath(&path)) CheckInside(path);
  return 0;
}
