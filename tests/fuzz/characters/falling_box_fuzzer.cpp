// Builds physics boxes of 2 to 32 points from the input (rest shapes, positions, velocities,
// inverse masses, counters, pending time) over a small level (a floor with a gap, a wall and
// a pool of water) and advances them frame after frame by elapsed times and factors from the
// input. Every advance must end and no point may hold a NaN position or velocity.
//
// The input, read in order (missing bytes read as 0): the point count, per point its rest
// offset and its offset from the box's place (signed bytes x 0.5 and x 0.25), velocity
// (signed bytes x 4) and inverse mass (byte / 64); then frames: elapsed (byte x 4 ms, 255
// meaning 1e7 ms) and factor (byte / 32) until the input ends.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/objects/object.h"
#include "engine/background/background.h"
#include "engine/background/rooms.h"
#include "game/characters/physics/falling_physics.h"
#include "game/objects/table/objects.h"
#include "tests/fuzz/characters/fuzz_reader.h"

namespace {

platform::d3d::D3DTLVERTEX At(float x, float y, float z) {
  platform::d3d::D3DTLVERTEX t{};
  t.sx = x, t.sy = y, t.sz = z, t.rhw = 1;
  return t;
}

// Two triangles over the corners a, b, c, d (a strip).
void Square(const platform::d3d::D3DTLVERTEX (&c)[4], u32 type) {
  BKG_POLY a, b;
  a.v[0] = c[0], a.v[1] = c[1], a.v[2] = c[2];
  b.v[0] = c[1], b.v[1] = c[3], b.v[2] = c[2];
  a.type = b.type = type;
  HOLVA_InsertPolygon(&a, nullptr);
  HOLVA_InsertPolygon(&b, nullptr);
}

struct Level {
  BKG_GRID grid;
  Level() {
    active_background = &grid;
    HOLVA_InitBackground(&grid, 8, 8, 100, 100);
    holva_rooms_enabled = false;
    for (int z = 0; z < 8; ++z)
      for (int x = 0; x < 8; ++x) {
        if (x == 5 && z == 5) continue;  // a gap: boxes fall out of the level there
        const float ax = x * 100.0f, az = z * 100.0f;
        Square({At(ax, 0, az), At(ax + 100, 0, az), At(ax, 0, az + 100), At(ax + 100, 0, az + 100)},
               (x == 2 && z == 2) ? BKG_WATER : (x + z) % 3 == 0 ? BKG_WOOD : 0);
      }
    for (int z = 0; z < 8; ++z)
      Square({At(600, -300, z * 100.0f), At(600, -300, z * 100.0f + 100), At(600, 0, z * 100.0f),
              At(600, 0, z * 100.0f + 100)},
             0);
    HOLVA_ComputeTilePolyLists();
    ORV_INTERACTIVE_Init(4);
  }
};

bool Finite(const HOLVA_VEC3& v) { return !std::isnan(v.x) && !std::isnan(v.y) && !std::isnan(v.z); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Level level;
  Reader in{data, size};
  HV3DOBJ mesh;
  mesh.pbox = std::make_unique<PHYS_BOX>();
  PHYS_BOX& box = *mesh.pbox;
  const int n = 2 + in.Byte() % (PHYS_BOX_MAX_POINTS - 1);
  box.points.resize(static_cast<size_t>(n));
  const HOLVA_VEC3 place{300 + in.Signed(2), -60 + in.Signed(0.5f), 300 + in.Signed(2)};
  for (PHYS_POINT& p : box.points) {
    p.initpos = {in.Signed(0.5f), in.Signed(0.5f), in.Signed(0.5f)};
    p.pos = {place.x + p.initpos.x + in.Signed(0.25f), place.y + p.initpos.y + in.Signed(0.25f),
             place.z + p.initpos.z + in.Signed(0.25f)};
    p.velocity = {in.Signed(4), in.Signed(4), in.Signed(4)};
    p.mass = in.Byte() / 64.0f;
    box.radius = std::fmax(box.radius, HOLVA_Distance(&p.pos, &box.points[0].pos));
  }
  box.active = PHYS_BOX_FALLING;
  box.stopcount = static_cast<s16>(in.Byte() % 20);
  for (int frame = 0; in.More() && frame < 64; ++frame) {
    const uint8_t e = in.Byte();
    const float elapsed = e == 255 ? 1e7f : e * 4.0f;
    ORV_PHYSICS_AdvanceBox(&mesh, elapsed, in.Byte() / 32.0f, 1, -1);
    for (const PHYS_POINT& p : box.points)
      if (!Finite(p.pos) || !Finite(p.velocity)) __builtin_trap();
    if (std::isnan(box.pending)) __builtin_trap();
  }
  return 0;
}
