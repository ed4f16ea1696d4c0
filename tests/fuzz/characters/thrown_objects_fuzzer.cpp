// Throws arbitrary arrows over a small level (a floor, a wall, a pool of water) and a
// character: starts, directions, speeds and damage from the input, with frees, clears, a
// full table and frames of flight between them. After every step the count of thrown
// objects must equal the slots in use (so never negative), every slot in use must keep a
// trail and a finite position, and a free slot none; ASan sees any double free.
//
// The input, read in order until it ends (missing bytes read as 0): an operation byte, then
// its arguments: 0..3 a throw (start x, y, z and direction x, y, z as signed bytes x 8,
// speed and damage as bytes / 64, the source), 4 a free (slot byte), 5 a clear, 6 a frame
// (elapsed byte), 7 the table filled.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "app/base/frame_times.h"
#include "app/base/game_clock.h"
#include "app/math/camera.h"
#include "app/math/quat.h"
#include "engine/objects/object.h"
#include "engine/background/background.h"
#include "engine/background/rooms.h"
#include "game/characters/physics/thrown_objects.h"
#include "game/objects/lifecycle/object_creation.h"
#include "game/objects/table/objects.h"
#include "game/objects/treat_zone/treat_zone.h"
#include "tests/fuzz/characters/fuzz_reader.h"
#include "tests/game/characters/collision/box_mesh.h"

namespace {

platform::d3d::D3DTLVERTEX V(float x, float y, float z) {
  platform::d3d::D3DTLVERTEX t{};
  t.sx = x, t.sy = y, t.sz = z, t.rhw = 1;
  return t;
}
void Quad(float ax, float ay, float az, float bx, float by, float bz, float cx, float cy, float cz, float dx,
          float dy, float dz, u32 type) {
  BKG_POLY a, b;
  a.v[0] = V(ax, ay, az), a.v[1] = V(bx, by, bz), a.v[2] = V(cx, cy, cz);
  b.v[0] = V(bx, by, bz), b.v[1] = V(dx, dy, dz), b.v[2] = V(cx, cy, cz);
  a.type = b.type = type;
  HOLVA_InsertPolygon(&a, nullptr);
  HOLVA_InsertPolygon(&b, nullptr);
}

struct World {
  BKG_GRID grid;
  CAMERA_STATE camera = HOLVA_DefaultCamera();
  HV3DOBJ* arrow = HOLVA_NewObject();
  World() {
    active_background = &grid;
    HOLVA_InitBackground(&grid, 8, 8, 100, 100);
    holva_rooms_enabled = false;
    for (int z = 0; z < 8; ++z)
      for (int x = 0; x < 8; ++x)
        Quad(x * 100.0f, 0, z * 100.0f, x * 100.0f + 100, 0, z * 100.0f, x * 100.0f, 0, z * 100.0f + 100,
             x * 100.0f + 100, 0, z * 100.0f + 100, (x == 2 && z == 2) ? BKG_WATER : 0);
    Quad(600, -300, 0, 600, -300, 800, 600, 0, 0, 600, 0, 800, 0);
    HOLVA_ComputeTilePolyLists();
    for (int x = 0; x < 8; ++x)
      for (int z = 0; z < 8; ++z) grid.cells[x][z].treat = 1;
    camera.transform.pos = {400, -170, 400};
    camera.clip_depth = 4000;
    HOLVA_SetActiveCamera(&camera);
    for (int i = 0; i < 3; ++i) {
      OBJ_VERTEX v;
      v.pos = {0, 0, static_cast<float>(-10 * i)};
      arrow->vertexlist.push_back(v);
      OBJ_ACTION_POINT ap;
      std::snprintf(ap.name, sizeof ap.name, i == 1 ? "HIT_0" : "HIT_12");
      ap.vertex = i;
      arrow->actionlist.push_back(ap);
    }
    arrow->vertexlist3 = arrow->vertexlist;
    shared_object_models.arrow = arrow;
    ORV_INTERACTIVE_Init(10);
    ORV_INTERACTIVE_AllocIO(0);
    IO_RECORD* npc = ORV_INTERACTIVE_AllocIO(1);
    npc->object_flags |= IO_NPC;
    npc->kind_data = new NPC_DATA{};
    npc->position = {450, 0, 450};
    npc->presence = IO_IN_SCENE;
    npc->state_flags |= IO_STATE_IN_ZONE;
    npc->scale = 1;
    TEST_BoxMesh(npc, {430, -170, 430}, {470, 0, 470});
    ORV_TREATZONE_AddIO(npc, ORV_INTERACTIVE_GetIndex(npc), false);
    FrameDelta = 16;
  }
};

void Check() {
  s32 in_use = 0;
  for (const PROJECTILE_SLOT& s : projectiles) {
    if (!(s.flags & PROJECTILE_IN_USE)) {
      if (s.trail) __builtin_trap();
      continue;
    }
    ++in_use;
    if (!s.trail || !std::isfinite(s.position.x) || !std::isfinite(s.position.y) || !std::isfinite(s.position.z))
      __builtin_trap();
  }
  if (in_use != active_projectiles || active_projectiles < 0 || active_projectiles > MAX_PROJECTILES) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World world;
  IO_Npc(ORV_INTERACTIVE_Get(1))->life = 1e6f;
  ORV_PROJECTILE_ClearAll();
  float now = 1000;
  Reader in{data, size};
  for (int steps = 0; in.More() && steps < 400; ++steps) {
    now += 1;
    GameClock.game_time = now;
    const uint8_t op = in.Byte() % 8;
    const HOLVA_VEC3 up{0, -1, 0};
    const HOLVA_QUAT q{0, 0, 0, 1};
    if (op <= 3) {
      const HOLVA_VEC3 start{400 + in.Signed(), -100 + in.Signed(), 400 + in.Signed()};
      HOLVA_VEC3 dir{in.Signed(), in.Signed(), in.Signed()};
      const float len = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
      if (op != 3 && len > 0) dir = {dir.x / len, dir.y / len, dir.z / len};  // 3 keeps it as read
      const float speed = in.Byte() / 64.0f, damage = in.Byte() / 64.0f;
      const s32 source = in.Byte() % 3 - 1;
      ORV_PROJECTILE_Throw(PROJECTILE_KIND_ARROW, source, &start, &dir, &up, &q, speed, damage, 0);
    } else if (op == 4) {
      ORV_PROJECTILE_Free(static_cast<s32>(in.Byte()) - 20);
    } else if (op == 5) {
      ORV_PROJECTILE_ClearAll();
    } else if (op == 6) {
      ORV_PROJECTILE_ManageAll(nullptr, in.Byte());
    } else {
      const HOLVA_VEC3 start{400, -100, 400}, dir{1, 0, 0};
      for (int i = 0; i < MAX_PROJECTILES + 3; ++i)
        ORV_PROJECTILE_Throw(PROJECTILE_KIND_ARROW, 0, &start, &dir, &up, &q, 1, 1, 0);
    }
    Check();
  }
  ORV_PROJECTILE_ClearAll();
  Check();
  return 0;
}
