// Level1's trap on the fixed clock: the first pull of a lever tips the shelf away, and the
// crate on it falls as a physics box, tumbles onto the hall's floor and comes to rest there.
// The humanoid's arm is cut off by a blow at it, with the gore option on.
#include <gtest/gtest.h>

#include "app/base/frame_times.h"
#include "engine/objects/object.h"
#include "app/base/config_values.h"
#include "game/characters/damage/dismemberment.h"
#include "game/characters/npc/npc.h"
#include "game/characters/physics/falling_physics.h"
#include "game/objects/table/io_record.h"
#include "game/objects/table/objects.h"
#include "game/objects/scripts/script_events.h"
#include "game/objects/treat_zone/treat_zone.h"
#include "game/persistence/level_content.h"
#include "shell/core/level_entry.h"
#include "tests/shell/core/level1_game_fixture.h"
#include "tools/make-sample-game/sample_traps.h"

namespace {

IO_RECORD* Named(const char* name) { return ORV_INTERACTIVE_Get(ORV_INTERACTIVE_GetIOByName(name)); }

TEST_F(Level1Game, TheLeversFirstPullDropsTheCrateFromItsShelfAndItRests) {
  ASSERT_EQ(KREPA_StartNewGame(), 1);
  KREPA_FirstFrame();
  IO_RECORD* lever = Named("lever_0001");
  IO_RECORD* shelf = Named("shelf_0001");
  IO_RECORD* crate = Named("small_crate_0001");
  ASSERT_TRUE(lever && shelf && crate);
  ASSERT_TRUE(crate->mesh && crate->mesh->pbox) << "an item: it has a physics box";
  const float* anchor = level_content.anchor;  // the level's placements are moved by it
  EXPECT_FLOAT_EQ(crate->position.y, SAMPLE_SHELF_TOP + anchor[1]) << "on its shelf";

  ORV_SCRIPT_SendObjectEvent(lever, SM_ACTION, "", nullptr);
  for (int pass = 0; pass < 3; ++pass) ORV_SCRIPT_DeliverQueuedEvents();  // the shelf, then the crate
  EXPECT_EQ(shelf->presence, IO_HIDDEN) << "the shelf tipped away";
  ASSERT_EQ(crate->mesh->pbox->active, PHYS_BOX_FALLING);

  const float saved_delta = FrameDelta;
  FrameDelta = 16;
  int frames = 0;
  for (; frames < 600 && crate->mesh->pbox->active == PHYS_BOX_FALLING; ++frames) {
    GameClock.game_time += FrameDelta;
    ORV_TREATZONE_Update(0);
    ORV_NPC_ManageAll();
  }
  FrameDelta = saved_delta;
  EXPECT_EQ(crate->mesh->pbox->active, PHYS_BOX_AT_REST) << "after " << frames << " frames";
  EXPECT_NEAR(crate->position.y, anchor[1], 20) << "on the hall's floor";
  EXPECT_NEAR(crate->position.x, SAMPLE_SHELF_X + anchor[0], 80);
  EXPECT_NEAR(crate->position.z, SAMPLE_SHELF_Z + anchor[2], 80);
}

TEST_F(Level1Game, ABlowAtTheHumanoidsArmCutsItOff) {
  ASSERT_EQ(KREPA_StartNewGame(), 1);
  KREPA_FirstFrame();
  IO_RECORD* humanoid = Named("human_base_0001");
  ASSERT_TRUE(humanoid && humanoid->mesh);
  const s32 arm = HOLVA_FindSelection(humanoid->mesh, "CUT_RARM");
  ASSERT_GE(arm, 0) << "the humanoid has arms to lose";
  ASSERT_EQ(g_gore, 1);
  const HOLVA_VEC3 hit = humanoid->mesh->vertexlist3[humanoid->mesh->selections[arm].indices[0]].pos;
  ORV_NPC_TryCutMember(humanoid, &hit);
  EXPECT_NE(IO_Npc(humanoid)->cut_bits & CUT_RIGHT_ARM, 0);
  bool severed = false;
  for (s32 i = 1; i < interactive_table.count; ++i)
    if (IO_RECORD* io = interactive_table.io[i]; io && (io->state_flags & IO_STATE_SEVERED)) severed = true;
  EXPECT_TRUE(severed) << "the arm flies off as an item of its own";
}

}  // namespace
