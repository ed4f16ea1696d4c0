// Level1 played from the player's eyes on the fixed clock: the sword taken up and drawn shows
// before the camera, in the lower part of the view at the guard, in its upper part wound up for
// a blow and across it in the blow; put away on the back, it shows nowhere.
#include <gtest/gtest.h>

#include <vector>

#include "app/base/player_record.h"
#include "engine/objects/object.h"
#include "engine/objects/links.h"
#include "game/characters/inventory/equipment.h"
#include "game/characters/inventory/equipment_fight.h"
#include "game/objects/table/io_record.h"
#include "game/objects/table/objects.h"
#include "game/objects/scripts/script_events.h"
#include "game/objects/scripts/script_run.h"
#include "platform/ddraw/display.h"
#include "platform/dinput/dik.h"
#include "tests/shell/core/level1_play_fixture.h"

namespace {

namespace di = platform::dinput;

bool ArmsPlay(const char* name) {
  IO_RECORD* self = ORV_INTERACTIVE_Get(0);
  return self && self->layers[1].cur_anim && self->layers[1].cur_anim == ORV_EQUIPMENT_NamedAnim(self, name);
}

// Pixels of the upper and lower halves of the view that the sword changes.
struct Seen {
  u32 upper = 0, lower = 0;
  u32 left = 0, right = 0;  // of the view's halves side by side
};

class Level1FirstPerson : public Level1Play {
 protected:
  // The frame drawn again on a still clock with the sword unlinked from the body, between two
  // drawn as they are (it is linked again after): the pixels where it is missing that the two
  // agree on are the sword's (the sky's clouds drift even on a still clock, so a few hundred
  // stray pixels may still count; the drawn sword covers thousands).
  Seen SwordPixels(IO_RECORD* sword, bool in_hand) {
    IO_RECORD* self = ORV_INTERACTIVE_Get(0);
    const std::vector<u32> with = StillFrame();
    HOLVA_DetachLinkedObject(self->mesh, sword->mesh);
    const std::vector<u32> without = StillFrame();
    if (in_hand) ORV_EQUIPMENT_AttachWeaponToHand();
    else ORV_EQUIPMENT_AttachWeaponToBody();
    const std::vector<u32> again = StillFrame();
    Seen s;
    if (with.size() != 640u * 480u || without.size() != with.size() || again.size() != with.size()) {
      ADD_FAILURE() << "no frame shown";
      return s;
    }
    for (size_t i = 0; i < with.size(); ++i)
      if (with[i] != without[i] && with[i] == again[i]) {
        ++(i < with.size() / 2 ? s.upper : s.lower);
        ++(i % 640 < 320 ? s.left : s.right);
      }
    return s;
  }

 private:
  std::vector<u32> StillFrame() {
    platform::clock::AdvanceManualTime(0);
    EXPECT_EQ(KREPA_RunFrameStep(ApplicationObject), 0);
    Present();
    return platform::ddraw::FrontBufferPixels().pixels;
  }
};

TEST_F(Level1FirstPerson, TheDrawnSwordShowsBeforeTheEyesAtTheGuardWoundUpAndInTheBlow) {
  IO_RECORD* sword = ORV_INTERACTIVE_Get(ORV_INTERACTIVE_GetIOByName("sword_0001"));
  ASSERT_NE(sword, nullptr);
  ORV_SCRIPT_SendObjectEvent(sword, SM_ACTION, "", nullptr);
  Frames(2);
  ASSERT_FALSE(active_camera_external) << "the player's own eyes";
  const Seen sheathed = SwordPixels(sword, false);
  EXPECT_LT(sheathed.upper + sheathed.lower, 300u) << "on the back it is never seen";

  Tap(di::DIK_TAB);
  ASSERT_TRUE(FramesUntil(100, [] { return ArmsPlay("1H_WAIT"); }));
  // Whichever way the player faces, the body turns with the view.
  for (float yaw : {225.0f, 135.0f, 20.0f, 270.0f}) {
    SCOPED_TRACE(yaw);
    player.yaw = player.desired_yaw = yaw;
    Frames(5);
    const Seen guard = SwordPixels(sword, true);
    EXPECT_GT(guard.lower, 400u) << "at the guard, below the middle of the view";
    EXPECT_LT(guard.upper, guard.lower / 4);
    EXPECT_GT(guard.right, 2 * guard.left) << "held in the right hand, on the right of the view";
  }

  Button(true);
  ASSERT_TRUE(FramesUntil(50, [] { return ArmsPlay("1H_STRIKE_LEFT_CYCLE"); }));
  const Seen wound = SwordPixels(sword, true);
  EXPECT_GT(wound.upper, 400u) << "wound up, raised into the view's upper part";
  Button(false);
  ASSERT_TRUE(FramesUntil(10, [] { return ArmsPlay("1H_STRIKE_LEFT"); }));
  // Through the blow the blade sweeps down from the upper part to the lower.
  u32 upper = 0, lower = 0;
  for (int f = 0; f < 8; ++f) {
    Frame();
    const Seen s = SwordPixels(sword, true);
    upper += s.upper > 100, lower += s.lower > 100;
  }
  EXPECT_GT(upper, 0u);
  EXPECT_GT(lower, 0u);

  // Put away again, it is gone from the view.
  ASSERT_TRUE(FramesUntil(60, [] { return ArmsPlay("1H_WAIT"); }));
  Tap(di::DIK_TAB);
  ASSERT_TRUE(FramesUntil(100, [] { return player.equipment[EQUIP_SLOT_WEAPON] > 0 && !ArmsPlay("1H_WAIT") &&
                                             !ArmsPlay("1H_UNREADY_PART_1") && !ArmsPlay("1H_UNREADY_PART_2"); }));
  const Seen away = SwordPixels(sword, false);
  EXPECT_LT(away.upper + away.lower, 300u) << away.upper << " above, " << away.lower << " below";
}

}  // namespace

namespace {

// The mean of the colour channels the lighting gave the vertices (0 to 255).
float LitLevel(const HV3DOBJ* mesh, const std::vector<s32>& vertices) {
  float sum = 0;
  for (s32 v : vertices) {
    const u32 c = mesh->vertexlist3[static_cast<size_t>(v)].colour;
    sum += static_cast<float>(((c >> 16) & 255) + ((c >> 8) & 255) + (c & 255)) / 3;
  }
  return vertices.empty() ? 0 : sum / static_cast<float>(vertices.size());
}

// Whichever way the player looks, the level's lights near him light the drawn arm and blade
// as they light the rest of the body: none is left at the characters' ambient alone.
TEST_F(Level1FirstPerson, TheArmAndBladeAreLitByTheLevelsLightsAtEveryYaw) {
  IO_RECORD* sword = ORV_INTERACTIVE_Get(ORV_INTERACTIVE_GetIOByName("sword_0001"));
  ASSERT_NE(sword, nullptr);
  ORV_SCRIPT_SendObjectEvent(sword, SM_ACTION, "", nullptr);
  Frames(2);
  Tap(di::DIK_TAB);
  ASSERT_TRUE(FramesUntil(100, [] { return ArmsPlay("1H_WAIT"); }));
  IO_RECORD* self = ORV_INTERACTIVE_Get(0);
  const auto group = [&](const char* name) {
    for (const OBJ_GROUP& g : self->mesh->grouplist)
      if (std::string(g.name) == name) return g.indices;
    ADD_FAILURE() << "no group " << name;
    return std::vector<s32>{};
  };
  std::vector<s32> blade(sword->mesh->vertexlist3.size());
  for (size_t i = 0; i < blade.size(); ++i) blade[i] = static_cast<s32>(i);
  constexpr float kAmbient = 35;  // what a character gets without a light
  for (float yaw : {0.0f, 90.0f, 180.0f, 270.0f}) {
    SCOPED_TRACE(yaw);
    player.yaw = player.desired_yaw = yaw;
    Frames(3);
    const float arm = LitLevel(self->mesh, group("r_arm")), chest = LitLevel(self->mesh, group("chest"));
    EXPECT_GT(arm, kAmbient + 15);
    EXPECT_GT(LitLevel(sword->mesh, blade), kAmbient + 15);
    EXPECT_NEAR(arm, chest, 20) << "the arm lit as the chest is";
  }
}

}  // namespace
