// The running game's frame: the sample game's start-up level through the program's real
// start-up, frame step and presentation, headless, on the fixed clock of the golden frames
// (bench/shell/game_child.h), on one raster thread and with the device's own choice of threads.
// Each benchmark runs the game in a child process; its iterations are the level's frames from
// frame 300 on, each one frame step and present. Per frame: the wall time (the iteration's
// time) and, as counters, the processor time of the whole process with all its threads
// (cpu_ms), the cores that makes (cores = cpu / wall) and the share of one core the frame
// would cost in a window at 60 Hz (core_share_60hz = cpu_ms / 16.67). The threads counter is
// the mean over the level frames of the threads the device rendered each frame on (with its own
// choice, the count it fitted to the frame; threads_most: the most it may use).
// The Level1 rows (bench/shell/level1_scenes.h) play a new game into Level1's hall, the guard's
// fight and the fog room, and time the scene's frames the same way.
#include <benchmark/benchmark.h>
#include <time.h>

#include <string>

#include "bench/shell/game_child.h"
#include "bench/shell/level1_scenes.h"
#include "platform/d3d/d3d.h"

namespace {

constexpr u64 kFrames = 300;

struct RECORD {
  u64 wall_ns, cpu_ns, threads;
};

u64 g_first_frame = game_child::kLevelFrame;  // the first timed frame (set before the child starts)

u64 Now(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<u64>(t.tv_sec) * 1000000000ull + static_cast<u64>(t.tv_nsec);
}

// In the child: the header (the most threads the device may use), then one record per level
// frame.
void OnFrame(u64 n, int fd) {
  static u64 wall = 0, cpu = 0;
  const u64 w = Now(CLOCK_MONOTONIC), c = Now(CLOCK_PROCESS_CPUTIME_ID);
  if (n + 1 == g_first_frame) {
    const u64 threads = static_cast<u64>(platform::d3d::RasterThreadCount());
    if (write(fd, &threads, sizeof threads) != sizeof threads) return;
  }
  const u64 used = static_cast<u64>(platform::d3d::TakeRasterThreadsUsed());
  if (n >= g_first_frame) {
    const RECORD r{w - wall, c - cpu, used};
    if (write(fd, &r, sizeof r) != sizeof r) return;
  }
  wall = w;
  cpu = c;
}

// scene: a Level1 scene, or null for the start-up level.
void GameFrame(benchmark::State& state, int threads, const level1_scenes::SCENE* scene) {
  game_child::CHILD child;
  game_child::OPTIONS o;
  g_first_frame = scene ? scene->first_frame : game_child::kLevelFrame;
  o.frames = g_first_frame + kFrames;
  o.raster_threads = threads;
  o.on_frame = &OnFrame;
  if (scene) level1_scenes::Apply(*scene, &o);
  if (!child.Start(o)) {
    state.SkipWithError(child.error().c_str());
    return;
  }
  u64 most_threads = 0;
  if (!child.Read(&most_threads, sizeof most_threads)) {
    child.Finish();
    state.SkipWithError(("the game ended before its level: " + child.log()).c_str());
    return;
  }
  double cpu = 0, wall = 0, threads_sum = 0;
  for (auto _ : state) {
    RECORD r{};
    if (!child.Read(&r, sizeof r)) {
      state.SkipWithError("the game ended early");
      break;
    }
    state.SetIterationTime(static_cast<double>(r.wall_ns) * 1e-9);
    cpu += static_cast<double>(r.cpu_ns) * 1e-6;
    wall += static_cast<double>(r.wall_ns) * 1e-6;
    threads_sum += static_cast<double>(r.threads);
  }
  if (!child.Finish() && !state.error_occurred()) state.SkipWithError(("the game failed: " + child.log()).c_str());
  const double n = static_cast<double>(state.iterations());
  if (n > 0 && wall > 0) {
    state.counters["cpu_ms"] = cpu / n;
    state.counters["cores"] = cpu / wall;
    state.counters["core_share_60hz"] = cpu / n / (1000.0 / 60.0);
    state.counters["threads"] = threads_sum / n;
    state.counters["threads_most"] = static_cast<double>(most_threads);
  }
}

BENCHMARK_CAPTURE(GameFrame, level_one_thread, 1, nullptr)->Iterations(kFrames)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(GameFrame, level_two_threads, 2, nullptr)->Iterations(kFrames)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(GameFrame, level_four_threads, 4, nullptr)->Iterations(kFrames)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(GameFrame, level_device_threads, 0, nullptr)
    ->Iterations(kFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Level1's scenes, on one raster thread and with the device's own choice.
const int kLevel1Registered = [] {
  int count = 0;
  const level1_scenes::SCENE* scenes = level1_scenes::Scenes(&count);
  for (int i = 0; i < count; ++i)
    for (int threads : {1, 0}) {
      const std::string name = std::string("GameFrame/level1_") + scenes[i].name + (threads ? "_one_thread" : "_device_threads");
      benchmark::RegisterBenchmark(name.c_str(), GameFrame, threads, &scenes[i])
          ->Iterations(kFrames)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
    }
  return 0;
}();

}  // namespace
