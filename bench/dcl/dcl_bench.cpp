// Implode and explode, ours beside libstorm's, on the same inputs: synthetic ones (text,
// records, random bytes, zeros) and real files (a font, C headers, a licence text, a shared
// library, an executable, a sound, a manual; the files the build machine has, and a sound the
// sample game's synthesiser writes). Rows report the throughput of the uncompressed bytes
// (bytes_per_second) and the compressed size as a fraction of the input (ratio). Both
// explodes decode the same stream (ours). Each "ours" row carries "speedup" (libstorm's time
// / ours, from the libstorm row of the same input run just before it) and, for implode,
// "size_vs_storm" (our stream's size / libstorm's). At the end a summary gives, per
// dictionary, the least and the median speed-up over the real files, and each file's.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/dcl/dcl.h"
#include "tests/platform/dcl/codec_io.h"
#include "tests/platform/dcl/dcl_fixtures.h"
#include "tests/platform/dcl/storm_ref.h"
#include "tools/sample_sounds/sample_sounds.h"

namespace {

using namespace dcl_fixtures;

constexpr size_t kSize = 1 << 20;
constexpr size_t kMaxFile = 4u << 20;  // a longer file is measured on its first 4 MiB

struct Input {
  std::string name;
  std::vector<u8> data;
  bool real = false;
  std::string missing;  // why a real file could not be read (the rows then report an error)
};

std::vector<u8> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<u8> out;
  if (!in) return out;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (out.size() > kMaxFile) out.resize(kMaxFile);
  return out;
}

// The first of the paths that reads (a gzip file is unpacked).
std::vector<u8> FirstOf(std::initializer_list<const char*> paths, std::string* from) {
  for (const char* p : paths) {
    std::error_code ec;
    const std::string path = std::filesystem::weakly_canonical(p, ec).string();
    if (ec || !std::filesystem::is_regular_file(path)) continue;
    if (path.size() > 3 && path.compare(path.size() - 3, 3, ".gz") == 0) {
      gzFile g = gzopen(path.c_str(), "rb");
      if (!g) continue;
      std::vector<u8> out;
      u8 buf[65536];
      for (int n; (n = gzread(g, buf, sizeof buf)) > 0 && out.size() < kMaxFile;) out.insert(out.end(), buf, buf + n);
      gzclose(g);
      if (out.size() > kMaxFile) out.resize(kMaxFile);
      if (!out.empty()) return *from = path, out;
      continue;
    }
    std::vector<u8> out = ReadFile(path);
    if (!out.empty()) return *from = path, out;
  }
  return {};
}

// The largest of the sample game's synthesised sounds, a RIFF WAV.
std::vector<u8> SampleSound() {
  std::vector<u8> best;
  for (SAMPLE_MEMBER& m : SAMPLE_BuildSounds())
    if (m.bytes.size() > best.size() && m.bytes.size() > 12 && std::equal(m.bytes.begin(), m.bytes.begin() + 4, "RIFF"))
      best = std::move(m.bytes);
  if (best.size() > kMaxFile) best.resize(kMaxFile);
  return best;
}

Input Real(const char* name, std::initializer_list<const char*> paths) {
  Input in{name, {}, true, {}};
  std::string from;
  in.data = FirstOf(paths, &from);
  if (in.data.empty()) in.missing = std::string("no file for ") + name;
  else std::fprintf(stderr, "%-14s %s (%zu bytes)\n", name, from.c_str(), in.data.size());
  return in;
}

const std::vector<Input>& Inputs() {
  static const std::vector<Input> inputs = [] {
    std::vector<Input> v = {
        {"text", Text(kSize, 1), false, {}},
        {"records", Records(kSize, 2), false, {}},
        {"random", Random(kSize, 3), false, {}},
        {"zeros", Zeros(kSize), false, {}},
    };
    v.push_back(Real("font", {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}));
    v.push_back(Real("elf.h", {"/usr/include/elf.h"}));
    v.push_back(Real("licence", {"/usr/share/common-licenses/GPL-3", "/usr/share/common-licenses/GPL-2"}));
    v.push_back(Real("shared_library", {"/usr/lib/x86_64-linux-gnu/libz.so.1", "/lib/x86_64-linux-gnu/libz.so.1"}));
    v.push_back(Real("executable", {"/usr/bin/bash", "/bin/bash"}));
    v.push_back(Real("large_header", {"/usr/include/SDL2/SDL_opengl_glext.h", "/usr/include/GL/glext.h"}));
    v.push_back(Real("manual", {"/usr/share/man/man1/bash.1.gz", "/usr/share/man/man1/make.1.gz",
                                "/usr/share/doc/bash/bashref.html"}));
    Input wav{"wav", SampleSound(), true, {}};
    if (wav.data.empty()) wav.missing = "no synthesised sound";
    v.push_back(std::move(wav));
    return v;
  }();
  return inputs;
}

// By input and dictionary ("font/4096"): libstorm's seconds per run and stream size.
std::map<std::string, double> g_stormImplode, g_stormExplode;
std::map<std::string, size_t> g_stormSize;
// Speed-ups of the real files by kind ("Implode/4096"), then by file: a row's function runs
// more than once (the library sizes the run first), its last run counts.
std::map<std::string, std::map<std::string, double>> g_realSpeedups;
// Our imploded size / libstorm's, by dictionary, then by real file.
std::map<u32, std::map<std::string, double>> g_realSizes;

std::string Key(const Input* in, u32 dict) { return in->name + "/" + std::to_string(dict); }

bool Usable(benchmark::State& state, const Input* in) {
  if (in->missing.empty()) return true;
  state.SkipWithError(in->missing.c_str());
  return false;
}

void Report(benchmark::State& state, size_t raw, size_t packed) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * raw));
  state.counters["ratio"] = raw == 0 ? 0.0 : static_cast<double>(packed) / static_cast<double>(raw);
}

// Mean seconds per iteration of the loop just run (the benchmark's own measure is read only
// after the function returns).
template <class Fn>
double Timed(benchmark::State& state, Fn&& fn) {
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) fn();
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return state.iterations() ? s / static_cast<double>(state.iterations()) : 0.0;
}

void Speedup(benchmark::State& state, const std::map<std::string, double>& storm, const Input* in, u32 dict,
             const char* kind, double ours) {
  const auto it = storm.find(Key(in, dict));
  if (it == storm.end() || ours <= 0) return;
  const double s = it->second / ours;
  state.counters["speedup"] = s;
  if (in->real) g_realSpeedups[std::string(kind) + "/" + std::to_string(dict)][in->name] = s;
}

void ImplodeOurs(benchmark::State& state, const Input* in, u32 dict) {
  if (!Usable(state, in)) return;
  std::vector<u8> out;
  out.reserve(in->data.size() * 2);
  const double t = Timed(state, [&] {
    if (codec_io::Implode(in->data, dict, &out) != platform::dcl::CMP_NO_ERROR) state.SkipWithError("implode");
    benchmark::DoNotOptimize(out.data());
  });
  Report(state, in->data.size(), out.size());
  Speedup(state, g_stormImplode, in, dict, "Implode", t);
  const auto size = g_stormSize.find(Key(in, dict));
  if (size != g_stormSize.end() && size->second) {
    const double r = static_cast<double>(out.size()) / static_cast<double>(size->second);
    state.counters["size_vs_storm"] = r;
    if (in->real) g_realSizes[dict][in->name] = r;
  }
}

void ImplodeStorm(benchmark::State& state, const Input* in, u32 dict) {
  if (!Usable(state, in)) return;
  std::vector<char> work;
  std::vector<u8> out;
  const double t = Timed(state, [&] {
    out = storm_ref::Implode(in->data, dict, work);
    benchmark::DoNotOptimize(out.data());
  });
  Report(state, in->data.size(), out.size());
  g_stormImplode[Key(in, dict)] = t;
  g_stormSize[Key(in, dict)] = out.size();
}

void ExplodeOurs(benchmark::State& state, const Input* in, u32 dict) {
  if (!Usable(state, in)) return;
  std::vector<u8> packed;
  codec_io::Implode(in->data, dict, &packed);
  std::vector<u8> out;
  out.reserve(in->data.size());
  const double t = Timed(state, [&] {
    if (codec_io::Explode(packed, &out) != platform::dcl::CMP_NO_ERROR) state.SkipWithError("explode");
    benchmark::DoNotOptimize(out.data());
  });
  if (out != in->data) state.SkipWithError("explode gave other bytes");
  Report(state, in->data.size(), packed.size());
  Speedup(state, g_stormExplode, in, dict, "Explode", t);
}

void ExplodeBufferOurs(benchmark::State& state, const Input* in, u32 dict) {
  if (!Usable(state, in)) return;
  std::vector<u8> packed;
  codec_io::Implode(in->data, dict, &packed);
  std::vector<u8> out(in->data.size());
  const double t = Timed(state, [&] {
    size_t n = 0;
    if (platform::dcl::ExplodeBuffer(packed.data(), packed.size(), out.data(), out.size(), &n) !=
        platform::dcl::CMP_NO_ERROR) {
      state.SkipWithError("explode");
    }
    benchmark::DoNotOptimize(out.data());
  });
  if (out != in->data) state.SkipWithError("explode gave other bytes");
  Report(state, in->data.size(), packed.size());
  Speedup(state, g_stormExplode, in, dict, "ExplodeBuffer", t);
}

void ExplodeStorm(benchmark::State& state, const Input* in, u32 dict) {
  if (!Usable(state, in)) return;
  std::vector<u8> packed;
  codec_io::Implode(in->data, dict, &packed);
  std::vector<char> work;
  std::vector<u8> out;
  out.reserve(in->data.size());
  const double t = Timed(state, [&] {
    if (storm_ref::Explode(packed, &out, work) != 0) state.SkipWithError("explode");
    benchmark::DoNotOptimize(out.data());
  });
  if (out != in->data) state.SkipWithError("libstorm's explode gave other bytes");
  Report(state, in->data.size(), packed.size());
  g_stormExplode[Key(in, dict)] = t;
}

void RegisterAll() {
  using Fn = void (*)(benchmark::State&, const Input*, u32);
  // libstorm's rows first: ours compare with them.
  const struct {
    const char* name;
    Fn fn;
  } kinds[] = {
      {"Implode/storm", ImplodeStorm}, {"Implode/ours", ImplodeOurs},
      {"Explode/storm", ExplodeStorm}, {"Explode/ours", ExplodeOurs}, {"ExplodeBuffer/ours", ExplodeBufferOurs},
  };
  for (const Input& in : Inputs()) {
    for (u32 dict : {1024u, 4096u}) {
      for (const auto& k : kinds) {
        const std::string name = std::string(k.name) + "/" + in.name + "/" + std::to_string(dict);
        benchmark::RegisterBenchmark(name.c_str(), k.fn, &in, dict)->Unit(benchmark::kMillisecond);
      }
    }
  }
}

void Summary() {
  if (g_realSpeedups.empty()) return;
  std::printf("\nspeed-up over libstorm on the real files (least / median):\n");
  for (const auto& [kind, files] : g_realSpeedups) {
    std::vector<double> v;
    for (const auto& [file, s] : files) v.push_back(s);
    std::sort(v.begin(), v.end());
    const double median = v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
    std::printf("  %-22s %5.2fx / %5.2fx over %zu files:", kind.c_str(), v.front(), median, v.size());
    for (const auto& [file, s] : files) std::printf(" %s %.2f", file.c_str(), s);
    std::printf("\n");
  }
  for (const auto& [dict, files] : g_realSizes) {
    auto most = files.begin();
    for (auto it = files.begin(); it != files.end(); ++it)
      if (it->second > most->second) most = it;
    std::printf("  imploded size / libstorm's, %u-byte dictionary: at most %.4f (%s)\n", dict, most->second,
                most->first.c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  RegisterAll();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Summary();
  return 0;
}
