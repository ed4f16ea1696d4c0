// Arbitrary bytes as "misc\startupvids.txt": the list's lines are read with their length
// rule, and every movie path made from a line stays inside the game's "misc" folder.
#include <cstdlib>
#include <string>
#include <vector>

#include "app/base/root_directory.h"
#include "shell/core/startup_videos.h"
#include "tests/fuzz/inside_game_directory.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  KREPA_RootDirectory = "\\GAME\\";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
  std::vector<std::string> lines;
  KREPA_SplitStartupList(reinterpret_cast<const char*>(data), size,
                         [](const char* line, void* context) { static_cast<std::vector<std::string>*>(context)->push_back(line); },
                         &lines);
  if (lines.empty()) std::abort();  // even an empty text gives one (empty) line
  const std::string misc = KREPA_RootDirectory + "misc\\";
  for (const std::string& line : lines) {
    if (line.size() >= STARTUP_LIST_LINE) std::abort();
    char path[512];
    if (!KREPA_StartupMoviePath(line.c_str(), path, sizeof(path))) continue;
    // Below "misc", and not the folder itself.
    const std::string p(path);
    if (p.size() == misc.size() || !fuzz::InsideGameDirectory(misc, p)) std::abort();
  }
  return 0;
}
