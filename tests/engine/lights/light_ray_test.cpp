// The baking's light ray against the line of sight it stands in for, ray by ray, and the baked
// colours of a small shadowed level against the digest of the bake the light ray replaced.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/base/screen_metrics.h"
#include "engine/background/queries.h"
#include "engine/lights/light_ray.h"
#include "platform/random/random.h"
#include "tests/engine/lights/light_test_base.h"

namespace {

using lighttest::AddPoly;
using lighttest::Vtx;

float R() { return platform::random::RandUnit(); }

// A triangle, or a quad (a, b, c, d as a strip), with its normal, centre and box.
BKG_POLY Face(HOLVA_VEC3 a, HOLVA_VEC3 b, HOLVA_VEC3 c, const HOLVA_VEC3* d = nullptr) {
  BKG_POLY p;
  p.type = d ? BKG_QUAD : 0;
  p.v[0] = Vtx(a.x, a.y, a.z, 0), p.v[1] = Vtx(b.x, b.y, b.z, 0), p.v[2] = Vtx(c.x, c.y, c.z, 0);
  if (d) p.v[3] = Vtx(d->x, d->y, d->z, 0);
  HOLVA_VEC3 e1, e2, n;
  HOLVA_VecSub(&e1, &b, &a);
  HOLVA_VecSub(&e2, &c, &a);
  HOLVA_VecCross(&n, &e1, &e2);
  const float len = std::sqrt(HOLVA_VecDot(&n, &n));
  n = {n.x / len, n.y / len, n.z / len};
  p.normal = p.normal2 = n;
  const int count = d ? 4 : 3;
  p.min = p.max = a;
  HOLVA_VEC3 sum{0, 0, 0};
  for (int i = 0; i < count; ++i) {
    const HOLVA_VEC3 v{p.v[i].sx, p.v[i].sy, p.v[i].sz};
    p.nrml[i] = n;
    p.min = {std::fmin(p.min.x, v.x), std::fmin(p.min.y, v.y), std::fmin(p.min.z, v.z)};
    p.max = {std::fmax(p.max.x, v.x), std::fmax(p.max.y, v.y), std::fmax(p.max.z, v.z)};
    sum = {sum.x + v.x, sum.y + v.y, sum.z + v.z};
  }
  p.center = {sum.x / count, sum.y / count, sum.z / count};
  return p;
}

class LightRay : public lighttest::Lights {
 protected:
  // A floor of the given size with, on most tiles, a wall (triangle or quad, turned every which
  // way), a sloping roof quad or a low step: polygons that meet at shared corners, cross each
  // other's boxes and stand on the floor's own vertices.
  void UseRoom(s32 size, u32 seed) {
    UseFloor(size, 0xFF808080u);
    platform::random::Seed(seed);
    for (s32 z = 1; z < size - 1; ++z)
      for (s32 x = 1; x < size - 1; ++x) {
        const float x0 = x * 100.0f, z0 = z * 100.0f;
        const float pick = R();
        if (pick < 0.3f) {  // a wall on the tile's west edge, from corner to corner
          const HOLVA_VEC3 d{x0, -120, z0 + 100};
          AddPoly(grid_.get(), x, z, Face({x0, 0, z0}, {x0, -120, z0}, {x0, 0, z0 + 100}, &d));
        } else if (pick < 0.5f) {  // a triangle turned at random
          const float a = R() * 6.2831853f;
          AddPoly(grid_.get(), x, z,
                  Face({x0 + 50 - 40 * std::cos(a), 0, z0 + 50 - 40 * std::sin(a)}, {x0 + 50, -60 - 90 * R(), z0 + 50},
                       {x0 + 50 + 40 * std::cos(a), 0, z0 + 50 + 40 * std::sin(a)}));
        } else if (pick < 0.6f) {  // a sloping roof quad above the tile
          const float h = -150 - 50 * R();
          const HOLVA_VEC3 d{x0 + 100, h - 40, z0 + 100};
          AddPoly(grid_.get(), x, z, Face({x0, h, z0}, {x0 + 100, h - 40, z0}, {x0, h, z0 + 100}, &d));
        } else if (pick < 0.7f) {  // a step's riser, a fraction of the tile
          const HOLVA_VEC3 d{x0 + 90, -20, z0 + 50};
          AddPoly(grid_.get(), x, z, Face({x0 + 10, 0, z0 + 50}, {x0 + 10, -20, z0 + 50}, {x0 + 90, 0, z0 + 50}, &d));
        }
      }
    HOLVA_ComputeTilePolyLists();
  }

  // Every vertex of every polygon, once per polygon that holds it.
  std::vector<HOLVA_VEC3> Vertices() const {
    std::vector<HOLVA_VEC3> out;
    for (s32 i = 0; i < grid_->size_x * grid_->size_z; ++i)
      for (s32 p = 0; p < grid_->tiles[i].poly_count; ++p) {
        const BKG_POLY& q = grid_->tiles[i].polys[p];
        for (int v = 0; v < BKG_VertexCount(&q); ++v) out.push_back({q.v[v].sx, q.v[v].sy, q.v[v].sz});
      }
    return out;
  }
};

// Lights above the floor, among the walls and right on polygons; rays to every vertex in reach
// (each ends on the corners several polygons share), to points on edges, to points close to
// the light (a march of half steps) and beyond; with and without the bake's boxes, and with
// the screen scaled so that the ray camera's focal length changes, or is 0 (then the camera
// sees every polygon as a point and decides every ray).
TEST_F(LightRay, GivesTheLineOfSightsAnswerForEveryRay) {
  UseRoom(14, 7);
  const std::vector<HOLVA_VEC3> vertices = Vertices();
  std::vector<HOLVA_VEC3> lights;
  for (int i = 0; i < 24; ++i) lights.push_back({100 + R() * 1200, -10 - 220 * R(), 100 + R() * 1200});
  for (int i = 0; i < 6; ++i) lights.push_back(vertices[static_cast<size_t>(R() * vertices.size())]);
  lights.push_back({650, 0, 650});  // on the floor
  LIGHT_RAY_BOXES boxes(grid_.get());
  const float saved_scale = screen_metrics.scale_x;
  size_t rays = 0, blocked = 0;
  for (float scale : {1.0f, 3.0f, 0.0f}) {
    screen_metrics.scale_x = scale;
    for (const HOLVA_VEC3& from : lights) {
      std::vector<HOLVA_VEC3> ends;
      for (const HOLVA_VEC3& v : vertices)
        if (HOLVA_Distance(&from, &v) < 600 && (scale == 1.0f || ends.size() < 300)) ends.push_back(v);
      for (int i = 0; i < 40; ++i) {
        const HOLVA_VEC3& a = vertices[static_cast<size_t>(R() * vertices.size())];
        const HOLVA_VEC3& b = vertices[static_cast<size_t>(R() * vertices.size())];
        const float t = R();
        ends.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t});
        ends.push_back({from.x + (R() - 0.5f) * 60, from.y + (R() - 0.5f) * 60, from.z + (R() - 0.5f) * 60});
      }
      ends.push_back(from);  // no ray at all
      for (const HOLVA_VEC3& to : ends) {
        HOLVA_VEC3 hit;
        const BKG_POLY* want = HOLVA_LineOfSightBlocker(&from, &to, &hit);
        ASSERT_EQ(HOLVA_LightRayBlocker(from, to, &boxes), want)
            << "from " << from.x << "," << from.y << "," << from.z << " to " << to.x << "," << to.y << "," << to.z
            << " scale " << scale;
        ASSERT_EQ(HOLVA_LightRayBlocker(from, to), want);
        ++rays;
        blocked += want ? 1 : 0;
      }
    }
  }
  screen_metrics.scale_x = saved_scale;
  // The rays cover both answers.
  EXPECT_GT(rays, 20000u);
  EXPECT_GT(blocked, rays / 10);
  EXPECT_LT(blocked, rays - rays / 10);
}

// Boxes laid out for another grid are not read.
TEST_F(LightRay, BoxesOfAnotherGridAreNotRead) {
  UseRoom(8, 3);
  LIGHT_RAY_BOXES none(nullptr);
  auto other = lighttest::MakeFloor(8, 0);
  LIGHT_RAY_BOXES foreign(other.get());
  const HOLVA_VEC3 from{420, -100, 420};
  for (const HOLVA_VEC3& to : Vertices()) {
    HOLVA_VEC3 hit;
    const BKG_POLY* want = HOLVA_LineOfSightBlocker(&from, &to, &hit);
    ASSERT_EQ(HOLVA_LightRayBlocker(from, to, &none), want);
    ASSERT_EQ(HOLVA_LightRayBlocker(from, to, &foreign), want);
  }
  HOLVA_FreeBackground(other.get());
}

// A shadowed bake of the room (facing term, shadows of the light ray) keeps the colours of the
// bake whose light ray aimed a camera for every ray: the digest of every vertex colour.
TEST_F(LightRay, ShadowedBakeKeepsItsColours) {
  UseRoom(24, 11);
  platform::random::Seed(5);
  for (int i = 0; i < 90; ++i) {
    const float start = 40 + 80 * R();
    lighttest::AddStaticLight({R() * 2400, -30 - 200 * R(), R() * 2400}, start, start + 200 + 250 * R(),
                              0.5f + 0.8f * R(), {R(), R(), R()});
  }
  auto bake = [&](s32 mode) {
    const s32 saved_mode = lighting_mode_flags;
    lighting_mode_flags = mode;
    HOLVA_PrecalcLightRect(0, 0, 23, 23);
    lighting_mode_flags = saved_mode;
    u64 h = 0xCBF29CE484222325ull;
    for (s32 i = 0; i < grid_->size_x * grid_->size_z; ++i)
      for (s32 p = 0; p < grid_->tiles[i].poly_count; ++p)
        for (const auto& v : grid_->tiles[i].polys[p].v)
          for (int b = 0; b < 32; b += 8) h = (h ^ ((v.color >> b) & 0xFF)) * 0x100000001B3ull;
    return h;
  };
  EXPECT_EQ(bake(LIGHTING_ANGLE | LIGHTING_SHADOWS | LIGHTING_RAY_SHADOWS), 0xC599092D0DABA633ull);
  EXPECT_NE(bake(LIGHTING_ANGLE), 0xC599092D0DABA633ull);  // the shadows take part
}

}  // namespace
