// The software device against Mesa's llvmpipe (through OSMesa), scene by scene (see
// bench_scenes.h), each side timed per frame in the same run. Before timing, each benchmark
// draws one frame of both sides and compares them: a mean difference per channel of 1 or
// more (a side drawing nothing, or something else) is reported as an error and the scene
// is not timed. On the 16-bit (565) targets of the level scenes the difference is counted
// in steps of the target's channels ("meandiff"; "meandiff8" has it in 8-bit units). The device's rows carry "ratio": its time / llvmpipe's (median of the
// llvmpipe runs of that scene so far, which are registered first).
//
// The screen scenes come after a row that copies a frame of their size with memcpy (32-bit
// pixels, from one buffer to another); their rows carry "copies": their time / the copy's.
//
// Threads: llvmpipe takes LP_NUM_THREADS (default one per processor), the device the same
// number unless ORV_D3D_THREADS says otherwise; run with LP_NUM_THREADS=1 ORV_D3D_THREADS=1
// for one thread. The count is in the benchmark names.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "bench/d3d/bench_scenes.h"
#include "platform/d3d/d3d.h"

namespace {

using bench::SCENE;

int Threads() {
  const char* env = std::getenv("LP_NUM_THREADS");
  if (env && *env) return std::max(1, std::atoi(env));
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

int OurThreads() {
  if (!std::getenv("ORV_D3D_THREADS")) platform::d3d::SetRasterThreadCount(Threads());
  return platform::d3d::RasterThreadCount();
}

// By scene: the frames' mean difference per channel (in target steps), and in 8-bit units.
std::map<std::string, double> g_difference, g_difference8;
std::map<std::string, std::vector<double>> g_mesaTimes;  // by scene: seconds per frame
std::map<std::string, double> g_copyTimes;               // by size ("640x480"): seconds per copy

std::string SizeOf(const SCENE& sc) { return std::to_string(sc.w) + "x" + std::to_string(sc.h); }

// Draws one frame of each side and compares them; false (and the benchmark skipped with an
// error) when they differ.
bool SameFrames(benchmark::State& state, const SCENE& sc) {
  const std::string key = bench::Name(sc);
  auto it = g_difference.find(key);
  if (it == g_difference.end()) {
    bench::MesaSide mesa(sc);
    if (!mesa.Ok()) {
      state.SkipWithError("no OSMesa context");
      return false;
    }
    bench::OursSide ours(sc);
    ours.Frame();
    mesa.Frame();
    const bench::IMAGE a = ours.Image(), b = mesa.Image();
    it = g_difference.emplace(key, bench::MeanDifference(a, b, sc.Level())).first;
    g_difference8[key] = bench::MeanDifference(a, b);
  }
  state.counters["meandiff"] = it->second;
  state.counters["meandiff8"] = g_difference8[key];
  if (!(it->second < 1.0)) {
    state.SkipWithError(("the two sides' frames differ: mean difference per channel " + std::to_string(it->second)).c_str());
    return false;
  }
  return true;
}

template <class Side>
double TimeFrames(benchmark::State& state, Side& side) {
  side.Frame();  // warm: textures converted, pools started
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) side.Frame();
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return state.iterations() ? s / static_cast<double>(state.iterations()) : 0.0;
}

void Counters(benchmark::State& state, size_t vertices) {
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(vertices / 3));
  state.counters["triangles"] = static_cast<double>(vertices / 3);
}

void OursBench(benchmark::State& state, SCENE sc) {
  OurThreads();
  if (!SameFrames(state, sc)) return;
  bench::OursSide side(sc);
  const double t = TimeFrames(state, side);
  Counters(state, bench::Vertices(sc).size());
  auto it = g_mesaTimes.find(bench::Name(sc));
  if (it != g_mesaTimes.end() && !it->second.empty()) {
    std::vector<double> m = it->second;
    std::nth_element(m.begin(), m.begin() + static_cast<long>(m.size() / 2), m.end());
    state.counters["ratio"] = t / m[m.size() / 2];
  }
  auto copy = g_copyTimes.find(SizeOf(sc));
  if (sc.Screen() && copy != g_copyTimes.end() && copy->second > 0) state.counters["copies"] = t / copy->second;
}

// A frame's pixels copied from one buffer to another, as a memory copy does it.
void CopyBench(benchmark::State& state, int w, int h) {
  std::vector<uint32_t> from(static_cast<size_t>(w) * h, 0x00406080u), to(from.size());
  const size_t bytes = from.size() * sizeof(uint32_t);
  std::memcpy(to.data(), from.data(), bytes);  // warm
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  if (state.iterations()) g_copyTimes[std::to_string(w) + "x" + std::to_string(h)] = s / static_cast<double>(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}

void MesaBench(benchmark::State& state, SCENE sc) {
  OurThreads();
  if (!SameFrames(state, sc)) return;
  bench::MesaSide side(sc);
  const double t = TimeFrames(state, side);
  Counters(state, bench::Vertices(sc).size());
  g_mesaTimes[bench::Name(sc)].push_back(t);
}

void Register() {
  const int threads = Threads();
  const char* env = std::getenv("ORV_D3D_THREADS");
  const int ours = env && *env ? std::max(1, std::atoi(env)) : threads;
  std::vector<SCENE> scenes;
  const int sizes[][2] = {{640, 480}, {1920, 1080}};
  for (auto& wh : sizes) {
    for (int cell : {8, 32, 128})
      for (bench::Kind k : {bench::Kind::Opaque, bench::Kind::AddFog}) scenes.push_back(SCENE{k, wh[0], wh[1], cell});
    for (bench::Kind k : {bench::Kind::Lightmap, bench::Kind::ColourKey, bench::Kind::AlphaBlend, bench::Kind::Water,
                          bench::Kind::Mip, bench::Kind::Screen, bench::Kind::ScreenBlend})
      scenes.push_back(SCENE{k, wh[0], wh[1], 0});
  }
  for (const SCENE& sc : scenes) {
    const std::string name = bench::Name(sc);
    if (sc.kind == bench::Kind::Screen)
      benchmark::RegisterBenchmark(("memcpy/" + SizeOf(sc)).c_str(), CopyBench, sc.w, sc.h)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    benchmark::RegisterBenchmark(("llvmpipe/" + name + "/t" + std::to_string(threads)).c_str(), MesaBench, sc)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("ours/" + name + "/t" + std::to_string(ours)).c_str(), OursBench, sc)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
}

const int kRegistered = (Register(), 0);

}  // namespace
