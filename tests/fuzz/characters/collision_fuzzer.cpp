// Moves cylinders with every flag through a small level and objects built from the input:
// the mover must end (no hang), leave no NaN in the cylinder, answer 0 or 1 with the mover
// switched off, and never end with its origin inside a pillar it started clear of (a
// cylinder already against a side is only checked for the rest).
//
// The input, read in order (missing bytes read as 0): a floor height per block of 4 x 4
// tiles of a 16 x 16 grid (signed byte x 2, 16 bytes); up to 4 pillars (tile x, z, height in 20s), walled in 25-unit
// pieces so that every cylinder of radius 25 or more meets their sides; up to 6 objects
// (kind, flags, tile, box size; characters, fixed objects, platforms, force fields, doors);
// then moves until the input ends (start tile, offsets, radius, height, step, flags).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/base/game_clock.h"
#include "engine/objects/object.h"
#include "engine/background/background.h"
#include "engine/background/rooms.h"
#include "game/characters/collision/collision.h"
#include "game/objects/lifecycle/object_lifecycle.h"
#include "game/objects/table/objects.h"
#include "game/objects/treat_zone/treat_zone.h"
#include "tests/game/characters/collision/box_mesh.h"
#include "tests/fuzz/characters/fuzz_reader.h"

namespace {

BKG_GRID grid;

platform::d3d::D3DTLVERTEX V(float x, float y, float z) {
  platform::d3d::D3DTLVERTEX t;
  t.sx = x, t.sy = y, t.sz = z, t.rhw = 1;
  return t;
}

void Quad(const platform::d3d::D3DTLVERTEX& a, const platform::d3d::D3DTLVERTEX& b,
          const platform::d3d::D3DTLVERTEX& c, const platform::d3d::D3DTLVERTEX& d) {
  BKG_POLY t1, t2;
  t1.v[0] = a, t1.v[1] = b, t1.v[2] = c;
  t2.v[0] = b, t2.v[1] = d, t2.v[2] = c;
  HOLVA_InsertPolygon(&t1, nullptr);
  HOLVA_InsertPolygon(&t2, nullptr);
}

struct Pillar {
  float x0, z0, x1, z1, top, floor;
  // The point is inside, off the sides and below the lid.
  bool Holds(const HOLVA_VEC3& p) const {
    return p.x > x0 + 0.5f && p.x < x1 - 0.5f && p.z > z0 + 0.5f && p.z < z1 - 0.5f && p.y > top + 0.5f &&
           p.y < floor - 0.5f;
  }
  // The cylinder reaches the pillar: its footprint meets the pillar's and its height span
  // the pillar's (a cylinder already against a side may be pushed through it).
  bool Touches(const COLLISION_CYLINDER& c) const {
    const float dx = std::max({x0 - c.origin.x, c.origin.x - x1, 0.0f});
    const float dz = std::max({z0 - c.origin.z, c.origin.z - z1, 0.0f});
    const bool apart = c.origin.y + c.height > floor || c.origin.y < top;
    return !apart && dx * dx + dz * dz <= (c.radius + 1) * (c.radius + 1);
  }
};

// A pillar on a tile from the floor at y up to top: sides in 25-unit pieces and a lid.
Pillar AddPillar(int tx, int tz, float y, float top) {
  const float x0 = tx * 100.0f, z0 = tz * 100.0f, x1 = x0 + 100, z1 = z0 + 100;
  for (float h = y; h > top; h -= 25) {
    const float h1 = std::max(top, h - 25);
    for (float s = 0; s < 100; s += 25) {
      Quad(V(x0 + s, h, z0), V(x0 + s, h1, z0), V(x0 + s + 25, h, z0), V(x0 + s + 25, h1, z0));
      Quad(V(x0 + s, h, z1), V(x0 + s, h1, z1), V(x0 + s + 25, h, z1), V(x0 + s + 25, h1, z1));
      Quad(V(x0, h, z0 + s), V(x0, h1, z0 + s), V(x0, h, z0 + s + 25), V(x0, h1, z0 + s + 25));
      Quad(V(x1, h, z0 + s), V(x1, h1, z0 + s), V(x1, h, z0 + s + 25), V(x1, h1, z0 + s + 25));
    }
  }
  Quad(V(x0, top, z0), V(x1, top, z0), V(x0, top, z1), V(x1, top, z1));
  return {x0, z0, x1, z1, top, y};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in{data, size};
  active_background = &grid;
  holva_rooms_enabled = false;
  HOLVA_InitBackground(&grid, 16, 16, 100, 100);
  // A floor height per block of 4 x 4 tiles.
  float floor_y[16][16];
  float block_y[4][4];
  for (auto& row : block_y)
    for (float& y : row) y = static_cast<float>(static_cast<int8_t>(in.Byte())) * 2.0f;
  for (int z = 0; z < 16; ++z)
    for (int x = 0; x < 16; ++x) {
      floor_y[x][z] = block_y[x / 4][z / 4];
      const float y = floor_y[x][z], ax = x * 100.0f, az = z * 100.0f;
      Quad(V(ax, y, az), V(ax + 100, y, az), V(ax, y, az + 100), V(ax + 100, y, az + 100));
    }
  std::vector<Pillar> pillars;
  const int pillar_count = in.Byte() % 5;
  for (int i = 0; i < pillar_count; ++i) {
    const int tx = 3 + in.Byte() % 10, tz = 3 + in.Byte() % 10;
    pillars.push_back(AddPillar(tx, tz, floor_y[tx][tz], floor_y[tx][tz] - 20.0f * (1 + in.Byte() % 15)));
  }
  HOLVA_ComputeTilePolyLists();

  ORV_INTERACTIVE_Init(10);
  GameClock.game_time = 10000.0f;
  const int object_count = in.Byte() % 7;
  for (int i = 0; i < object_count; ++i) {
    const uint8_t kind = in.Byte(), bits = in.Byte();
    const int tx = 2 + in.Byte() % 12, tz = 2 + in.Byte() % 12;
    const float half = 10.0f + in.Byte() % 60, height = 20.0f + in.Byte() % 200;
    IO_RECORD* io = ORV_INTERACTIVE_AllocIO(1);
    const float x = tx * 100.0f + 50, z = tz * 100.0f + 50, y = floor_y[tx][tz];
    io->position = {x, y, z};
    io->presence = IO_IN_SCENE;
    io->state_flags |= IO_STATE_IN_ZONE;
    io->scale = 1;
    if (kind & 1) {
      io->object_flags |= IO_NPC;
      NPC_DATA* npc = new NPC_DATA{};
      npc->life = (bits & 1) ? 0.0f : 10.0f;
      npc->path_flags = (bits & 2) ? 1 : 0;
      io->kind_data = npc;
      io->cylinder_radius = half, io->cylinder_height = -height;
    } else {
      io->object_flags |= IO_FIX;
      io->kind_data = new FIX_DATA{};
    }
    if (bits & 4) io->state_flags |= IO_STATE_PLATFORM;
    if (bits & 8) io->object_flags |= IO_FORCE_FIELD;
    if (bits & 16) io->state_flags |= IO_STATE_DOOR;
    if (bits & 32) io->object_flags |= IO_NO_COLLISIONS;
    io->contact_damage = (bits & 64) ? 2 : 0;
    TEST_BoxMesh(io, {x - half, y - height, z - half}, {x + half, y, z + half});
    ORV_TREATZONE_AddIO(io, ORV_INTERACTIVE_GetIndex(io), false);
  }

  IO_RECORD* mover = nullptr;
  if (interactive_table.count > 1) mover = interactive_table.io[1];
  for (int move = 0; move < 12 && in.More(); ++move) {
    const int tx = 1 + in.Byte() % 14, tz = 1 + in.Byte() % 14;
    IO_PHYSICS_BLOCK b;
    b.cyl.origin = {tx * 100.0f + in.Byte() % 100, floor_y[tx][tz] - static_cast<float>(in.Byte() % 64),
                    tz * 100.0f + in.Byte() % 100};
    b.cyl.radius = 25.0f + in.Byte() % 36;
    b.cyl.height = -45.0f - in.Byte() % 156;
    const float dx = static_cast<int16_t>(in.Word()) % 2000, dz = static_cast<int16_t>(in.Word()) % 2000;
    const float dy = static_cast<float>(static_cast<int8_t>(in.Byte()));
    const float step = 5.0f + in.Byte() % 36;
    const u32 flags = in.Word() & 0x7FFF;
    IO_RECORD* io = (in.Byte() & 1) ? mover : nullptr;
    b.start = b.cyl.origin;
    b.target = {b.start.x + dx, b.start.y + dy, b.start.z + dz};
    bool started_against = false;
    for (const Pillar& p : pillars) started_against |= p.Touches(b.cyl);
    const s32 answer = ORV_COLLISION_MoveCylinder(&b, io, step, flags);
    if ((answer != 0 && answer != 1) || mover_active) __builtin_trap();
    if (std::isnan(b.cyl.origin.x) || std::isnan(b.cyl.origin.y) || std::isnan(b.cyl.origin.z)) __builtin_trap();
    if (!started_against)
      for (const Pillar& p : pillars)
        if (p.Holds(b.cyl.origin)) __builtin_trap();
  }

  for (s32 i = 0; i < interactive_table.count; ++i)
    if (IO_RECORD* io = interactive_table.io[i]) {
      HOLVA_FreeObject(io->mesh);
      io->mesh = nullptr;
      ORV_INTERACTIVE_ReleaseIO(io);
    }
  ORV_TREATZONE_Clear();
  HOLVA_FreeBackground(&grid);
  return 0;
}
