// The player's own body drawn from its eyes: the pose of this frame drawn once more with the
// first-person depth switch on (every face nearer the eye than in a plain draw), the body's
// transparency left as it was, and nothing drawn without an animation on layer 0.
#include <gtest/gtest.h>

#include <vector>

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

}  // namespace
