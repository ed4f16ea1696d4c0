// The pathfinder's move search on a generated graph of 10,000 anchors (a 100 x 100 lattice,
// jittered, linked to the eight neighbours, a few anchors blocked), beside the Boost Graph
// Library's astar_search on the same graph with the same costs (fast distances) and
// heuristic (the fast distance to the goal). Both answer the same 200 random requests per
// iteration; compare the two medians (--benchmark_repetitions=5).
#include <benchmark/benchmark.h>

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/astar_search.hpp>
#include <cstdlib>
#include <random>
#include <vector>

#include "engine/navigation/pathfinder.h"

namespace {

// Anchors sit at index x + kSide * z, so there are 10,000 of them, indices 0 to 9999, and every
// index fits the s16 path lists.
constexpr int kSide = 100;
constexpr int kRequests = 200;

// The fixed seed makes every run in a process search the same anchors and requests. Each anchor's
// links array is malloc memory owned here and freed in the destructor, so a Lattice must not be
// copied.
struct Lattice {
  std::vector<NAV_ANCHOR> anchors;
  std::vector<std::pair<s32, s32>> requests;
  Lattice() {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> jitter(-20.0f, 20.0f);
    std::uniform_int_distribution<int> pick(0, kSide * kSide - 1);
    anchors.resize(kSide * kSide);
    for (int z = 0; z < kSide; ++z)
      for (int x = 0; x < kSide; ++x) {
        NAV_ANCHOR& a = anchors[x + kSide * z];
        // Neighbours are 100 apart and each moves at most 20 along an axis, so they stay at least
        // about 60 apart on it and keep their order.
        a.pos = {x * 100.0f + jitter(rng), jitter(rng), z * 100.0f + jitter(rng)};
        a.radius = 50;
        a.height = -165;
        // 589 of the 10,000 possible picks are multiples of 17, so about 6% of the anchors end up
        // blocked.
        if (pick(rng) % 17 == 0) a.flags = NAV_ANCHOR_BLOCKED;
      }
    for (int z = 0; z < kSide; ++z)
      for (int x = 0; x < kSide; ++x) {
        NAV_ANCHOR& a = anchors[x + kSide * z];
        for (int dz = -1; dz <= 1; ++dz)
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, nz = z + dz;
            if ((dx || dz) && nx >= 0 && nz >= 0 && nx < kSide && nz < kSide) {
              // Growing one entry at a time relies on links starting null and link_count at 0;
              // realloc on null then acts as malloc.
              a.links = static_cast<s32*>(std::realloc(a.links, sizeof(s32) * (a.link_count + 1)));
              // The corner anchor 0 gets links 1, 100 and 101; an inner anchor gets eight. Blocked
              // anchors are linked too, so each search has to keep out of them itself.
              a.links[a.link_count++] = nx + kSide * nz;
            }
          }
      }
    // Draws again until both ends are unblocked. A pair may repeat, and from may equal to.
    while (requests.size() < kRequests) {
      const s32 from = pick(rng), to = pick(rng);
      if (!(anchors[from].flags & NAV_ANCHOR_BLOCKED) && !(anchors[to].flags & NAV_ANCHOR_BLOCKED))
        requests.push_back({from, to});
    }
  }
  ~Lattice() {
    for (NAV_ANCHOR& a : anchors) std::free(a.links);
  }
};

// Built on the first call, which both benchmarks make before their timed loop.
const Lattice& Graph() {
  static const Lattice g;
  return g;
}

void BM_PathFinderMove(benchmark::State& state) {
  const Lattice& g = Graph();
  PathFinder f(static_cast<s32>(g.anchors.size()), g.anchors.data(), 0, nullptr, 0, nullptr);
  // The same radius and height as every anchor of the lattice.
  f.SetCylinder(50, -165);
  long found = 0, length = 0;
  for (auto _ : state)
    for (const auto& [from, to] : g.requests) {
      s32 count = 0;
      s16* list = nullptr;
      if (f.Move(0, from, to, &count, &list)) ++found, length += count;
      // Freed after failed searches as well, where a list still null makes this a no-op.
      std::free(list);
    }
  // found adds up over all iterations, so the division gives paths per iteration, at most
  // kRequests.
  state.counters["found"] = static_cast<double>(found) / state.iterations();
  state.counters["mean_length"] = found ? static_cast<double>(length) / found : 0;
  state.SetItemsProcessed(state.iterations() * kRequests);
}
BENCHMARK(BM_PathFinderMove)->Unit(benchmark::kMillisecond);

// The Boost side: the usable edges (into anchors that are not blocked), weighted by the
// fast distance; the search stops when the goal is examined.
using BoostGraph = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property,
                                         boost::property<boost::edge_weight_t, float>>;
using Vertex = boost::graph_traits<BoostGraph>::vertex_descriptor;

// Thrown to leave astar_search, which otherwise runs until its queue is empty.
struct FoundGoal {};
struct GoalVisitor : boost::default_astar_visitor {
  Vertex goal;
  explicit GoalVisitor(Vertex g) : goal(g) {}
  // A vertex is examined when it leaves the queue, by which time its parent is recorded and the
  // path can be walked back.
  void examine_vertex(Vertex u, const BoostGraph&) {
    if (u == goal) throw FoundGoal{};
  }
};
struct FastDistanceTo : boost::astar_heuristic<BoostGraph, float> {
  const std::vector<NAV_ANCHOR>* anchors;
  Vertex goal;
  FastDistanceTo(const std::vector<NAV_ANCHOR>* a, Vertex g) : anchors(a), goal(g) {}
  float operator()(Vertex u) const { return HOLVA_FastDistance(&(*anchors)[u].pos, &(*anchors)[goal].pos); }
};

void BM_BoostAstar(benchmark::State& state) {
  const Lattice& g = Graph();
  BoostGraph bg(g.anchors.size());
  for (size_t i = 0; i < g.anchors.size(); ++i)
    for (s32 k = 0; k < g.anchors[i].link_count; ++k) {
      const s32 nb = g.anchors[i].links[k];
      // Edges out of blocked anchors stay in, but no search reaches them: no edge leads in and no
      // request starts there.
      if (g.anchors[nb].flags & NAV_ANCHOR_BLOCKED) continue;
      boost::add_edge(i, nb, HOLVA_FastDistance(&g.anchors[nb].pos, &g.anchors[i].pos), bg);
    }
  // Shared by all requests; astar_search resets every vertex's entries at the start of each call,
  // and that reset is part of the timed work.
  std::vector<Vertex> parent(g.anchors.size());
  std::vector<float> distance(g.anchors.size()), cost(g.anchors.size());
  long found = 0, length = 0;
  for (auto _ : state)
    for (const auto& [from, to] : g.requests) {
      try {
        // A normal return means the goal was never reached, and the request is not counted as
        // found.
        boost::astar_search(bg, from, FastDistanceTo(&g.anchors, to),
                            boost::predecessor_map(parent.data())
                                .distance_map(distance.data())
                                .rank_map(cost.data())
                                .visitor(GoalVisitor(to)));
      } catch (const FoundGoal&) {
        std::vector<s16> path;  // the same path list the pathfinder hands out
        // Runs from the goal back to the start, which is added after the loop; with from equal to
        // to, the list holds that one anchor. Three steps give a length of 4.
        for (Vertex v = to; v != static_cast<Vertex>(from); v = parent[v]) path.push_back(static_cast<s16>(v));
        path.push_back(static_cast<s16>(from));
        ++found, length += static_cast<long>(path.size());
        benchmark::DoNotOptimize(path.data());
      }
    }
  state.counters["found"] = static_cast<double>(found) / state.iterations();
  state.counters["mean_length"] = found ? static_cast<double>(length) / found : 0;
  state.SetItemsProcessed(state.iterations() * kRequests);
}
BENCHMARK(BM_BoostAstar)->Unit(benchmark::kMillisecond);

}  // namespace
