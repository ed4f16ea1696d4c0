// Level1's melee played through the frame step on the fixed clock, by injected keys and mouse
// buttons: the player takes up the hall's sword, draws it with the combat key and strikes the
// crate until it breaks; the guard behind the door sees the player, draws, closes in and
// strikes, is struck in turn, flees below half its life and comes back (its death, its body
// searched and the cut are in level1_guard_death_test.cpp).
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <string>

#include "app/base/interface_values.h"
#include "app/base/player_record.h"
#include "engine/animation/animation.h"
#include "app/math/vector.h"
#include "engine/objects/object.h"
#include "game/characters/inventory/equipment.h"
#include "game/characters/inventory/equipment_fight.h"
#include "game/characters/npc/npc.h"
#include "game/characters/player/player_avatar.h"
#include "game/interface/combat_mode.h"
#include "game/objects/table/io_record.h"
#include "game/objects/scripts/script.h"
#include "game/objects/scripts/script_run.h"
#include "game/objects/table/objects.h"
#include "game/objects/scripts/script_events.h"
#include "platform/dinput/dik.h"
#include "tests/shell/core/level1_melee_fixture.h"

namespace {

namespace di = platform::dinput;
using namespace level1_melee;

// The world point of the mesh's named action point, as the last drawing posed it.
HOLVA_VEC3 PosedPoint(const HV3DOBJ* mesh, const char* name) {
  const s32 v = HOLVA_GetActionPointVertex(mesh, name);
  return v >= 0 ? mesh->vertexlist3[static_cast<size_t>(v)].pos : HOLVA_VEC3{1e9f, 1e9f, 1e9f};
}

TEST_F(Level1Melee, TheSwordTakenUpIsDrawnIntoTheHandByTheCombatKey) {
  IO_RECORD* sword = Named("sword_0001");
  ASSERT_NE(sword, nullptr);
  ORV_SCRIPT_SendObjectEvent(sword, SM_ACTION, "", nullptr);
  EXPECT_EQ(player.equipment[EQUIP_SLOT_WEAPON], ORV_INTERACTIVE_GetIndex(sword)) << "taken up and worn";
  EXPECT_EQ(ORV_EQUIPMENT_GetPlayerWeaponKind(), 2) << "a one-handed weapon";
  Frames(2);
  IO_RECORD* self = ORV_INTERACTIVE_Get(0);
  Tap(di::DIK_TAB);
  EXPECT_NE(player.interface_flags & INTERFACE_FLAG_COMBAT, 0) << "the combat key";
  ASSERT_TRUE(FramesUntil(100, [] { return ArmsPlay("1H_WAIT"); })) << "readied";
  // Drawn in front of the eyes, the sword is posed where the hand holds it (strikes test its
  // points where the drawing put them).
  const HOLVA_VEC3 hand = PosedPoint(self->mesh, "PRIMARY_ATTACH"), grip = PosedPoint(sword->mesh, "PRIMARY_ATTACH");
  EXPECT_LT(HOLVA_Distance(&hand, &grip), 1);
}

// The crate gets ON HIT for each blow and wears under them (each touch wears it by chance,
// the likelier the more worn it is), then breaks (ON BREAK), which destroys it.
TEST_F(Level1Melee, TheSwordsBlowsBreakTheCrate) {
  IO_RECORD* crate = Named("crate_0001");
  ASSERT_NE(crate, nullptr);
  DrawTheSword();
  StandFacing(380 - 85, 300, crate->position);
  const u32 serial = crate->serial;
  auto broken = [&] { return !ORV_INTERACTIVE_StillInTable(crate, serial) || crate->presence == IO_DESTROYED; };
  auto hits = [&] {
    return ORV_SCRIPT_GetLong(crate->class_script.locals, crate->class_script.local_count, "\xA7" "blows");
  };
  int blows = 0;
  for (; blows < 20 && !broken(); ++blows) {
    Blow(30);
    if (blows == 0) {
      ASSERT_FALSE(broken());
      EXPECT_GE(hits(), 1) << "the first blow reached the crate";
    }
  }
  EXPECT_TRUE(broken()) << "still standing after " << blows << " blows";
  EXPECT_GT(blows, 1) << "one blow does not break it";
}

// The guard behind the door: seeing the player it draws the sword, closes in, circles and
// strikes, and the player loses life; the player's blows hurt it.
TEST_F(Level1Melee, TheGuardSeesThePlayerDrawsClosesInCirclesAndStrikes) {
  IO_RECORD* guard = nullptr;
  ASSERT_NO_FATAL_FAILURE(FaceTheGuard(&guard));
  NPC_DATA* npc = IO_Npc(guard);
  const float start = FromPlayer(guard);

  // The player is kept alive (its life put back each frame): the fight's course depends on
  // rolls and on when the pathfinder answers.
  const float life = player.life;
  bool drew = false, circled = false, struck = false, hurt = false;
  float nearest = start;
  for (int f = 0; f < 200; ++f) {
    Frame();
    hurt = hurt || player.life < life;
    player.life = life;
    drew = drew || Plays(guard, 1, "1H_READY_PART_1");
    circled = circled || PlaysAnyOf(guard, 0, {"FIGHT_STRAFE_LEFT", "FIGHT_STRAFE_RIGHT", "FIGHT_WALK_BACKWARD"});
    struck = struck || PlaysAnyOf(guard, 1, {"1H_STRIKE_LEFT", "1H_STRIKE_RIGHT", "1H_STRIKE_TOP", "1H_STRIKE_BOTTOM"});
    nearest = std::min(nearest, FromPlayer(guard));
  }
  EXPECT_EQ(npc->detected, 1) << "it saw the player";
  EXPECT_TRUE(drew) << "it drew its sword";
  EXPECT_EQ(npc->weapon_state, 1);
  EXPECT_LT(nearest, start - 100) << "it closed in";
  EXPECT_TRUE(circled) << "it circled";
  EXPECT_TRUE(struck) << "it struck";
  EXPECT_TRUE(hurt) << "its blows hurt the player";

  // Struck by the player in turn (ON HIT), it loses life.
  const float full = npc->life;
  StandFacing(player.pos[0] - level_content.anchor[0], player.pos[2] - level_content.anchor[2], guard->position);
  // The player steps up to the guard wherever the fight left it (80 units off, facing it).
  const float* anchor = level_content.anchor;
  ASSERT_TRUE(FramesUntil(200, [&] {
    player.life = life;
    if (ArmsPlay("1H_WAIT")) {
      const float dx = player.pos[0] - guard->position.x, dz = player.pos[2] - guard->position.z;
      const float d = std::max(1.0f, std::hypot(dx, dz));
      StandFacing(guard->position.x + dx / d * 80 - anchor[0], guard->position.z + dz / d * 80 - anchor[2],
                  guard->position);
      Blow(25);
    }
    return npc->life < full;
  })) << "the player's blows never hurt it";
}

// A drawn sword destroyed by a script, first the guard's in its hand, then the player's: its
// holder keeps no link to it and no longer carries it, and the frames after it (the guard and
// the player's body drawn) read nothing of the freed sword (ASan reports such a read).
TEST_F(Level1Melee, ADrawnSwordDestroyedByAScriptLeavesItsHoldersDrawing) {
  IO_RECORD* guard = nullptr;
  ASSERT_NO_FATAL_FAILURE(FaceTheGuard(&guard));
  NPC_DATA* npc = IO_Npc(guard);
  ASSERT_TRUE(FramesUntil(200, [npc] { return npc->weapon_state == 1 && npc->weapon; })) << "the guard draws";
  auto destroy = [](IO_RECORD* by, IO_RECORD* what) {
    char name[64];
    ORV_INTERACTIVE_GetScriptName(what, name, sizeof name);
    const std::string text = std::string("ON CHAT {\n DESTROY ") + name + "\n ACCEPT\n}\n";
    SCRIPT_RECORD script;
    ORV_SCRIPT_FromBytes(&script, text.data(), static_cast<s32>(text.size()));
    ORV_SCRIPT_RunEvent(&script, SM_CHAT, "", by, nullptr, 0);
    ORV_SCRIPT_Release(&script);
  };
  auto links_to = [](const IO_RECORD* holder, std::uintptr_t user) {
    s32 n = 0;
    for (const OBJ_LINK& l : holder->mesh->linked) n += l.group >= 0 && reinterpret_cast<std::uintptr_t>(l.user) == user;
    return n;
  };

  const auto guards = reinterpret_cast<std::uintptr_t>(npc->weapon);
  ASSERT_EQ(links_to(guard, guards), 1) << "in the guard's hand";
  destroy(guard, npc->weapon);
  EXPECT_EQ(npc->weapon, nullptr);
  EXPECT_EQ(links_to(guard, guards), 0);
  Frames(20);

  IO_RECORD* self = ORV_INTERACTIVE_Get(0);
  IO_RECORD* mine = Named("sword_0001");
  ASSERT_NE(mine, nullptr);
  const auto players = reinterpret_cast<std::uintptr_t>(mine);
  ASSERT_EQ(links_to(self, players), 1) << "in the player's hand";
  destroy(guard, mine);
  EXPECT_EQ(links_to(self, players), 0);
  EXPECT_EQ(player.equipment[EQUIP_SLOT_WEAPON], 0) << "taken off";
  Frames(20);
  ORV_PLAYER_DrawBody(0.9f, true);
}

}  // namespace
