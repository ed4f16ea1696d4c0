// The dynamic lighting of background polygons, the nearest-lights list and the light at a point.
#include <cstring>

#include "engine/lights/dynamic_lighting.h"
#include "engine/lights/light_at_point.h"
#include "engine/lights/near_lights.h"
#include "tests/engine/lights/light_test_base.h"

namespace {

using lighttest::FloorQuad;
using lighttest::Lights;

u32 VbColour(const u8* vb, int i) {
  u32 c;
  std::memcpy(&c, vb + i * ROOM_VERTEX_SIZE + ROOM_VERTEX_COLOUR, 4);
  return c;
}

LIGHT_RECORD MakeLight(HOLVA_VEC3 pos, float start, float end, LIGHT_RGB rgb) {
  LIGHT_RECORD l{};
  l.exists = 1, l.pos = pos, l.fall_start = start, l.fall_end = end, l.intensity = 1, l.rgb = rgb;
  return *HOLVA_PrecalcLight(&l);
}

enum Routine { kGrid, kPortal, kByTile };

// The three routines on one polygon with one light (or none), answering the drawn colours
// and checking that the room buffer entries got the same.
struct Lit {
  u32 tv[4];
};
Lit LightWith(Routine r, BKG_POLY* p, LIGHT_RECORD* l) {
  active_lights.count = 0;
  if (l) active_lights.light[active_lights.count++] = l;
  u8 vb[4 * ROOM_VERTEX_SIZE] = {};
  const u16 index[4] = {3, 2, 1, 0};
  if (r == kGrid) HOLVA_LightBackgroundPolygon(p);
  if (r == kPortal) HOLVA_LightPortalPolygon(p, vb, index);
  if (r == kByTile) {
    HOLVA_BuildTileLights(2, 2);
    HOLVA_LightPortalPolygonByTile(p, 2, 2, vb, index);
  }
  Lit out;
  for (int i = 0; i < 4; ++i) {
    out.tv[i] = p->tv[i].color;
    if (r != kGrid) {
      EXPECT_EQ(VbColour(vb, index[i]), out.tv[i]) << "vertex " << i;
    }
  }
  return out;
}

class Dynamic : public Lights {
 protected:
  void SetUp() override {
    Lights::SetUp();
    UseFloor(8, 0xFF000000u);
  }
};

TEST_F(Dynamic, EachRoutineOnTheSameCases) {
  struct Case {
    const char* name;
    u32 statics;
    bool light;
    HOLVA_VEC3 pos;  // vertex 0 lies at (200, 0, 200)
    float start, end;
    u32 want0[3];  // vertex 0 by the grid, portal and per-tile routines
  } cases[] = {
      {"no light", 0x7F0A141Eu, false, {}, 0, 0, {0x7F0A141Eu, 0x7F0A141Eu, 0x7F0A141Eu}},  // copied as is
      // Head-on within the hot spot: 0.5 x 0.85 x 255 = 108.4 per channel.
      {"head-on", 0xFF000000u, true, {200, -16, 200}, 20, 100, {0xFF6C6C6Cu, 0xFF6C6C6Cu, 0xFF6C6C6Cu}},
      {"capped", 0xFFFAFAFAu, true, {200, -16, 200}, 20, 100, {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu}},
      // Exactly at the fall-off end: lit with weight 0 by the grid routine, not lit by the others.
      {"at the end", 0xFF010203u, true, {200, -64, 200}, 16, 64, {0xFF010203u, 0xFF010203u, 0xFF010203u}},
      // Behind the polygon: nothing.
      {"behind", 0xFF000000u, true, {200, 16, 200}, 20, 100, {0xFF000000u, 0xFF000000u, 0xFF000000u}},
  };
  for (const Case& c : cases) {
    for (Routine r : {kGrid, kPortal, kByTile}) {
      BKG_POLY p = FloorQuad(200, 200, 300, 300, 0, c.statics);
      LIGHT_RECORD l = MakeLight(c.pos, c.start, c.end, {1, 1, 1});
      const Lit got = LightWith(r, &p, c.light ? &l : nullptr);
      EXPECT_EQ(got.tv[0], c.want0[r]) << c.name << " routine " << r;
      EXPECT_EQ(got.tv[3], c.light ? c.statics | 0xFF000000u : c.statics) << c.name << " routine " << r;  // far vertex
    }
  }
}

TEST_F(Dynamic, OnlyTheGridRoutineTestsThePolygonsCentreAndTheSpecialVision) {
  // A large polygon whose centre lies beyond the light's reach + 35 while vertex 0 is lit.
  BKG_POLY p = FloorQuad(200, 200, 600, 600, 0, 0xFF000000u);
  LIGHT_RECORD l = MakeLight({200, -16, 200}, 20, 100, {0.5f, 0, 0});
  EXPECT_EQ(LightWith(kGrid, &p, &l).tv[0], 0xFF000000u);
  EXPECT_EQ(LightWith(kPortal, &p, &l).tv[0], 0xFF360000u);  // 0.5 x 0.85 x 127.5

  BKG_POLY q = FloorQuad(200, 200, 300, 300, 0, 0xFF000000u);
  HOLVA_LightHooks().special_vision = [] { return true; };
  // (4 x red x 255, 0.2, 0.2) x 0.425
  EXPECT_EQ(LightWith(kGrid, &q, &l).tv[0], 0xFFD90000u);
  EXPECT_EQ(LightWith(kPortal, &q, &l).tv[0], 0xFF360000u);
}

TEST_F(Dynamic, ATileWithoutLightsKeepsItsStaticColours) {
  BKG_POLY p = FloorQuad(200, 200, 300, 300, 0, 0xFF102030u);
  LIGHT_RECORD far = MakeLight({1200, -16, 1200}, 20, 100, {1, 1, 1});
  LIGHT_RECORD near = MakeLight({200, -16, 200}, 20, 100, {1, 1, 1});
  active_lights.count = 1;
  active_lights.light[0] = &far;
  HOLVA_BuildTileLights(2, 2);
  active_lights.light[0] = &near;  // active, but not in the tile's list
  u8 vb[4 * ROOM_VERTEX_SIZE] = {};
  const u16 index[4] = {0, 1, 2, 3};
  HOLVA_LightPortalPolygonByTile(&p, 2, 2, vb, index);
  EXPECT_EQ(p.tv[0].color, 0xFF102030u);
  EXPECT_EQ(VbColour(vb, 0), 0xFF102030u);
  HOLVA_LightPortalPolygonByTile(&p, -1, 2, vb, index);  // off the table: no lights
  EXPECT_EQ(VbColour(vb, 0), 0xFF102030u);
  // A triangle writes three entries only.
  BKG_POLY t = p;
  t.type = 0;
  u8 vb3[4 * ROOM_VERTEX_SIZE];
  std::memset(vb3, 0xAB, sizeof vb3);
  HOLVA_LightPortalPolygon(&t, vb3, index);
  EXPECT_EQ(VbColour(vb3, 3), 0xABABABABu);
}

class NearList : public Lights {
 protected:
  void SetUp() override {
    Lights::SetUp();
    saved_capacity_ = g_menu_driven.lights_per_object;
    g_menu_driven.lights_per_object = 3;
    for (int i = 0; i < 5; ++i) l_[i] = MakeLight({0, 0, 0}, 10, 100, {1, 1, 1});
    NearLights_Reset();
  }
  void TearDown() override {
    g_menu_driven.lights_per_object = saved_capacity_;
    Lights::TearDown();
  }
  s32 saved_capacity_ = 18;
  LIGHT_RECORD l_[5];
};

TEST_F(NearList, SortedByDistanceBeyondTheFallOffNearestFirst) {
  EXPECT_EQ(near_lights.capacity, 3);
  HOLVA_InsertNearLight(&l_[0], 300);
  HOLVA_InsertNearLight(&l_[1], 50);  // inside the fall-off: effective 0
  HOLVA_InsertNearLight(&l_[2], 200);
  EXPECT_EQ(near_lights.light[0], &l_[1]);
  EXPECT_EQ(near_lights.light[1], &l_[2]);
  EXPECT_EQ(near_lights.light[2], &l_[0]);
  EXPECT_FLOAT_EQ(near_lights.distance[0], 0);
  EXPECT_FLOAT_EQ(near_lights.raw[0], 50);
  EXPECT_FLOAT_EQ(near_lights.distance[1], 100);
  // Equal distance goes in front; the last entry falls off.
  HOLVA_InsertNearLight(&l_[3], 200);
  EXPECT_EQ(near_lights.light[1], &l_[3]);
  EXPECT_EQ(near_lights.light[2], &l_[2]);
  EXPECT_EQ(near_lights.inserted, 4);
  // Full and every entry nearer: nothing changes, not even the counter.
  HOLVA_InsertNearLight(&l_[4], 400);
  EXPECT_EQ(near_lights.light[2], &l_[2]);
  EXPECT_EQ(near_lights.inserted, 4);
}

TEST_F(NearList, ReachOfFiveHundredSixtyBeyondTheFallOff) {
  HOLVA_InsertNearLight(nullptr, 0);
  HOLVA_InsertNearLight(&l_[0], 660.01f);
  EXPECT_EQ(near_lights.light[0], nullptr);
  HOLVA_InsertNearLight(&l_[0], 660);
  EXPECT_EQ(near_lights.light[0], &l_[0]);
  g_menu_driven.lights_per_object = 99;  // bounded by the list's storage
  NearLights_Reset();
  EXPECT_EQ(near_lights.capacity, NEAR_LIGHTS_MAX);
  EXPECT_EQ(near_lights.light[0], nullptr);
  EXPECT_FLOAT_EQ(near_lights.distance[31], 1e9f);
}

class AtPoint : public Lights {
 protected:
  // A static light selected around the point, full strength within 1000 units.
  void Select(float start, float end, LIGHT_RGB rgb) {
    lighttest::AddStaticLight({550, -100, 550}, start, end, 1, rgb);
    const HOLVA_VEC3 p{550, 0, 550};
    HOLVA_SelectLightsForPos(&p, 0, SELECT_LIGHTS_FORCE);
    HOLVA_SelectLightsForPos(&p, 5000, 0);
  }
};

TEST_F(AtPoint, StrongestNearLightWithoutAFloor) {
  Select(1000, 2000, {1, 0.5f, 0});
  // 0.85 x 102 = 86.7 red, 43.35 green.
  EXPECT_EQ(HOLVA_LightAtPoint(550, -300, 550), 0xFF572B00u);
  // The dynamic lights count too; the larger level per channel wins.
  LIGHT_RECORD* d = AddDynLight({550, -300, 560}, 1000, 2000, {0, 0, 1});
  d->intensity = 2;
  HOLVA_PrecalcLight(d);
  active_lights.count = 1;
  active_lights.light[0] = d;
  EXPECT_EQ(HOLVA_LightAtPoint(550, -300, 550), 0xFF572BADu);  // 1.7 x 102 = 173.4 blue
}

TEST_F(AtPoint, SmallLightsNeverContribute) {
  Select(10, 2000, {1, 1, 1});  // hot spot of 10 or less
  Select(50, 100, {1, 1, 1});   // reach of 100 or less
  EXPECT_EQ(HOLVA_LightAtPoint(550, -100, 550), 0xFF000000u);
}

TEST_F(AtPoint, FloorColourFadesIntoTheLightsLevelWithHeight) {
  UseFloor(16, 0xFF646464u);
  Select(1000, 2000, {1, 0.5f, 0});
  EXPECT_EQ(HOLVA_LightAtPoint(550, 0, 550), 0xFF646464u);  // on the floor: the floor alone
  const u32 half = HOLVA_LightAtPoint(550, -150, 550);      // halfway: an even mix
  EXPECT_NEAR((half >> 16) & 0xFF, 93, 1);
  EXPECT_NEAR((half >> 8) & 0xFF, 72, 1);
  EXPECT_NEAR(half & 0xFF, 50, 1);
  // Far above the floor the lights' level alone: no channel falls below 0 or wraps.
  EXPECT_EQ(HOLVA_LightAtPoint(550, -300, 550), 0xFF572B00u);
  EXPECT_EQ(HOLVA_LightAtPoint(550, -900, 550), 0xFF572B00u);
}

}  // namespace
