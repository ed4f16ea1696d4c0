// One light's contribution to a polygon's vertices: the linear fall-off, the lighting mode's
// facing term and shadows, lights that cast none and polygons never lit.
#include <gtest/gtest.h>

#include "engine/lights/vertex_lighting.h"
#include "engine/background/background.h"
#include "engine/background/queries.h"
#include "engine/lights/lights.h"
#include "tests/engine/background/floor_fixture.h"

namespace {
using floor_fixture::Quad;
using floor_fixture::Tri;
using floor_fixture::V;

class VertexLighting : public floor_fixture::Level {
 protected:
  void SetUp() override {
    Level::SetUp();
    saved_mode_ = lighting_mode_flags;
    global_light_factor = 0.85f;
    // A floor triangle facing up (y grows downwards) whose vertex 0 lies at (500, 0, 500); the
    // other two are far from every light used.
    poly_ = Tri(V(500, 0, 500), V(1400, 0, 500), V(500, 0, 1400));
    for (auto& n : poly_.nrml) n = {0, -1, 0};
  }
  void TearDown() override {
    lighting_mode_flags = saved_mode_;
    Level::TearDown();
  }
  static LIGHT_RECORD Light(HOLVA_VEC3 pos, float start, float end, s16 extras = 0) {
    LIGHT_RECORD l{};
    l.exists = l.treat = 1, l.status = 1, l.extras = extras;
    l.pos = pos, l.fall_start = start, l.fall_end = end, l.intensity = 1.0f, l.rgb = {1.0f, 0.5f, 0.0f};
    return *HOLVA_PrecalcLight(&l);
  }
  // The red sum of vertex 0 after the light.
  float Red(const LIGHT_RECORD& l) {
    float r[4] = {}, g[4] = {}, b[4] = {};
    HOLVA_AddLightToPolygon(lit_, r, g, b, &l);
    EXPECT_FLOAT_EQ(g[0], r[0] * 0.5f);
    EXPECT_EQ(b[0], 0.0f);
    return r[0];
  }

  BKG_POLY poly_;
  BKG_POLY* lit_ = &poly_;  // the polygon Red() lights
  s32 saved_mode_ = 0;
};

TEST_F(VertexLighting, FullUpToTheFallOffStartThenALinearFadeToItsEnd) {
  lighting_mode_flags = LIGHTING_MODE_AT_STARTUP;  // none of the terms
  const struct {
    float height;
    float red;
  } cases[] = {{50, 0.85f}, {100, 0.85f}, {200, 0.425f}, {250, 0.2125f}, {300, 0.0f}, {301, 0.0f}};
  for (const auto& c : cases) EXPECT_NEAR(Red(Light({500, -c.height, 500}, 100, 300)), c.red, 1e-5f) << c.height;
  // Without the facing term a light below the floor lights it as much as one above.
  EXPECT_NEAR(Red(Light({500, 100, 500}, 100, 300)), 0.85f, 1e-5f);
  // The other vertices lie beyond the fall-off end.
  float r[4] = {}, g[4] = {}, b[4] = {};
  const LIGHT_RECORD l = Light({500, -50, 500}, 100, 300);
  HOLVA_LightObjectVertex(&poly_, r, g, b, &l, 0);
  EXPECT_NEAR(r[0], 0.85f, 1e-5f);
  EXPECT_EQ(r[1] + r[2], 0.0f);
  // A polygon marked never lit gets nothing.
  poly_.type |= BKG_NO_STATIC_LIGHT;
  EXPECT_EQ(Red(l), 0.0f);
}

TEST_F(VertexLighting, TheAngleTermScalesByTheFacingAndDropsLightsBehind) {
  lighting_mode_flags = LIGHTING_ANGLE;
  // 60 degrees off the normal, 100 away (within the fall-off start): cos 60 = one half.
  EXPECT_NEAR(Red(Light({500 + 86.6025f, -50, 500}, 150, 300)), 0.425f, 1e-4f);
  EXPECT_EQ(Red(Light({500, 100, 500}, 150, 300)), 0.0f);  // under the floor
  lighting_mode_flags = 0;
  EXPECT_NEAR(Red(Light({500 + 86.6025f, -50, 500}, 150, 300)), 0.85f, 1e-5f);
}

TEST_F(VertexLighting, ShadowsByTheLineOfSightSpareLightsThatCastNone) {
  // A wall at x = 450 between the vertex and a light at x = 400; the lit triangle is part of
  // the level too.
  Quad(V(450, -200, 400), V(450, -200, 600), V(450, 50, 400), V(450, 50, 600));
  HOLVA_InsertPolygon(&poly_, nullptr);
  HOLVA_ComputeTilePolyLists();
  BKG_POLY* stored = nullptr;
  for (s32 i = 0; i < grid_->size_x * grid_->size_z; ++i)
    for (s32 k = 0; k < grid_->tiles[i].poly_count; ++k)
      if (grid_->tiles[i].polys[k].v[0].sx == 500 && grid_->tiles[i].polys[k].v[0].sy == 0) stored = &grid_->tiles[i].polys[k];
  ASSERT_NE(stored, nullptr);
  for (auto& n : stored->nrml) n = {0, -1, 0};
  lit_ = stored;
  const LIGHT_RECORD behind = Light({400, -50, 500}, 200, 300);
  const LIGHT_RECORD free = Light({400, -50, 500}, 200, 300, LIGHT_NO_SHADOW);
  const LIGHT_RECORD open = Light({550, -50, 500}, 200, 300);
  lighting_mode_flags = 0;
  EXPECT_NEAR(Red(behind), 0.85f, 1e-5f);  // shadows off
  lighting_mode_flags = LIGHTING_SHADOWS;
  EXPECT_EQ(Red(behind), 0.0f);
  EXPECT_NEAR(Red(free), 0.85f, 1e-5f);
  EXPECT_NEAR(Red(open), 0.85f, 1e-5f);  // on the near side of the wall
}

}  // namespace
