// Loading a full 160 x 160-tile level from its fast scene: the file is written once by the
// writer from a generated floor with 64 rooms, their portals, one linked anchor per tile and
// the room distances; each iteration reads it whole (header, decompression, checks, tiles,
// anchors, rooms, the reference lists built as the polygons are read) and runs what follows
// a load without a device (portal preparation). The explode alone is timed on the side: "explode_share" is its part of the
// load. The loaded level's digest is compared with the one recorded for this file
// ("same_level" 1): a faster load must leave exactly the same state.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/files/compress.h"
#include "engine/background/fast_scene.h"
#include "engine/background/rooms.h"
#include "tests/engine/background/grid_digest.h"
#include "tests/engine/background/sample_scene.h"

namespace {

BKG_GRID grid;
constexpr u64 kRecordedLevel = 0xc7ed11ccc4742c4full;

const std::vector<u8>& LevelFile() {
  static const std::vector<u8> file = [] {
    active_background = &grid;
    HOLVA_InitBackground(&grid, 160, 160, 100, 100);
    sample_scene::Build(sample_scene::Options{});
    FAST_SCENE_WRITE in;
    in.path = "GAME\\LEVELS\\BENCH\\";
    std::vector<u8> out;
    HOLVA_WriteFastScene(in, &out);
    return out;
  }();
  return file;
}

void BM_LoadFullLevel(benchmark::State& state) {
  const std::vector<u8>& file = LevelFile();
  FAST_SCENE_HEADER h;
  HOLVA_ReadFastSceneHeader(file.data(), file.size(), &h);
  std::vector<u8> body(static_cast<size_t>(h.body_size));
  double explode_s = 0, load_s = 0, read_s = 0;
  using clock = std::chrono::steady_clock;
  for (auto _ : state) {
    state.PauseTiming();
    size_t got = 0;
    const auto e0 = clock::now();
    ExplodeInto(h.body, h.body_length, body.data(), body.size(), &got);
    explode_s += std::chrono::duration<double>(clock::now() - e0).count();
    state.ResumeTiming();
    const auto l0 = clock::now();
    FAST_SCENE_HEADER header;
    FAST_SCENE_STATE s;
    HOLVA_ReadFastSceneHeader(file.data(), file.size(), &header);
    if (!HOLVA_ReadFastSceneBody(header, &s, nullptr)) state.SkipWithError("refused");
    const auto r1 = clock::now();
    HOLVA_PreparePortals();
    const auto r2 = clock::now();
    load_s += std::chrono::duration<double>(r2 - l0).count();
    read_s += std::chrono::duration<double>(r1 - l0).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["load_ms"] = load_s / n * 1e3;
  state.counters["explode_ms"] = explode_s / n * 1e3;
  state.counters["explode_share"] = explode_s / load_s;
  state.counters["read_ms"] = read_s / n * 1e3;  // header, explode, checks, build, lists
  state.counters["polygons"] = HOLVA_CountBkgPolys(&grid);
  state.counters["body_MB"] = static_cast<double>(h.body_size) / 1e6;
  state.counters["file_KB"] = static_cast<double>(file.size()) / 1e3;
  const u64 digest = grid_digest::LoadedLevel(&grid);
  state.counters["same_level"] = digest == kRecordedLevel;
  char label[32];
  std::snprintf(label, sizeof label, "level %016llx", static_cast<unsigned long long>(digest));
  state.SetLabel(label);
}
BENCHMARK(BM_LoadFullLevel)->Unit(benchmark::kMillisecond);

}  // namespace
