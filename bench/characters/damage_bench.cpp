// Damage in a sphere against one character whose mesh has 119 vertices (the largest that also
// counts the midpoints of every vertex pair) and against one of 120 (vertices alone).
#include <benchmark/benchmark.h>

#include "bench/characters/bench_character.h"
#include "engine/objects/object.h"
#include "game/characters/damage/damage.h"
#include "game/objects/lifecycle/object_lifecycle.h"
#include "game/objects/table/objects.h"

namespace {

void MakeCharacter(int vertices) {
  ORV_INTERACTIVE_Init(4);
  BENCH_Character({500, 0, 500}, vertices);
}

void Release() {
  for (s32 i = 0; i < interactive_table.count; ++i)
    if (IO_RECORD* io = interactive_table.io[i]) {
      HOLVA_FreeObject(io->mesh);
      io->mesh = nullptr;
      ORV_INTERACTIVE_ReleaseIO(io);
    }
}

void BM_DamageInSphere(benchmark::State& state) {
  MakeCharacter(static_cast<int>(state.range(0)));
  const HOLVA_VEC3 centre{520, -80, 500};
  for (auto _ : state) benchmark::DoNotOptimize(ORV_DAMAGE_DamageInSphere(&centre, 1, 100, 0, 0, -1));
  Release();
}
BENCHMARK(BM_DamageInSphere)->Arg(119)->Arg(120)->Unit(benchmark::kMicrosecond);

}  // namespace
