// The player on the small collision world: its object in slot 0 as a character, the frame
// time at 16 ms, the movement and physics records cleared and the record's start values; all
// put back after the test.
#pragma once

#include <gtest/gtest.h>

#include "app/base/frame_times.h"
#include "game/characters/player/player.h"
#include "game/characters/player/player_movement.h"
#include "tests/game/characters/collision/collision_fixture.h"

class PlayerWorld : public CollisionWorld {
 protected:
  void SetUp() override {
    CollisionWorld::SetUp();
    saved_delta_ = FrameDelta;
    FrameDelta = 16;
    self_ = ORV_INTERACTIVE_AllocIO(0);
    ASSERT_NE(self_, nullptr);
    self_->object_flags |= IO_NPC;
    self_->kind_data = new NPC_DATA{};
    player_move = PLAYER_MOVEMENT{};
    player_physics = PLAYER_PHYSICS{};
    ORV_PLAYER_Init();
    ORV_PLAYER_ComputeFullStats();
  }
  void TearDown() override {
    FrameDelta = saved_delta_;
    player_move = PLAYER_MOVEMENT{};
    player_physics = PLAYER_PHYSICS{};
    player = PLAYER_STATE{};
    CollisionWorld::TearDown();
  }
  IO_RECORD* self_ = nullptr;
  float saved_delta_ = 0;
};
