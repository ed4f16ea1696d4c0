// Navigation at level scale: the anchors of a 160 x 160-tile sample floor with rooms and
// steps generated (pass I, pass II, links), and 1,000 queued path requests on 10,000
// anchors answered through the worker thread (requests per second; the worker rests 10 ms
// after each request, as the game's pacing asks). The generated graph's digest is compared with
// the one recorded for this floor ("same_graph" 1): faster generation must not change it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "engine/navigation/anchors.h"
#include "engine/navigation/path_queue.h"
#include "platform/clock/clock.h"
#include "tests/engine/background/grid_digest.h"
#include "tests/engine/background/sample_scene.h"

namespace {

BKG_GRID grid;
constexpr u64 kRecordedGraph = 0xc146f3c8882574b7ull;  // anchors, links, flags and tiles' lists of the floor below

void BM_GenerateAnchorsFullLevel(benchmark::State& state) {
  active_background = &grid;
  HOLVA_InitBackground(&grid, 160, 160, 100, 100);
  sample_scene::Options o;
  o.anchors = false;
  o.distances = false;
  sample_scene::Build(o);
  // Steps: every fourth row of rooms' tiles raised by 20 (a climbable step up and down).
  for (s32 z = 0; z < 160; z += 4)
    for (s32 x = 0; x < 160; ++x) {
      BKG_TILE* t = BKG_Tile(&grid, x, z);
      for (s32 k = 0; k < t->poly_count; ++k) {
        BKG_POLY& p = t->polys[k];
        for (auto& v : p.v) v.sy -= 20;
        p.min.y -= 20, p.max.y -= 20, p.center.y -= 20;
      }
    }
  HOLVA_ComputeTilePolyLists();
  for (auto _ : state) HOLVA_GenerateAnchors(&grid);
  HOLVA_PathQueueStop();
  s64 links = 0;
  for (s32 i = 0; i < grid.anchor_count; ++i) links += grid.anchors[i].link_count;
  state.counters["anchors"] = grid.anchor_count;
  state.counters["links"] = static_cast<double>(links);
  const u64 digest = grid_digest::AnchorGraph(&grid);
  state.counters["same_graph"] = digest == kRecordedGraph;
  char label[32];
  std::snprintf(label, sizeof label, "graph %016llx", static_cast<unsigned long long>(digest));
  state.SetLabel(label);
}
BENCHMARK(BM_GenerateAnchorsFullLevel)->Unit(benchmark::kSecond)->Iterations(1);

struct Requester {
  s32 count = -1;
  s16* list = nullptr;
};

bool AsMover(IO_RECORD*, PATH_CHARACTER* out) {
  out->behaviour = PATH_BEHAVE_MOVE;
  out->radius = 50;
  out->height = -165;
  return true;
}

void BM_PathQueueThousandRequests(benchmark::State& state) {
  constexpr int kSide = 100, kRequests = 1000;
  BKG_GRID g;
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> pick(0, kSide * kSide - 1);
  for (int z = 0; z < kSide; ++z)
    for (int x = 0; x < kSide; ++x) {
      NAV_ANCHOR a;
      a.pos = {x * 100.0f, 0, z * 100.0f};
      a.radius = 50, a.height = -165;
      HOLVA_AppendAnchor(&g, a);
    }
  for (int z = 0; z < kSide; ++z)
    for (int x = 0; x < kSide; ++x) {
      NAV_ANCHOR& a = g.anchors[x + kSide * z];
      a.links = static_cast<s32*>(std::malloc(sizeof(s32) * 8));
      for (int dz = -1; dz <= 1; ++dz)
        for (int dx = -1; dx <= 1; ++dx)
          if ((dx || dz) && x + dx >= 0 && z + dz >= 0 && x + dx < kSide && z + dz < kSide)
            a.links[a.link_count++] = x + dx + kSide * (z + dz);
    }
  HOLVA_PathQueueHooks().character = AsMover;
  HOLVA_PathQueueStart(&g);
  std::vector<Requester> r(kRequests);
  double seconds = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    for (Requester& q : r) {
      q.count = -1;
      // Each requester is its own object, so no request replaces another.
      HOLVA_PathQueueAdd(1, pick(rng), pick(rng), &q.count, reinterpret_cast<IO_RECORD*>(&q), &q.list);
    }
    for (Requester& q : r)
      while (std::atomic_ref<s32>(q.count).load(std::memory_order_acquire) == -1) platform::clock::Sleep(1);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    for (Requester& q : r) std::free(q.list), q.list = nullptr;
  }
  HOLVA_PathQueueStop();
  HOLVA_FreeAnchors(&g);
  HOLVA_PathQueueHooks() = PATH_QUEUE_HOOKS{};
  state.counters["requests_per_second"] = kRequests * state.iterations() / seconds;
}
BENCHMARK(BM_PathQueueThousandRequests)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
