// Baking the static lights into the background's vertex colours, the light-ray test and the
// relighting rectangle.
#include <thread>
#include <vector>

#include "platform/random/random.h"
#include "tests/engine/lights/light_test_base.h"

namespace {

using lighttest::AddStaticLight;
using lighttest::Lights;

class Bake : public Lights {
 protected:
  void SetUp() override {
    Lights::SetUp();
    UseFloor(16, 0xFF123456u);
    grid_->min_light_r = 0.1f, grid_->min_light_g = 0, grid_->min_light_b = 0;
  }
  BKG_POLY* Poly(s32 x, s32 z) { return &BKG_Tile(grid_.get(), x, z)->polys[0]; }
};

TEST_F(Bake, PolygonColoursFromTheStaticLightsLimitedToTheGridsRange) {
  // Straight above vertex 0 of tile (5, 5) at (500, 0, 500), inside the hot spot: the facing
  // factor 1 x intensity 1 x 0.85 for that vertex.
  AddStaticLight({500, -50, 500}, 60, 400, 1.0f, {1, 0.5f, 0});
  BKG_POLY* p = Poly(5, 5);
  HOLVA_LightPolygon(p, 0);
  EXPECT_EQ(p->v[0].color, 0xFFD96C00u);  // 0.85, 0.425, 0 x 255 rounded
  // The other vertices lie beyond the hot spot and get less; none below the minimum red.
  for (int i = 1; i < 4; ++i) {
    EXPECT_LT((p->v[i].color >> 16) & 0xFF, 0xD9u);
    EXPECT_GE((p->v[i].color >> 16) & 0xFF, 26u);
  }
  // Far from every light: the grid's minimum light level.
  BKG_POLY* dark = Poly(13, 13);
  HOLVA_LightPolygon(dark, 0);
  EXPECT_EQ(dark->v[0].color, 0xFF1A0000u);
}

TEST_F(Bake, SumsAreCappedAtOneAndFireAndNeverLitPolygonsAreLeftOut) {
  for (int i = 0; i < 3; ++i) AddStaticLight({500, -50, 500}, 60, 400, 1.0f, {1, 1, 1});
  LIGHT_RECORD* fire = AddStaticLight({500, -50, 500}, 60, 400, 1.0f, {1, 1, 1});
  fire->extras = LIGHT_SEMI_DYNAMIC;
  BKG_POLY* p = Poly(5, 5);
  HOLVA_LightPolygon(p, 0);
  EXPECT_EQ(p->v[0].color, 0xFFFFFFFFu);
  static_lights[1]->status = 0;
  static_lights[2]->treat = 0;  // not part of this computation
  HOLVA_LightPolygon(p, 0);
  EXPECT_EQ(p->v[0].color, 0xFFD9D9D9u);  // one light only; the fire is never baked

  BKG_POLY* q = Poly(6, 6);
  q->type |= BKG_NO_STATIC_LIGHT;
  EXPECT_EQ(HOLVA_LightPolygon(q, 0), 0u);
  EXPECT_EQ(q->v[0].color, 0xFF123456u);
}

TEST_F(Bake, SceneLightSourcesOfKindOneAndThreeTakePart) {
  SCENE_LIGHT_SOURCE& s = scene_light_sources[4];
  s.light = LIGHT_RECORD{};
  s.light.exists = s.light.treat = 1, s.light.status = 1;
  s.light.pos = {500, -50, 500}, s.light.fall_start = 60, s.light.fall_end = 400, s.light.intensity = 1;
  s.light.rgb = {0, 0, 1};
  s.kind = 2, s.in_use = 1;
  HOLVA_PrecalcLight(&s.light);
  BKG_POLY* p = Poly(5, 5);
  HOLVA_LightPolygon(p, 0);
  EXPECT_EQ(p->v[0].color & 0xFF, 0u);
  s.kind = 3;
  HOLVA_LightPolygon(p, 0);
  EXPECT_EQ(p->v[0].color & 0xFF, 0xD9u);
}

TEST_F(Bake, RectangleBakesEveryPolygonAndStopsWhenAsked) {
  AddStaticLight({500, -50, 500}, 60, 400, 1.0f, {1, 1, 1});
  Poly(5, 5)->type |= BKG_NO_STATIC_LIGHT;  // cleared by the rectangle
  light_worker.state = LIGHT_WORKER_STOP;
  HOLVA_PrecalcLightRect(4, 4, 6, 6);
  EXPECT_EQ(Poly(5, 5)->v[0].color, 0xFF123456u);
  light_worker.state = 0;
  HOLVA_PrecalcLightRect(4, 4, 6, 6);
  EXPECT_EQ(light_worker.total.load(), 9);
  EXPECT_EQ(light_worker.progress.load(), 9);
  EXPECT_EQ(Poly(5, 5)->v[0].color, 0xFFD9D9D9u);
  EXPECT_EQ(Poly(5, 5)->type & BKG_NO_STATIC_LIGHT, 0u);
  EXPECT_EQ(Poly(7, 7)->v[0].color, 0xFF123456u);  // outside the rectangle
  HOLVA_PrecalcLightRect(-5, -5, 99, 99);          // bounds limited to the grid
  EXPECT_EQ(light_worker.total.load(), 256);

  HOLVA_MarkAllLightsChanged();
  EXPECT_EQ(Poly(7, 7)->v[2].color, 0xFFFFFFFFu);
  HOLVA_ResetDrawColours();
  EXPECT_EQ(Poly(7, 7)->tv[2].color, 0xFFFFFFFFu);
}

// The rectangle keeps what it works out once (the blockers of the rays from each light to each
// vertex, the polygons near each vertex, a vertex's share of a light) and reuses it: the same
// colours as each polygon baked alone, walls shadowing the floor included.
TEST_F(Bake, RectangleGivesTheSameColoursAsEachPolygonAlone) {
  platform::random::Seed(11);
  auto r = [] { return platform::random::RandUnit(); };
  for (int i = 0; i < 300; ++i)
    AddStaticLight({r() * 1600, -50 - 100 * r(), r() * 1600}, 20 + 50 * r(), 150 + 300 * r(), 0.3f, {r(), r(), r()});
  // A polygon whose centre lies far from its tile takes every light.
  Poly(3, 3)->center.x += 900;
  // Walls standing on the floor of every third tile, facing east.
  for (s32 z = 2; z < 14; z += 3)
    for (s32 x = 2; x < 14; x += 3) {
      BKG_POLY w;
      const float x0 = x * 100.0f + 1, z0 = z * 100.0f;
      w.v[0] = lighttest::Vtx(x0, 0, z0 + 10, 0);
      w.v[1] = lighttest::Vtx(x0, -150, z0 + 50, 0);
      w.v[2] = lighttest::Vtx(x0, 0, z0 + 90, 0);
      for (int i = 0; i < 3; ++i) w.nrml[i] = {1, 0, 0};
      w.normal = {1, 0, 0};
      w.min = {x0, -150, z0 + 10};
      w.max = {x0, 0, z0 + 90};
      w.center = {x0, -50, z0 + 50};
      lighttest::AddPoly(grid_.get(), x, z, w);
    }
  HOLVA_ComputeTilePolyLists();
  HOLVA_PrecalcLightRect(0, 0, 15, 15);
  std::vector<u32> baked;
  for (s32 z = 0; z < 16; ++z)
    for (s32 x = 0; x < 16; ++x)
      for (s32 p = 0; p < BKG_Tile(grid_.get(), x, z)->poly_count; ++p)
        for (int v = 0; v < 4; ++v) baked.push_back(BKG_Tile(grid_.get(), x, z)->polys[p].v[v].color);
  size_t k = 0;
  for (s32 z = 0; z < 16; ++z)
    for (s32 x = 0; x < 16; ++x)
      for (s32 p = 0; p < BKG_Tile(grid_.get(), x, z)->poly_count; ++p) {
        BKG_POLY* q = &BKG_Tile(grid_.get(), x, z)->polys[p];
        HOLVA_LightPolygon(q, 0);
        for (int v = 0; v < 4; ++v) ASSERT_EQ(q->v[v].color, baked[k++]) << x << "," << z << " polygon " << p;
      }
}

TEST_F(Bake, WorkerWaitsWhileTheRendererHoldsItAndStopsWhenAsked) {
  AddStaticLight({500, -50, 500}, 60, 400, 1.0f, {1, 1, 1});
  light_worker.total = 0;
  light_worker.progress = 0;
  HOLVA_HoldLightWorker();
  std::thread worker([] { HOLVA_PrecalcLightRect(0, 0, 15, 15); });
  while (light_worker.total.load() != 256) std::this_thread::yield();
  // The renderer's frame: the worker touches no polygon until it is released.
  bool touched = false;
  for (int i = 0; i < 1000; ++i) touched = touched || light_worker.progress.load() != 0;
  EXPECT_FALSE(touched);
  EXPECT_EQ(Poly(0, 0)->v[0].color, 0xFF123456u);
  HOLVA_ReleaseLightWorker();
  worker.join();
  EXPECT_EQ(light_worker.progress.load(), 256);

  // Paused, then asked to stop: it leaves without baking.
  light_worker.total = 0;
  light_worker.pause = true;
  light_worker.state = LIGHT_WORKER_STOP;
  HOLVA_PrecalcLightRect(0, 0, 15, 15);
  EXPECT_EQ(light_worker.total.load(), 0);
  light_worker.pause = false;
  light_worker.state = 0;
}

s32 relit[4];
void RecordRelight(s32 x0, s32 z0, s32 x1, s32 z1) { relit[0] = x0, relit[1] = z0, relit[2] = x1, relit[3] = z1; }

TEST_F(Bake, RelightingRectangleAroundAPoint) {
  HOLVA_LightHooks().start_precalc = &RecordRelight;
  struct Case {
    float x, z;
    s32 k;
    s32 want[4];
  } cases[] = {
      {800, 800, 2, {6, 6, 10, 10}},
      {0, 800, 3, {2, 5, 3, 11}},       // left edge: column 2
      {1500, 50, 3, {12, 0, 13, 3}},    // right edge: size - 3; low row below 2 becomes 0
      {100, 100, 0, {2, 0, 0, 0}},      // every bound below 2
  };
  for (const Case& c : cases) {
    HOLVA_RelightAround(c.x, 0, c.z, c.k);
    EXPECT_EQ(relit[0], c.want[0]) << c.x << "," << c.z;
    EXPECT_EQ(relit[1], c.want[1]) << c.x << "," << c.z;
    EXPECT_EQ(relit[2], c.want[2]) << c.x << "," << c.z;
    EXPECT_EQ(relit[3], c.want[3]) << c.x << "," << c.z;
  }
}

TEST_F(Bake, LightRayTestNearTheBorderAndWithoutCandidates) {
  LIGHT_RECORD* l = AddStaticLight({500, -50, 500}, 60, 400, 1.0f, {1, 1, 1});
  const BKG_POLY* p = Poly(5, 5);
  EXPECT_FLOAT_EQ(HOLVA_LightRayBlocked(500, 0, 500, p, l), 1.0f);  // every vertex seen
  EXPECT_FLOAT_EQ(HOLVA_LightRayBlocked(100, 0, 500, p, l), 0.0f);  // column 1: border
  EXPECT_FLOAT_EQ(HOLVA_LightRayBlocked(500, 0, 1400, p, l), 0.0f);  // row 14: border
  // No polygon vertex within 5 units: nothing to test, nothing shadows the point.
  EXPECT_FLOAT_EQ(HOLVA_LightRayBlocked(550, 0, 550, p, l), 1.0f);
  // A water polygon is never a candidate either.
  for (s32 z = 3; z <= 7; ++z)
    for (s32 x = 3; x <= 7; ++x) Poly(x, z)->type |= BKG_WATER;
  EXPECT_FLOAT_EQ(HOLVA_LightRayBlocked(500, 0, 500, p, l), 1.0f);
}

}  // namespace
