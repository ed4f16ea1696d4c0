// Small synthetic levels built in memory for the background tests: a 16 x 16 grid of
// 100-unit tiles, rooms off, with floors, walls and water put in as triangle pairs.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/background/background.h"
#include "engine/background/rooms.h"

namespace floor_fixture {

inline platform::d3d::D3DTLVERTEX V(float x, float y, float z, float u = 0, float v = 0) {
  platform::d3d::D3DTLVERTEX t;
  t.sx = x, t.sy = y, t.sz = z, t.rhw = 1, t.color = 0xFFFFFFFFu, t.tu = u, t.tv = v;
  return t;
}

inline BKG_POLY Tri(const platform::d3d::D3DTLVERTEX& a, const platform::d3d::D3DTLVERTEX& b,
                    const platform::d3d::D3DTLVERTEX& c, u32 type = 0) {
  BKG_POLY p;
  p.v[0] = a, p.v[1] = b, p.v[2] = c;
  p.type = type;
  return p;
}

// A pair of triangles (merged into one quad when the name allows) over the given corners.
inline void Quad(const platform::d3d::D3DTLVERTEX& a, const platform::d3d::D3DTLVERTEX& b,
                 const platform::d3d::D3DTLVERTEX& c, const platform::d3d::D3DTLVERTEX& d, u32 type = 0,
                 const char* name = nullptr) {
  BKG_POLY t1 = Tri(a, b, c, type), t2 = Tri(b, d, c, type);
  HOLVA_InsertPolygon(&t1, name);
  HOLVA_InsertPolygon(&t2, name);
}

// A flat floor at height y over tiles x0..x1, z0..x1 (inclusive), one quad per tile.
inline void Floor(int x0, int z0, int x1, int z1, float y, u32 type = 0, const char* name = nullptr) {
  for (int z = z0; z <= z1; ++z)
    for (int x = x0; x <= x1; ++x) {
      const float ax = x * 100.0f, az = z * 100.0f;
      Quad(V(ax, y, az), V(ax + 100, y, az), V(ax, y, az + 100), V(ax + 100, y, az + 100), type, name);
    }
}

class Level : public ::testing::Test {
 protected:
  void SetUp() override {
    grid_ = std::make_unique<BKG_GRID>();
    saved_ = active_background;
    active_background = grid_.get();
    ASSERT_EQ(HOLVA_InitBackground(grid_.get(), 16, 16, 100, 100), 1);
    holva_rooms_enabled = false;
  }
  void TearDown() override {
    HOLVA_ReleasePortals();
    HOLVA_FreeBackground(grid_.get());
    active_background = saved_;
    holva_rooms_enabled = true;
  }
  std::unique_ptr<BKG_GRID> grid_;
  BKG_GRID* saved_ = nullptr;
};

}  // namespace floor_fixture
