// The player's eyes in Level1 once its body walks (the hall's companion gives it the walking
// animations): the view stands in the posed head, not beside the level's origin, and the
// head's own faces are hidden from it.
#include <gtest/gtest.h>

#include <cmath>

#include "app/math/camera.h"
#include "engine/objects/object.h"
#include "app/base/player_record.h"
#include "game/characters/inventory/equipment.h"
#include "game/characters/player/player_avatar.h"
#include "game/characters/player/player_movement.h"
#include "game/objects/table/io_record.h"
#include "game/objects/scripts/script_run.h"
#include "shell/core/frame_cameras.h"
#include "shell/core/level_entry.h"
#include "tests/shell/core/level1_game_fixture.h"

namespace {

TEST_F(Level1Game, TheWalkingBodysEyesAreInItsHeadAndTheHeadIsHidden) {
  ASSERT_EQ(KREPA_StartNewGame(), 1);
  KREPA_FirstFrame();
  IO_RECORD* self = ORV_INTERACTIVE_Get(0);
  ASSERT_TRUE(self && self->mesh);
  ANIM_CACHE_SLOT* walk = self->animations[ORV_SCRIPT_GetAnimNumber("WALK")];
  ASSERT_NE(walk, nullptr) << "the companion's initialisation gives the player its walk";

  for (int frame = 0; frame < 6; ++frame) {
    SCOPED_TRACE(frame);
    // As the frame step runs them, the walk asked for (stealthy: the walk, not the run).
    ORV_PLAYER_PrepareFrame();
    player.move_flags = PLAYER_MOVE_FORWARD | PLAYER_MOVE_STEALTH;
    ORV_PLAYER_FrameMovement();
    ORV_PLAYER_ManageAnimations();
    KREPA_UpdatePlayerAndCameras();
    ASSERT_EQ(self->layers[0].cur_anim, walk);
    PLAYER_BODY body;
    ASSERT_TRUE(ORV_PLAYER_GetBody(&body));
    ASSERT_TRUE(body.has_view_vertex);
    // The eyes are about 170 above the feet, in the head over them.
    const float* eye = body.view_vertex;
    EXPECT_LT(std::hypot(eye[0] - self->position.x, eye[2] - self->position.z), 40.0f);
    EXPECT_NEAR(eye[1], self->position.y - 170.0f, 25.0f);
    // The camera stands at the eyes of the pose before (the first frame at the player's
    // position): never far from the player.
    const HOLVA_VEC3& cam = main_camera.transform.pos;
    EXPECT_LT(std::hypot(cam.x - player.pos[0], cam.z - player.pos[2]), 40.0f);
    EXPECT_NEAR(cam.y, player.pos[1], 25.0f);
  }
  // Seen from inside, the head is hidden.
  const s32 selection = HOLVA_FindSelection(self->mesh, "1st");
  ASSERT_GE(selection, 0);
  const auto& head = self->mesh->selections[static_cast<size_t>(selection)].indices;
  s32 hidden = 0, touching = 0;
  for (const OBJ_FACE& f : self->mesh->facelist) {
    bool in = false;
    for (u16 v : f.vid)
      for (s32 s : head) in = in || s == v;
    if (!in) continue;
    ++touching;
    hidden += (f.flags & OBJ_FACE_HIDDEN) != 0;
  }
  EXPECT_GT(touching, 0);
  EXPECT_EQ(hidden, touching);
}

// One frame of walking as the frame step runs it.
void Walk() {
  ORV_PLAYER_PrepareFrame();
  player.move_flags = PLAYER_MOVE_FORWARD | PLAYER_MOVE_STEALTH;
  ORV_PLAYER_FrameMovement();
  ORV_PLAYER_ManageAnimations();
  KREPA_UpdatePlayerAndCameras();
}

// A body replaced (armour put on rebuilds it) is not read for the eyes before its first pose:
// the camera stays at the player's eyes through the frame after.
TEST_F(Level1Game, AReplacedBodyGivesNoEyesBeforeItsFirstPose) {
  ASSERT_EQ(KREPA_StartNewGame(), 1);
  KREPA_FirstFrame();
  Walk();
  PLAYER_BODY body;
  ASSERT_TRUE(ORV_PLAYER_GetBody(&body));
  ASSERT_TRUE(body.has_view_vertex);
  ORV_EQUIPMENT_RebuildPlayerMesh();
  ASSERT_TRUE(ORV_PLAYER_GetBody(&body));
  EXPECT_FALSE(body.has_view_vertex) << "the new body is not posed yet";
  Walk();
  const HOLVA_VEC3& cam = main_camera.transform.pos;
  EXPECT_LT(std::hypot(cam.x - player.pos[0], cam.z - player.pos[2]), 40.0f);
  EXPECT_NEAR(cam.y, player.pos[1], 25.0f);
  ASSERT_TRUE(ORV_PLAYER_GetBody(&body));
  EXPECT_TRUE(body.has_view_vertex) << "posed again";
  IO_RECORD* self = ORV_INTERACTIVE_Get(0);
  if (self->mesh != ORV_PLAYER_SharedBaseMesh()) HOLVA_FreeObject(self->mesh);  // the rebuilt body is not shared
  self->mesh = nullptr;
}

}  // namespace
