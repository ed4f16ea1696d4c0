// A level's snapshot members: the index of 1,000 objects and 500 global variables written into
// an open container and read back (the container's data stays in memory until its flush); the
// index's encoding alone (implode, complement, and back); the flush of a container of about a
// MiB to the disk, apart.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/base/root_directory.h"
#include "app/files/save_block.h"
#include "app/sys/paths.h"
#include "game/objects/lifecycle/object_lifecycle.h"
#include "game/objects/scripts/script.h"
#include "game/objects/table/objects.h"
#include "game/persistence/level_change.h"
#include "game/persistence/save_members.h"
#include "platform/fs/fs.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int kObjects = 1000;
constexpr int kGlobals = 500;

// The game directory of the run, its object table and its globals.
struct SaveScene {
  // As a member it is created before the constructor body needs its path and destroyed after the
  // destructor body has released the game's data.
  orv_test::TempDir dir{"orv_save_bench"};
  // The game directory has to be set first, since the root path is read back from it and the model
  // paths are built on that root.
  SaveScene() {
    platform::fs::SetGameDirectory(dir.path().string());
    KREPA_RootDirectory = PathStandardize(platform::fs::CurrentDirectoryGamePath());
    // One slot more than the objects, for the record allocated first with argument 0.
    ORV_INTERACTIVE_Init(kObjects + 1);
    ORV_INTERACTIVE_AllocIO(0);
    for (int i = 1; i <= kObjects; ++i) {
      IO_RECORD* io = ORV_INTERACTIVE_AllocIO(1);
      char path[160];
      // Only 37 different paths: 1000 = 27 * 37 + 1, so each is shared by 27 objects, or 28 for
      // THING1. The idents from 1 to 1000 tell them apart.
      std::snprintf(path, sizeof path, "%sGRAPH\\OBJ3D\\INTERACTIVE\\ITEMS\\THING%d\\THING%d.TEO",
                    KREPA_RootDirectory.c_str(), i % 37, i % 37);
      ORV_INTERACTIVE_SetModelPath(io, path);
      ORV_INTERACTIVE_SetIdent(io, i);
    }
    for (int i = 0; i < kGlobals; ++i) {
      char name[32];
      // Cycles the three prefixes: $global_0 is text, #global_1 and &global_2 are numbers, giving
      // 167, 167 and 166 variables.
      const char prefix = "$#&"[i % 3];
      std::snprintf(name, sizeof name, "%cglobal_%d", prefix, i);
      SCRIPT_VARIABLE* v = prefix == '$' ? ORV_SCRIPT_SetText(&script_globals, &script_global_count, name, "a value of some words")
                                         : ORV_SCRIPT_SetFloat(&script_globals, &script_global_count, name, static_cast<float>(i));
      // Both number prefixes go through the float setter, so the kind is written here to make the
      // '#' ones long.
      v->kind = prefix == '$' ? SVAR_GLOBAL_TEXT : prefix == '#' ? SVAR_GLOBAL_LONG : SVAR_GLOBAL_FLOAT;
    }
    current_save_folder = 1;
    ORV_CHANGELEVEL_EnsureCurDir();
  }
  ~SaveScene() {
    ORV_INTERACTIVE_FreeAll();
    ORV_SCRIPT_FreeGlobals();
    ORV_CHANGELEVEL_FreeReadBuffer();
  }
};

// Built once and shared, so the benchmarks see the same table and globals; each calls it before
// its timed loop.
SaveScene& Scene() {
  static SaveScene scene;
  return scene;
}

// The push and pop calls take no container argument; they reach this local block through
// save_main_block, which is therefore cleared before the block goes out of scope.
void BM_IndexAndGlobalsIntoAContainerAndBack(benchmark::State& state) {
  Scene();
  SAVE_BLOCK block;
  SaveBlock_Create(&block, (save_cur_dir + "Gsave.sav").c_str());
  save_main_block = &block;
  for (auto _ : state) {
    // A round is one whole session: open, push, pop, close. The members are read back before the
    // close, within the session that wrote them. Any refusal turns the result into an error
    // instead of a time.
    if (!SaveBlock_OpenWrite(&block, false, true)) state.SkipWithError("no write session");
    SAVE_INDEX_HEADER header;
    if (ChangeLevel_PushIndex(&header, 1) != 1 || ChangeLevel_PushGlobals() != 1) state.SkipWithError("refused");
    if (ORV_CHANGELEVEL_Pop_Index(&header, 1) != 1 || ORV_CHANGELEVEL_Pop_Zones_n_Lights(&header, 1) != 1 ||
        ORV_CHANGELEVEL_Pop_Globals() != 1)
      state.SkipWithError("not read back");
    benchmark::DoNotOptimize(save_index_objects.data());
    SaveBlock_Close(&block);
  }
  save_main_block = nullptr;
  SaveBlock_FreeEntries(&block);
}
BENCHMARK(BM_IndexAndGlobalsIntoAContainerAndBack)->Unit(benchmark::kMillisecond);

// Fills an index by hand with the same 37 repeating paths as the scene's table, so the encoder
// meets similar repetition, but no container or object table takes part in the loop. The scene is
// still needed for the root directory.
void BM_IndexEncodingAlone(benchmark::State& state) {
  Scene();
  SAVE_INDEX index;
  index.objects.resize(kObjects);
  for (int i = 0; i < kObjects; ++i) {
    std::snprintf(index.objects[i].model_path, SAVE_PATH_SIZE, "%sGRAPH\\OBJ3D\\INTERACTIVE\\ITEMS\\THING%d\\THING%d.TEO",
                  KREPA_RootDirectory.c_str(), i % 37, i % 37);
    index.objects[i].ident = i + 1;
    index.objects[i].table_index = i + 1;
  }
  const std::vector<u8> plain = ORV_CHANGELEVEL_IndexBytes(index);
  std::vector<u8> stored, back;
  for (auto _ : state) {
    ORV_CHANGELEVEL_EncodeMember(plain.data(), plain.size(), &stored);
    ORV_CHANGELEVEL_DecodeMember(stored.data(), stored.size(), &back);
    benchmark::DoNotOptimize(back.data());
  }
  // Counts the plain size once per round, though a round both encodes and decodes it.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * plain.size()));
}
BENCHMARK(BM_IndexEncodingAlone)->Unit(benchmark::kMillisecond);

void BM_FlushOfAMebibyteToTheDisk(benchmark::State& state) {
  Scene();
  std::vector<u8> bytes(1 << 20);
  // Takes bits 24 to 31 of a multiplicative hash, so neighbouring bytes differ without a random
  // generator: i = 1 gives 0x9E and i = 2 gives 0x3C. The content is the same on every run.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<u8>(i * 2654435761u >> 24);
  SAVE_BLOCK block;
  SaveBlock_Create(&block, (save_cur_dir + "Gsave.sav").c_str());
  for (auto _ : state) {
    // Opening the session and handing over the bytes happen off the clock. They are repeated each
    // round so that every timed flush has a full member to write.
    state.PauseTiming();
    if (!SaveBlock_OpenWrite(&block, false, true)) state.SkipWithError("no write session");
    SaveBlock_Write(&block, "lvl001.sav", bytes.data(), bytes.size());
    state.ResumeTiming();
    if (!SaveBlock_Flush(&block)) state.SkipWithError("not flushed");
  }
  SaveBlock_FreeEntries(&block);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_FlushOfAMebibyteToTheDisk)->Unit(benchmark::kMillisecond);

}  // namespace
