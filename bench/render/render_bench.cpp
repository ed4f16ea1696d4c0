// The sample game's real frames, replayed: the running game (its start-up level through the real
// frame step) is recorded frame by frame in a child process, every device call with the
// textures at their sizes with their mip chains (frame_capture.h); each frame is then drawn by
// the software device (ours/) and by Mesa's llvmpipe through OSMesa (llvmpipe/), at the game's
// window size and at 1920 x 1080. Before timing, each row draws the frame once on both sides and
// compares the pictures: a mean difference per channel of 2 or more is reported as an error
// and the row is not timed ("meandiff" is the difference). ours/ rows carry "ratio": their
// time / llvmpipe's (the llvmpipe row runs first).
//
// Threads: llvmpipe takes LP_NUM_THREADS (0: everything on the calling thread; unset: one per
// processor), the device the same number (0 and 1 both mean one thread) unless ORV_D3D_THREADS
// says otherwise. The count is in the row names. ORV_BENCH_FRAMES_DIR=<folder> writes each
// side's picture there as PNG.
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>

#include "bench/render/frame_capture.h"
#include "bench/render/frame_replay.h"
#include "bench/render/gl_replay.h"
#include "bench/shell/level1_scenes.h"
#include "platform/capture/capture.h"

namespace {

using frame_capture::FRAME;

const std::vector<frame_capture::VIEW> kViews = {
    {"hall", 0, 0},            // the player's start: the hall, the corridor's mouth ahead
    {"hall_side", 90, 0},      // turned to a side wall
    {"corridor", 0, 450},      // in the corridor's mouth
    {"corridor_end", 0, 900},  // at the corridor's end, the room behind the door ahead
    {"hall_back", 180, 0},     // turned round
};

// Level1's recorded frames: the scene and the frame of its run recorded (a few frames into the
// scene: the view settled; in the fight, the guard close and striking).
struct LEVEL1_SHOT {
  const char* scene;
  const char* name;
  u64 frame;
};
const LEVEL1_SHOT kLevel1Shots[] = {
    {"hall", "level1_hall", 420},
    {"fight", "level1_fight", 560},
    {"fog_room", "level1_fog_room", 760},
};

std::vector<FRAME>& Frames() {
  static std::vector<FRAME> frames;
  return frames;
}

// llvmpipe's thread count as LP_NUM_THREADS gives it (-1: unset, one per processor).
int MesaThreads() {
  const char* env = std::getenv("LP_NUM_THREADS");
  if (env && *env) return std::max(0, std::atoi(env));
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}
int OurThreads() {
  const char* env = std::getenv("ORV_D3D_THREADS");
  if (env && *env) return std::max(1, std::atoi(env));
  return std::max(1, MesaThreads());
}

std::map<std::string, double> g_mesa_ms, g_difference;

double MeanDifference(const std::vector<u32>& a, const std::vector<u32>& b) {
  if (a.size() != b.size() || a.empty()) return 1e9;
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i)
    for (int s = 0; s < 24; s += 8) sum += std::abs(static_cast<int>((a[i] >> s) & 255) - static_cast<int>((b[i] >> s) & 255));
  return sum / (3.0 * static_cast<double>(a.size()));
}

void WritePictures(const FRAME& f, const std::vector<u32>& ours, const std::vector<u32>& mesa) {
  const char* dir = std::getenv("ORV_BENCH_FRAMES_DIR");
  if (!dir || !*dir) return;
  const std::string base = std::string(dir) + "/" + f.name + "_" + std::to_string(f.w) + "x" + std::to_string(f.h);
  platform::capture::WritePngFile(base + "_ours.png", f.w, f.h, ours.data());
  if (!mesa.empty()) platform::capture::WritePngFile(base + "_llvmpipe.png", f.w, f.h, mesa.data());
}

std::string Key(const FRAME& f) { return f.name + "/" + std::to_string(f.w) + "x" + std::to_string(f.h); }

// Draws the frame once on both sides and compares; false (the row skipped) when they differ.
bool SamePictures(benchmark::State& state, const FRAME& f) {
  auto it = g_difference.find(Key(f));
  if (it == g_difference.end()) {
    OURS_REPLAY ours(f);
    GL_REPLAY mesa;
    if (!ours.Ok() || !mesa.Open(f)) {
      state.SkipWithError("no device or no OSMesa context");
      return false;
    }
    ours.Replay();
    mesa.Replay();
    const std::vector<u32> a = ours.Pixels(), b = mesa.Pixels();
    WritePictures(f, a, b);
    it = g_difference.emplace(Key(f), MeanDifference(a, b)).first;
  }
  state.counters["meandiff"] = it->second;
  if (!(it->second < 2.0)) {
    state.SkipWithError(("the two sides' pictures differ: mean difference per channel " + std::to_string(it->second)).c_str());
    return false;
  }
  return true;
}

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Seconds per frame; "cpu_ms" is the processor time of the whole process (every thread) per
// frame.
template <class Side>
double TimeFrames(benchmark::State& state, Side& side) {
  side.Replay();  // warm: textures converted, pools started
  const double c0 = ProcessCpuSeconds();
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) side.Replay();
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const double n = static_cast<double>(state.iterations());
  if (n > 0) state.counters["cpu_ms"] = (ProcessCpuSeconds() - c0) * 1e3 / n;
  return n > 0 ? s / n : 0.0;
}

void OursBench(benchmark::State& state, const FRAME* f) {
  platform::d3d::SetRasterThreadCount(OurThreads());
  if (!SamePictures(state, *f)) return;
  OURS_REPLAY side(*f);
  const double t = TimeFrames(state, side);
  const auto it = g_mesa_ms.find(Key(*f));
  if (it != g_mesa_ms.end() && it->second > 0) state.counters["ratio"] = t * 1e3 / it->second;
}

void MesaBench(benchmark::State& state, const FRAME* f) {
  platform::d3d::SetRasterThreadCount(OurThreads());
  if (!SamePictures(state, *f)) return;
  GL_REPLAY side;
  if (!side.Open(*f)) {
    state.SkipWithError("no OSMesa context");
    return;
  }
  g_mesa_ms[Key(*f)] = TimeFrames(state, side) * 1e3;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::string error;
  std::vector<FRAME> captured;
  if (!frame_capture::CaptureGameFrames(kViews, &captured, &error)) {
    std::fprintf(stderr, "render_bench: %s\n", error.c_str());
    return 1;
  }
  for (const LEVEL1_SHOT& shot : kLevel1Shots) {
    const level1_scenes::SCENE* scene = level1_scenes::Find(shot.scene);
    const std::vector<frame_capture::SHOT> shots = {{shot.name, shot.frame}};
    if (!scene || !frame_capture::CaptureShots(scene->inputs, scene->step, shots, &captured, &error)) {
      std::fprintf(stderr, "render_bench: Level1's %s: %s\n", shot.scene, error.c_str());
      return 1;
    }
  }
  for (const FRAME& f : captured) {
    Frames().push_back(f);
    Frames().push_back(frame_capture::Scaled(f, 1920, 1080));
  }
  const std::string t = "/t" + std::to_string(MesaThreads());
  for (const FRAME& f : Frames()) {
    benchmark::RegisterBenchmark(("llvmpipe/" + Key(f) + t).c_str(), MesaBench, &f)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark(("ours/" + Key(f) + "/t" + std::to_string(OurThreads())).c_str(), OursBench, &f)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
