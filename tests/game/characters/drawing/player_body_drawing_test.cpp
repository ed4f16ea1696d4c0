// The player's own body drawn from its eyes: the pose of this frame drawn once more with the
// first-person depth switch on (every face nearer the eye than in a plain draw), the body's
// transparency left as it was, and nothing drawn without an animation on layer 0; a worn
// weapon that leaves the game is no longer drawn with the body (run under ASan in CI).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/base/player_record.h"
#include "game/characters/inventory/equipment.h"
#include "game/characters/player/player_avatar.h"
#include "tests/game/characters/drawing/body_fixture.h"

namespace {

using bodytest::BodyDrawing;

TEST_F(BodyDrawing, ThePosedBodyIsDrawnNearerTheEye) {
  const HOLVA_VEC3 angles{0, 180.0f - hero_->angles.y, 0};
  HOLVA_AnimateAndDraw(nullptr, hero_->mesh, hero_->layers, &angles, &hero_->position, 0, hero_, 0);
  const std::vector<float> plain = TakeDepths();
  ASSERT_FALSE(plain.empty());

  hero_->invisibility = 0.3f;
  holva_drawn_animated = 0;
  ORV_PLAYER_DrawBody(0.9f, true);
  EXPECT_EQ(holva_drawn_animated, 1u);
  EXPECT_FALSE(holva_first_person_body) << "only while the body is drawn";
  EXPECT_FLOAT_EQ(hero_->invisibility, 0.3f);
  hero_->invisibility = 0;
  ORV_PLAYER_DrawBody(0.9f, true);
  const std::vector<float> own = TakeDepths();
  ASSERT_EQ(own.size(), plain.size());
  for (size_t i = 0; i < own.size(); ++i) EXPECT_LT(own[i], plain[i] * 0.999f) << i;

  hero_->layers[0] = ANIM_LAYER{};  // no pose this frame: nothing is drawn
  holva_drawn_animated = 0;
  ORV_PLAYER_DrawBody(0.9f, true);
  EXPECT_EQ(holva_drawn_animated, 0u);
}

// The sword the player wears, made at run time: destroyed or released, its mesh and record
// go, and the body drawn afterwards holds no link to them.
TEST_F(BodyDrawing, AWornWeaponThatLeavesTheGameLeavesTheBodyDrawn) {
  const struct {
    const char* what;
    void (*leave)(IO_RECORD* io);
  } kCases[] = {{"destroyed", ORV_INTERACTIVE_DestroyIO}, {"released", ORV_INTERACTIVE_ReleaseIO}};
  const HOLVA_VEC3 angles{0, 180.0f - hero_->angles.y, 0};
  for (const auto& c : kCases) {
    IO_RECORD* sword = ORV_INTERACTIVE_AllocIO(1);
    sword->object_flags |= IO_ITEM;
    sword->kind_data = new ITEM_DATA{};
    sword->object_type_flags = ITEM_TYPE_1H;
    sword->spawned = 1;
    for (const SAMPLE_OBJECT& o : SAMPLE_BuildObjects())
      if (o.path.find("sword") != std::string::npos) sword->mesh = objtest::LoadSample(o, skin_);
    ASSERT_NE(sword->mesh, nullptr);
    ORV_EQUIPMENT_Equip(hero_, sword);
    const auto gone = reinterpret_cast<std::uintptr_t>(sword);
    auto carried = [&] {
      for (const OBJ_LINK& link : hero_->mesh->linked)
        if (link.group >= 0 && reinterpret_cast<std::uintptr_t>(link.user) == gone) return true;
      return false;
    };
    ASSERT_TRUE(carried()) << c.what << ": worn on the body";
    HOLVA_AnimateAndDraw(nullptr, hero_->mesh, hero_->layers, &angles, &hero_->position, 0, hero_, 0);

    c.leave(sword);
    EXPECT_FALSE(carried()) << c.what;
    EXPECT_EQ(player.equipment[EQUIP_SLOT_WEAPON], 0) << c.what;
    HOLVA_AnimateAndDraw(nullptr, hero_->mesh, hero_->layers, &angles, &hero_->position, 0, hero_, 0);
    ORV_PLAYER_DrawBody(0.9f, true);
  }
}

}  // namespace
