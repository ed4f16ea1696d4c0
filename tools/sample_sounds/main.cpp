// orv-sample-sounds <folder>: writes the sample game's synthesised sounds and sound tables
// as loose files under the folder (the sample-data builder packs them).
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tools/sample_sounds/sample_sounds.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: orv-sample-sounds <folder>\n");
    return 2;
  }
  for (const SAMPLE_MEMBER& m : SAMPLE_BuildSounds()) {
    std::string rel = m.path;
    for (char& c : rel)
      if (c == '\\') c = '/';
    std::filesystem::path p = std::filesystem::path(argv[1]) / rel;
    std::error_code ec;
    std::filesystem::create_directories(p.parent_path(), ec);
    std::ofstream f(p, std::ios::binary);
    f.write(reinterpret_cast<const char*>(m.bytes.data()), static_cast<std::streamsize>(m.bytes.size()));
    if (!f) {
      std::fprintf(stderr, "orv-sample-sounds: cannot write %s\n", p.string().c_str());
      return 1;
    }
  }
  return 0;
}
