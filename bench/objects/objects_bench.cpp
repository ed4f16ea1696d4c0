// The sample humanoid read from its ".FTL" cache (explode plus decode) against its explode
// alone, against the conversion from its authoring file, and against the deep copy a second
// object of the same model gets. "explode_share" in the cache load's row is the explode time
// over the whole load.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "app/files/compress.h"
#include "engine/objects/ftl.h"
#include "engine/objects/object.h"
#include "engine/objects/prax.h"
#include "engine/physics/physics.h"  // the conversion builds the physics data
#include "tools/make-sample-game/sample_objects.h"

namespace {
struct Humanoid {
  std::vector<u8> pxo, ftl;
  Humanoid() {
    const SAMPLE_OBJECT h = SAMPLE_Humanoid();
    pxo = authoring::WritePxo(h.obj, SAMPLE_PXO_VERSION, h.textures);
    ftl = SAMPLE_ConvertToFtl(pxo, h.path);
  }
};
const Humanoid& Data() {
  static const Humanoid h;
  return h;
}

void BM_FtlExplodeOnly(benchmark::State& state) {
  const Humanoid& h = Data();
  for (auto _ : state) {
    size_t n = 0;
    u8* image = ExplodeAlloc(h.ftl.data(), h.ftl.size(), &n);
    benchmark::DoNotOptimize(image);
    std::free(image);
  }
}
BENCHMARK(BM_FtlExplodeOnly);

void BM_FtlLoad(benchmark::State& state) {
  const Humanoid& h = Data();
  double explode = 0, total = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    size_t n = 0;
    u8* image = ExplodeAlloc(h.ftl.data(), h.ftl.size(), &n);
    const auto t1 = std::chrono::steady_clock::now();
    HV3DOBJ* o = ORV_FTL_Decode(image, n, nullptr);
    std::free(image);
    const auto t2 = std::chrono::steady_clock::now();
    HOLVA_FreeObject(o);
    explode += std::chrono::duration<double>(t1 - t0).count();
    total += std::chrono::duration<double>(t2 - t0).count();
  }
  state.counters["explode_share"] = total > 0 ? explode / total : 0;
}
BENCHMARK(BM_FtlLoad);

void BM_MeshCopy(benchmark::State& state) {
  const Humanoid& h = Data();
  size_t n = 0;
  u8* image = ExplodeAlloc(h.ftl.data(), h.ftl.size(), &n);
  HV3DOBJ* source = ORV_FTL_Decode(image, n, nullptr);
  std::free(image);
  for (auto _ : state) {
    HV3DOBJ* copy = HOLVA_CopyObject(source);
    benchmark::DoNotOptimize(copy);
    HOLVA_FreeObject(copy);
  }
  HOLVA_FreeObject(source);
}
BENCHMARK(BM_MeshCopy);

void BM_PxoConversion(benchmark::State& state) {
  const Humanoid& h = Data();
  for (auto _ : state) {
    HV3DOBJ* o = PraxToHolva(h.pxo.data(), h.pxo.size(), "", "HUMAN.PXO", PRAX_NO_VERSION_BOX | PRAX_NO_TEXTURE_RESTORE,
                             nullptr);
    HOLVA_BuildObjectPhysics(o, false);
    HOLVA_FreeObject(o);
  }
}
BENCHMARK(BM_PxoConversion);
}  // namespace

