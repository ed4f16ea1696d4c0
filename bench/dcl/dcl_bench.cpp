// Implode and explode, ours beside libstorm's, on the same inputs: throughput of the
// uncompressed bytes (bytes_per_second) and the compressed size as a fraction of the
// input (ratio). Both explodes decode the same stream.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/dcl/dcl.h"
#include "tests/platform/dcl/codec_io.h"
#include "tests/platform/dcl/dcl_fixtures.h"
#include "tests/platform/dcl/storm_ref.h"

namespace {

using namespace dcl_fixtures;

constexpr size_t kSize = 1 << 20;

struct Input {
  const char* name;
  std::vector<u8> data;
};

const std::vector<Input>& Inputs() {
  static const std::vector<Input> inputs = {
      {"text", Text(kSize, 1)},
      {"records", Records(kSize, 2)},
      {"random", Random(kSize, 3)},
      {"zeros", Zeros(kSize)},
  };
  return inputs;
}

void Report(benchmark::State& state, size_t raw, size_t packed) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * raw));
  state.counters["ratio"] = raw == 0 ? 0.0 : static_cast<double>(packed) / static_cast<double>(raw);
}

void ImplodeOurs(benchmark::State& state, const Input* in, u32 dict) {
  std::vector<u8> out;
  out.reserve(in->data.size() * 2);
  for (auto _ : state) {
    if (codec_io::Implode(in->data, dict, &out) != platform::dcl::CMP_NO_ERROR) state.SkipWithError("implode");
    benchmark::DoNotOptimize(out.data());
  }
  Report(state, in->data.size(), out.size());
}

void ImplodeStorm(benchmark::State& state, const Input* in, u32 dict) {
  std::vector<char> work;
  std::vector<u8> out;
  for (auto _ : state) {
    out = storm_ref::Implode(in->data, dict, work);
    benchmark::DoNotOptimize(out.data());
  }
  Report(state, in->data.size(), out.size());
}

void ExplodeOurs(benchmark::State& state, const Input* in, u32 dict) {
  std::vector<u8> packed;
  codec_io::Implode(in->data, dict, &packed);
  std::vector<u8> out;
  out.reserve(in->data.size());
  for (auto _ : state) {
    if (codec_io::Explode(packed, &out) != platform::dcl::CMP_NO_ERROR) state.SkipWithError("explode");
    benchmark::DoNotOptimize(out.data());
  }
  Report(state, in->data.size(), packed.size());
}

void ExplodeBufferOurs(benchmark::State& state, const Input* in, u32 dict) {
  std::vector<u8> packed;
  codec_io::Implode(in->data, dict, &packed);
  std::vector<u8> out(in->data.size());
  for (auto _ : state) {
    size_t n = 0;
    if (platform::dcl::ExplodeBuffer(packed.data(), packed.size(), out.data(), out.size(), &n) !=
        platform::dcl::CMP_NO_ERROR) {
      state.SkipWithError("explode");
    }
    benchmark::DoNotOptimize(out.data());
  }
  Report(state, in->data.size(), packed.size());
}

void ExplodeStorm(benchmark::State& state, const Input* in, u32 dict) {
  std::vector<u8> packed;
  codec_io::Implode(in->data, dict, &packed);
  std::vector<char> work;
  std::vector<u8> out;
  out.reserve(in->data.size());
  for (auto _ : state) {
    if (storm_ref::Explode(packed, &out, work) != 0) state.SkipWithError("explode");
    benchmark::DoNotOptimize(out.data());
  }
  Report(state, in->data.size(), packed.size());
}

int RegisterAll() {
  using Fn = void (*)(benchmark::State&, const Input*, u32);
  const struct {
    const char* name;
    Fn fn;
  } kinds[] = {
      {"Implode/ours", ImplodeOurs},   {"Implode/storm", ImplodeStorm},
      {"Explode/ours", ExplodeOurs},   {"ExplodeBuffer/ours", ExplodeBufferOurs},
      {"Explode/storm", ExplodeStorm},
  };
  for (const Input& in : Inputs()) {
    for (u32 dict : {1024u, 4096u}) {
      for (const auto& k : kinds) {
        const std::string name = std::string(k.name) + "/" + in.name + "/" + std::to_string(dict);
        benchmark::RegisterBenchmark(name.c_str(), k.fn, &in, dict)->Unit(benchmark::kMillisecond);
      }
    }
  }
  return 0;
}
const int kRegistered = RegisterAll();

}  // namespace
