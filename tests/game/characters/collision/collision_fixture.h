// A small world for the collision tests: the 16 x 16 grid of 100-unit tiles of the floor
// fixture, a fresh object table (ten slots, the player's slot empty) whose objects are in
// the scene and the treat zone, box meshes at world positions, the game clock at 10 s and
// the collision trace emptied. Everything made is released after each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/base/game_clock.h"
#include "app/base/player_record.h"
#include "engine/objects/object.h"
#include "game/characters/collision/collision.h"
#include "game/characters/collision/collision_events.h"
#include "game/objects/lifecycle/object_lifecycle.h"
#include "game/objects/table/objects.h"
#include "game/objects/table/path_nodes.h"
#include "game/objects/treat_zone/treat_zone.h"
#include "tests/engine/background/floor_fixture.h"
#include "tests/game/characters/collision/box_mesh.h"

class CollisionWorld : public floor_fixture::Level {
 protected:
  void SetUp() override {
    floor_fixture::Level::SetUp();
    saved_table_ = interactive_table;
    interactive_table = {};
    ORV_INTERACTIVE_Init(10);
    player = PLAYER_STATE{};
    ORV_TREATZONE_Clear();
    collision_trace = COLLISION_TRACE{};
    saved_time_ = GameClock.game_time;
    GameClock.game_time = 10000.0f;
    mover_active = false;
  }
  void TearDown() override {
    for (s32 i = 0; i < interactive_table.count; ++i)
      if (IO_RECORD* io = interactive_table.io[i]) {
        HOLVA_FreeObject(io->mesh);
        io->mesh = nullptr;
        if (NPC_DATA* npc = IO_Npc(io)) {
          std::free(npc->path_nodes);
          npc->path_nodes = nullptr;
        }
        ORV_INTERACTIVE_ReleaseIO(io);
      }
    std::free(interactive_table.io);
    interactive_table = saved_table_;
    ORV_TREATZONE_Clear();
    GameClock.game_time = saved_time_;
    mover_active = false;
    floor_fixture::Level::TearDown();
  }

  // An object of a kind at a position, in the scene and the treat zone, without a mesh.
  static IO_RECORD* Make(u32 kind, const HOLVA_VEC3& at) {
    IO_RECORD* io = ORV_INTERACTIVE_AllocIO(1);
    io->object_flags |= kind;
    if (kind & IO_ITEM) io->kind_data = new ITEM_DATA{};
    if (kind & IO_NPC) io->kind_data = new NPC_DATA{};
    if (kind & IO_FIX) io->kind_data = new FIX_DATA{};
    io->position = at;
    io->presence = IO_IN_SCENE;
    io->state_flags |= IO_STATE_IN_ZONE;
    io->scale = 1.0f;
    io->collision_flags = 0x3;
    ORV_TREATZONE_AddIO(io, ORV_INTERACTIVE_GetIndex(io), false);
    return io;
  }

  static void BoxMesh(IO_RECORD* io, const HOLVA_VEC3& lo, const HOLVA_VEC3& hi) { TEST_BoxMesh(io, lo, hi); }

  // A living character standing at (x, y, z) with a cylinder of the radius and height and a
  // mesh filling it.
  static IO_RECORD* Character(float x, float z, float radius = 25, float height = -165, float y = 0) {
    IO_RECORD* io = Make(IO_NPC, {x, y, z});
    io->cylinder_radius = radius;
    io->cylinder_height = height;
    BoxMesh(io, {x - radius * 0.5f, y + height, z - radius * 0.5f}, {x + radius * 0.5f, y, z + radius * 0.5f});
    return io;
  }

  static s32 Index(const IO_RECORD* io) { return ORV_INTERACTIVE_GetIndex(io); }

  // The events in the trace, oldest first, as "receiver<-sender:event:params" with table
  // indices (-1 for none).
  static std::vector<std::string> Events() {
    std::vector<std::string> out;
    const s32 first = std::max(0, collision_trace.total - COLLISION_TRACE_SIZE);
    for (s32 i = first; i < collision_trace.total; ++i) {
      const COLLISION_TRACE_ENTRY& e = collision_trace.entries[i % COLLISION_TRACE_SIZE];
      if (e.event < 0) continue;
      out.push_back(std::to_string(ORV_INTERACTIVE_GetIndex(e.receiver)) + "<-" +
                    std::to_string(ORV_INTERACTIVE_GetIndex(e.sender)) + ":" + std::to_string(e.event) + ":" +
                    e.params);
    }
    return out;
  }

 private:
  INTERACTIVE_TABLE saved_table_;
  float saved_time_ = 0;
};
