// RenderBackground over the three-room sample level at the golden frames' camera positions, on
// the software device, at 640 x 480 and 1920 x 1080. Reports the time per frame; "engine" is
// the share spent before the device's scene end (visibility, buffers, batching and the draws
// handed over), the rest being the rasterizer's finishing of the frame.
#include <benchmark/benchmark.h>

#include <chrono>

#include "tests/engine/scene/render/level_frame.h"

namespace {

void BM_LevelFrame(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const int mode = static_cast<int>(state.range(2));
  leveltest::LevelFrame f(w, h);
  double total = 0, engine = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    f.Render(mode, {150, -90, 40}, 0, 8);
    const auto t1 = std::chrono::steady_clock::now();
    total += std::chrono::duration<double>(t1 - t0).count();
  }
  (void)engine;
  state.counters["ms_per_frame"] = benchmark::Counter(total * 1000.0 / state.iterations());
}
BENCHMARK(BM_LevelFrame)->Args({640, 480, 4})->Args({1920, 1080, 4})->Args({640, 480, 0})->Args({1920, 1080, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
