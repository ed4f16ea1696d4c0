// The level renderer's frames of the three-room sample level (the golden frames' camera
// positions) at 640 x 480 and 1920 x 1080. Three rows per frame, in one run:
//   engine/   RenderBackground into the recording device: visibility, buffers, batching and the
//             calls handed over, with no pixel drawn;
//   ours/     the same frame on the software device ("engine_share" = engine / ours);
//   llvmpipe/ the calls recorded in engine/ replayed through OpenGL on Mesa's llvmpipe (OSMesa)
//             ("ratio" = ours / llvmpipe).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <string>
#include <thread>

#include "bench/render/gl_replay.h"
#include "tests/engine/scene/render/level_frame.h"

namespace {

struct VIEW {
  const char* name;
  s32 mode;
  HOLVA_VEC3 pos;
  float yaw, pitch;
};
const VIEW kViews[] = {
    {"mode4", 4, {150, -90, 40}, 0, 8},
    {"mode4_water", 4, {120, -110, 330}, 10, 25},
    {"mode3", 3, {150, -90, 40}, 0, 8},
    {"grid", 0, {150, -90, 40}, 0, 8},
};

std::map<std::string, double> engine_ms, ours_ms;

std::string Key(int w, int h, const VIEW& v) { return std::to_string(w) + "x" + std::to_string(h) + "/" + v.name; }

void Threads() {
  if (!std::getenv("ORV_D3D_THREADS")) platform::d3d::SetRasterThreadCount(static_cast<int>(std::thread::hardware_concurrency()));
}

void EngineBench(benchmark::State& state, int w, int h, VIEW v) {
  leveltest::LevelFrame f(w, h, true);
  for (auto _ : state) f.Render(v.mode, v.pos, v.yaw, v.pitch);
  state.counters["calls"] = static_cast<double>(f.recorder->Calls().size());
}

void OursBench(benchmark::State& state, int w, int h, VIEW v) {
  Threads();
  leveltest::LevelFrame f(w, h);
  for (auto _ : state) f.Render(v.mode, v.pos, v.yaw, v.pitch);
  platform::ddraw::DDSURFACEDESC2 d{};
  size_t drawn = 0;
  if (f.s.target->Lock(nullptr, &d, platform::ddraw::DDLOCK_WAIT, nullptr) == 0) {
    for (DWORD y = 0; y < d.dwHeight; ++y)
      for (DWORD x = 0; x < d.dwWidth; ++x)
        drawn += (reinterpret_cast<const u32*>(static_cast<const u8*>(d.lpSurface) + y * d.lPitch)[x] & 0xFFFFFF) != 0x405066u;
    f.s.target->Unlock(nullptr);
  }
  state.counters["covered"] = static_cast<double>(drawn) / (static_cast<double>(w) * h);
}

void MesaBench(benchmark::State& state, int w, int h, VIEW v) {
  leveltest::LevelFrame f(w, h, true);
  f.Render(v.mode, v.pos, v.yaw, v.pitch);
  GL_REPLAY gl;
  if (!gl.Open(w, h)) {
    state.SkipWithError("no OSMesa context");
    return;
  }
  gl.Prepare(f.recorder->Calls(), f.recorder);
  for (auto _ : state) gl.Replay();
  // The share of pixels drawn over the clear colour: a check that the replay covers the frame
  // as the device does ("covered" of the ours/ rows).
  size_t drawn = 0;
  for (unsigned p : gl.Pixels()) drawn += (p & 0xFFFFFF) != 0x405066u;
  state.counters["covered"] = static_cast<double>(drawn) / gl.Pixels().size();
}

// Per-frame milliseconds of a finished run, kept for the comparison rows.
class Reporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    std::vector<Run> out = runs;
    for (Run& r : out) {
      const std::string name = r.benchmark_name();
      const double ms = r.GetAdjustedRealTime();
      const auto slash = name.find('/');
      const std::string kind = name.substr(0, slash), key = name.substr(slash + 1);
      if (kind == "engine") engine_ms[key] = ms;
      if (kind == "ours") {
        ours_ms[key] = ms;
        if (engine_ms.count(key) && ms > 0) r.counters["engine_share"] = engine_ms[key] / ms;
      }
      if (kind == "llvmpipe" && ours_ms.count(key) && ms > 0) r.counters["ratio"] = ours_ms[key] / ms;
    }
    ConsoleReporter::ReportRuns(out);
  }
};

void Register() {
  const int sizes[][2] = {{640, 480}, {1920, 1080}};
  for (auto& wh : sizes)
    for (const VIEW& v : kViews) {
      const std::string k = Key(wh[0], wh[1], v);
      benchmark::RegisterBenchmark(("engine/" + k).c_str(), EngineBench, wh[0], wh[1], v)
          ->Unit(benchmark::kMillisecond)->UseRealTime();
      benchmark::RegisterBenchmark(("ours/" + k).c_str(), OursBench, wh[0], wh[1], v)
          ->Unit(benchmark::kMillisecond)->UseRealTime();
      benchmark::RegisterBenchmark(("llvmpipe/" + k).c_str(), MesaBench, wh[0], wh[1], v)
          ->Unit(benchmark::kMillisecond)->UseRealTime();
    }
}

}  // namespace

int main(int argc, char** argv) {
  Register();
  benchmark::Initialize(&argc, argv);
  Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
