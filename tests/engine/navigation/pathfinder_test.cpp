// The pathfinder's searches on small anchor graphs: paths around blocked anchors, walker
// sizes, the heuristic weight, flee, the light cost, and wander and look-for that always end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/navigation/pathfinder.h"
#include "platform/random/random.h"

namespace {

// Anchors with their links (both ways) that free themselves.
struct Graph {
  std::vector<NAV_ANCHOR> anchors;
  ~Graph() {
    for (NAV_ANCHOR& a : anchors) std::free(a.links);
  }
  s32 Add(float x, float z, float height = -165, float radius = 50) {
    NAV_ANCHOR a;
    a.pos = {x, 0, z};
    a.height = height;
    a.radius = radius;
    anchors.push_back(a);
    return static_cast<s32>(anchors.size()) - 1;
  }
  void Link(s32 a, s32 b) {
    for (const auto& [from, to] : {std::pair{a, b}, std::pair{b, a}}) {
      NAV_ANCHOR& n = anchors[from];
      n.links = static_cast<s32*>(std::realloc(n.links, sizeof(s32) * (n.link_count + 1)));
      n.links[n.link_count++] = to;
    }
  }
};

struct Path {
  s32 count = -1;
  s16* list = nullptr;
  ~Path() { std::free(list); }
  std::vector<s16> Anchors() const { return count > 0 ? std::vector<s16>(list, list + count) : std::vector<s16>{}; }
};

// 0 - 1 - 2 - 3 - 4 in a row, and a detour 1 - 5 - 3 above the row.
class Search : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 5; ++i) g_.Add(i * 100.0f, 0);
    g_.Add(200, 150);
    for (int i = 0; i < 4; ++i) g_.Link(i, i + 1);
    g_.Link(1, 5);
    g_.Link(5, 3);
  }
  PathFinder Finder() { return PathFinder(static_cast<s32>(g_.anchors.size()), g_.anchors.data(), 0, nullptr, 0, nullptr); }
  Graph g_;
};

TEST_F(Search, MoveFindsTheShortWayAndGoesAroundBlockedAnchors) {
  PathFinder f = Finder();
  f.SetCylinder(50, -165);
  Path same, straight, around, none;
  ASSERT_TRUE(f.Move(0, 2, 2, &same.count, &same.list));
  EXPECT_EQ(same.Anchors(), (std::vector<s16>{2}));
  ASSERT_TRUE(f.Move(0, 0, 4, &straight.count, &straight.list));
  EXPECT_EQ(straight.Anchors(), (std::vector<s16>{0, 1, 2, 3, 4}));
  g_.anchors[2].flags |= NAV_ANCHOR_BLOCKED;
  ASSERT_TRUE(f.Move(0, 0, 4, &around.count, &around.list));
  EXPECT_EQ(around.Anchors(), (std::vector<s16>{0, 1, 5, 3, 4}));
  g_.anchors[5].flags |= NAV_ANCHOR_BLOCKED;
  EXPECT_FALSE(f.Move(0, 0, 4, &none.count, &none.list));
  EXPECT_EQ(none.count, 0);
  EXPECT_FALSE(f.Move(0, 0, 99, &none.count, &none.list));  // no such anchor
  EXPECT_EQ(none.count, 0);
}

TEST_F(Search, WalkerSizeDecidesWhichAnchorsItEnters) {
  PathFinder f = Finder();
  struct Case {
    float radius, height;
    bool found;
  };
  for (const Case c : {Case{50, -150, true}, Case{50, -165, true}, Case{50, -180, false}, Case{51, -150, false}}) {
    f.SetCylinder(c.radius, c.height);
    Path p;
    EXPECT_EQ(f.Move(0, 0, 4, &p.count, &p.list), c.found) << c.radius << " " << c.height;
    EXPECT_EQ(p.count, c.found ? 5 : 0);
  }
}

TEST_F(Search, HeuristicWeightIsClampedAndLeansOnTheGoal) {
  PathFinder f = Finder();
  EXPECT_FLOAT_EQ(f.heuristic(), 0.5f);
  f.SetHeuristic(0.7f);
  EXPECT_FLOAT_EQ(f.heuristic(), 0.5f);
  f.SetHeuristic(-1);
  EXPECT_FLOAT_EQ(f.heuristic(), 0.0f);
  // Either weight finds a path on this graph; the light-free shortest one at 0.5.
  f.SetHeuristic(0.2f);
  Path p;
  ASSERT_TRUE(f.Move(0, 0, 4, &p.count, &p.list));
  EXPECT_EQ(p.Anchors().front(), 0);
  EXPECT_EQ(p.Anchors().back(), 4);
}

TEST_F(Search, FleeGoesUntilTheSafeDistance) {
  PathFinder f = Finder();
  Path here, away, trapped;
  const HOLVA_VEC3 threat{0, 0, 0};
  ASSERT_TRUE(f.Flee(0, 4, threat, 300, &here.count, &here.list));
  EXPECT_EQ(here.Anchors(), (std::vector<s16>{4}));  // already far enough
  ASSERT_TRUE(f.Flee(0, 0, threat, 300, &away.count, &away.list));
  ASSERT_GE(away.count, 2);
  EXPECT_EQ(away.Anchors().front(), 0);
  const HOLVA_VEC3 end = g_.anchors[away.Anchors().back()].pos;
  EXPECT_GE(HOLVA_FastDistance(&end, &threat), 300);
  EXPECT_FALSE(f.Flee(0, 0, threat, 5000, &trapped.count, &trapped.list));  // nowhere is far enough
  EXPECT_EQ(trapped.count, 0);
}

PATH_LIGHT Lamp(HOLVA_VEC3 pos, float start, float end) {
  PATH_LIGHT l;
  l.exists = true;
  l.status = 1;
  l.pos = pos;
  l.fall_start = start;
  l.fall_end = end;
  l.r = l.g = l.b = 1;
  l.intensity = 1;
  return l;
}

TEST_F(Search, LightCostFallsOffBetweenStartAndEnd) {
  PATH_LIGHT lamp = Lamp({200, 0, 0}, 100, 400), off = lamp;
  off.status = 0;
  const PATH_LIGHT* lights[] = {&lamp, &off, nullptr};
  g_.anchors[0].pos = {-56, 0, 0};  // 256 away: an exact fast distance
  PathFinder f(static_cast<s32>(g_.anchors.size()), g_.anchors.data(), 3, lights, 0, nullptr);
  EXPECT_FLOAT_EQ(f.LightCost(2), 300);          // within the fall-off start: the full cost
  EXPECT_FLOAT_EQ(f.LightCost(0), 0.48f * 300);  // (400 - 256) / (400 - 100) of it
  g_.anchors[0].pos = {-500, 0, 0};
  EXPECT_FLOAT_EQ(f.LightCost(0), 0);  // beyond the fall-off end
}

TEST_F(Search, LightAvoidingSearchTakesTheDarkDetour) {
  PATH_LIGHT lamp = Lamp({200, 0, 0}, 50, 120);  // over anchor 2 only (and a little of 1 and 3)
  const PATH_LIGHT* lights[] = {&lamp};
  PathFinder f(static_cast<s32>(g_.anchors.size()), g_.anchors.data(), 1, lights, 0, nullptr);
  Path plain, dark;
  ASSERT_TRUE(f.Move(0, 0, 4, &plain.count, &plain.list));
  EXPECT_EQ(plain.Anchors(), (std::vector<s16>{0, 1, 2, 3, 4}));
  ASSERT_TRUE(f.Move(PATH_LIGHT_AVOIDING, 0, 4, &dark.count, &dark.list));
  EXPECT_EQ(dark.Anchors(), (std::vector<s16>{0, 1, 5, 3, 4}));
}

TEST_F(Search, WanderAndLookForAlwaysEnd) {
  PathFinder f = Finder();
  // The walks draw from both generators (the search's one is seeded from the clock): the
  // same draws on every run.
  f.SeedRandom(43);
  platform::random::Seed(3);
  Path wander, look, short_wander;
  ASSERT_TRUE(f.WanderAround(0, 2, 500, &wander.count, &wander.list));
  EXPECT_EQ(wander.Anchors().front(), 2);
  EXPECT_EQ(wander.Anchors().back(), 2);  // back to the origin
  ASSERT_TRUE(f.WanderAround(0, 2, 110, &short_wander.count, &short_wander.list));
  EXPECT_EQ(short_wander.Anchors(), (std::vector<s16>{2}));
  const HOLVA_VEC3 near{300, 0, 0};
  EXPECT_TRUE(f.LookFor(0, 0, near, 400, &look.count, &look.list));
  EXPECT_GT(look.count, 0);
  // An anchor without links cannot wander.
  const s32 lone = g_.Add(900, 900);
  PathFinder g(static_cast<s32>(g_.anchors.size()), g_.anchors.data(), 0, nullptr, 0, nullptr);
  Path w3;
  EXPECT_FALSE(g.WanderAround(0, lone, 500, &w3.count, &w3.list));
  EXPECT_EQ(w3.count, 0);
}

TEST(WanderAndLookFor, EndWhenLegsCannotJoinThroughABlockedCentre) {
  // A star whose centre is blocked: legs between two leaves fail, however long it tries.
  Graph g;
  const s32 centre = g.Add(0, 0);
  for (int i = 0; i < 4; ++i) g.Link(centre, g.Add(i % 2 ? 100.0f : -100.0f, i < 2 ? 100.0f : -100.0f));
  g.anchors[centre].flags |= NAV_ANCHOR_BLOCKED;
  PathFinder f(static_cast<s32>(g.anchors.size()), g.anchors.data(), 0, nullptr, 0, nullptr);
  for (int run = 0; run < 50; ++run) {
    Path p;
    f.WanderAround(0, centre, 5000, &p.count, &p.list);
    EXPECT_GE(p.count, 0);
    Path q;
    f.LookFor(0, 1, {0, 0, 0}, 5000, &q.count, &q.list);
    EXPECT_GE(q.count, 0);
  }
}

TEST(PathRandom, FollowsItsRecurrence) {
  u32 state = 43;
  EXPECT_EQ(HOLVA_PathRandom(&state), (43u * 16807u + 91u) % 0x7fffffffu);
  EXPECT_EQ(state, (43u * 16807u + 91u) % 0x7fffffffu);
  state = 0x7ffffffeu;
  EXPECT_EQ(HOLVA_PathRandom(&state), (0x7ffffffeu * 16807u + 91u) % 0x7fffffffu);  // wraps before the modulo
}

}  // namespace
