// A level's worth of objects made as the level file makes them (flags 6: no mesh, no ON
// LOAD): 1,000 objects of 20 models (fixed objects, characters and items with their icons)
// in a game directory of the benchmark's own, then released.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/base/root_directory.h"
#include "app/files/lookup.h"
#include "game/objects/lifecycle/object_creation.h"
#include "game/objects/lifecycle/object_lifecycle.h"
#include "game/objects/table/objects.h"
#include "platform/fs/fs.h"
#include "platform/strings/strings.h"
#include "tests/support/temp_dir.h"

namespace {

void BM_CreateThousandObjects(benchmark::State& state) {
  orv_test::TempDir dir("orv_bench");
  platform::fs::SetGameDirectory(dir.path().string());
  KREPA_RootDirectory = platform::strings::UpperAscii(platform::fs::CurrentDirectoryGamePath());
  PAK_ResetLookup();
  std::vector<std::string> models;
  const char* kinds[] = {"FIX_INTER", "NPC", "Items"};
  for (int m = 0; m < 20; ++m) {
    const std::string name = "model" + std::to_string(m);
    const std::string rel = std::string("Graph/Obj3D/Interactive/") + kinds[m % 3] + "/" + name + "/" + name;
    dir.Put(rel + ".pxo");
    dir.Put(rel + ".osl", "ON INIT { ACCEPT }\n");
    dir.Put(rel + "[Icon].bmp");
    std::string game = rel;
    for (char& c : game)
      if (c == '/') c = '\\';
    models.push_back(KREPA_RootDirectory + game + ".pxo");
  }
  platform::fs::InvalidateCache();
  ORV_INTERACTIVE_Init(10);
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i)
      benchmark::DoNotOptimize(ORV_INTERACTIVE_AddByPath(models[i % 20].c_str(), i + 1, IO_CREATE_LEVEL_FILE));
    state.PauseTiming();
    ORV_INTERACTIVE_FreeAll();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CreateThousandObjects)->Unit(benchmark::kMillisecond);

}  // namespace
