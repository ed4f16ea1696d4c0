// Bakes 1200 static lights into a 160 x 160-tile level: every tile holds a floor quad and a
// wall triangle, the lights are spread over the level with the program's random generator.
// The label is a digest of every baked vertex colour (FNV-1a over the colours tile by tile),
// so that a faster bake can be shown to give the same lit level: "colours a7dbd8406a7667af" in
// mode 6, "colours fec1c24d407bb3bd" in mode 56. The argument is the lighting mode: 6 as
// start-up sets it (no facing term, no shadows), 56 with the facing term and the shadows of
// the light-ray test.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "platform/random/random.h"
#include "tests/engine/lights/light_fixture.h"

namespace {

constexpr s32 kTiles = 160;
constexpr s32 kLights = 1200;

float Rand01() { return platform::random::RandUnit(); }

struct Level {
  std::unique_ptr<BKG_GRID> grid;
  Level() {
    grid = lighttest::MakeFloor(kTiles, 0xFF000000u);
    for (s32 z = 0; z < kTiles; ++z)
      for (s32 x = 0; x < kTiles; ++x) {
        // A wall triangle standing on the tile's west edge, facing east.
        BKG_POLY w;
        const float x0 = x * 100.0f, z0 = z * 100.0f;
        w.v[0] = lighttest::Vtx(x0 + 1, 0, z0 + 10, 0);
        w.v[1] = lighttest::Vtx(x0 + 1, -150, z0 + 50, 0);
        w.v[2] = lighttest::Vtx(x0 + 1, 0, z0 + 90, 0);
        for (int i = 0; i < 3; ++i) w.nrml[i] = {1, 0, 0};
        w.normal = {1, 0, 0};
        w.min = {x0 + 1, -150, z0 + 10};
        w.max = {x0 + 1, 0, z0 + 90};
        w.center = {x0 + 1, -50, z0 + 50};
        lighttest::AddPoly(grid.get(), x, z, w);
      }
    active_background = grid.get();
    HOLVA_ComputeTilePolyLists();
    platform::random::Seed(12345);
    HOLVA_InitLights();
    for (s32 i = 0; i < kLights; ++i) {
      const float start = 80 + 120 * Rand01();
      lighttest::AddStaticLight({Rand01() * kTiles * 100, -50 - 200 * Rand01(), Rand01() * kTiles * 100}, start,
                                start + 300 + 300 * Rand01(), 0.6f + 0.8f * Rand01(),
                                {Rand01(), Rand01(), Rand01()});
    }
  }
  ~Level() {
    HOLVA_InitLights();
    HOLVA_FreeBackground(grid.get());
    active_background = nullptr;
  }
};

std::string Digest(const BKG_GRID* g) {
  u64 h = 0xCBF29CE484222325ull;
  for (s32 i = 0; i < g->size_x * g->size_z; ++i)
    for (s32 p = 0; p < g->tiles[i].poly_count; ++p)
      for (const auto& v : g->tiles[i].polys[p].v) {
        for (int b = 0; b < 32; b += 8) h = (h ^ ((v.color >> b) & 0xFF)) * 0x100000001B3ull;
      }
  char text[32];
  std::snprintf(text, sizeof text, "colours %016llx", static_cast<unsigned long long>(h));
  return text;
}

void BM_BakeLevel(benchmark::State& state) {
  Level level;
  const s32 saved_mode = lighting_mode_flags;
  lighting_mode_flags = static_cast<s32>(state.range(0));
  for (auto _ : state) {
    HOLVA_PrecalcLightRect(0, 0, kTiles - 1, kTiles - 1);
    benchmark::DoNotOptimize(BKG_Tile(level.grid.get(), 80, 80)->polys[0].v[0].color);
  }
  state.counters["polygons"] = static_cast<double>(kTiles * kTiles * 2);
  state.SetLabel(Digest(level.grid.get()));
  lighting_mode_flags = saved_mode;
}
BENCHMARK(BM_BakeLevel)
    ->ArgName("mode")
    ->Arg(LIGHTING_MODE_AT_STARTUP)
    ->Arg(LIGHTING_ANGLE | LIGHTING_SHADOWS | LIGHTING_RAY_SHADOWS)
    ->Unit(benchmark::kMillisecond);

}  // namespace
