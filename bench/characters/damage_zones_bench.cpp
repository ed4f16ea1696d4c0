// One frame of the damage zones: 200 zones (radius 150, linear fall-off, a damage per update)
// spread over a 10 x 10 grid of 100 characters 150 apart, each with a 500-vertex mesh of its
// body (a capsule of radius 30 and height 170 about its feet). Every zone tests every
// character's mesh; the characters' lives are too large to end in the run.
#include <benchmark/benchmark.h>

#include <cmath>

#include "app/base/frame_times.h"
#include "bench/characters/bench_character.h"
#include "engine/objects/object.h"
#include "game/characters/damage/damage_zones.h"
#include "game/objects/table/objects.h"
#include "platform/random/random.h"

namespace {

constexpr int kCharacters = 100, kVertices = 500, kZones = 200;
constexpr float kSpacing = 150;

void MakeCharacters() {
  ORV_INTERACTIVE_Init(kCharacters + 1);
  for (int c = 0; c < kCharacters; ++c)
    BENCH_Character({200 + (c % 10) * kSpacing, 0, 200 + (c / 10) * kSpacing}, kVertices);
}

void MakeZones() {
  ORV_DAMAGE_ResetZones();
  platform::random::Seed(7);
  const float extent = 10 * kSpacing + 200;
  for (int i = 0; i < kZones; ++i) {
    const s32 z = ORV_DAMAGE_GetFreeZone();
    DAMAGE_ZONE& zone = damage_zones[z];
    zone.position = {extent * platform::random::RandUnit(), -60, extent * platform::random::RandUnit()};
    zone.damage = 0.5f;
    zone.radius = 150;
    zone.duration = 1 << 30;
    zone.source = ZONE_SOURCE_LIGHT;
    zone.falloff_mode = ZONE_FALLOFF_LINEAR;
    zone.zone_flags = ZONE_PER_UPDATE;
    zone.exists = 1;
  }
}

void BM_UpdateAllZones200x100(benchmark::State& state) {
  MakeCharacters();
  MakeZones();
  FrameDelta = 16;
  for (auto _ : state) ORV_DAMAGE_UpdateAllZones();
  const NPC_DATA* first = IO_Npc(ORV_INTERACTIVE_Get(1));
  benchmark::DoNotOptimize(first->life);
  ORV_DAMAGE_ResetZones();
}
BENCHMARK(BM_UpdateAllZones200x100)->Unit(benchmark::kMillisecond);

}  // namespace
