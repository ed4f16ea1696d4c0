// The sample game's objects and animations go through the game's own readers.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/files/compress.h"
#include "engine/animation/animation.h"
#include "engine/objects/ftl.h"
#include "engine/objects/object.h"
#include "tools/make-sample-game/sample_animations.h"
#include "tools/make-sample-game/sample_fight_anims.h"
#include "tools/make-sample-game/sample_objects.h"

namespace {
TEST(SampleContent, EveryObjectConvertsIntoACacheThatReadsBack) {
  for (const SAMPLE_OBJECT& o : SAMPLE_BuildObjects()) {
    SCOPED_TRACE(o.path);
    const std::vector<u8> ftl = SAMPLE_ConvertToFtl(authoring::WritePxo(o.obj, SAMPLE_PXO_VERSION, o.textures), o.path);
    ASSERT_FALSE(ftl.empty());
    size_t n = 0;
    u8* image = ExplodeAlloc(ftl.data(), ftl.size(), &n);
    ASSERT_TRUE(image);
    HV3DOBJ* back = ORV_FTL_Decode(image, n, nullptr);
    std::free(image);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->nbvertex(), static_cast<s32>(o.obj.vertices.size()));
    EXPECT_EQ(back->nbgroups(), static_cast<s32>(o.obj.groups.size()));
    HOLVA_FreeObject(back);
  }
  const SAMPLE_OBJECT h = SAMPLE_Humanoid();
  ASSERT_EQ(h.obj.groups.size(), 9u);
  EXPECT_EQ(h.obj.groups[3].name, "head");
}

TEST(SampleContent, TheAnimationsConvertWithTheirEvents) {
  int footsteps = 0, sounds = 0;
  for (const SAMPLE_ANIMATION& a : SAMPLE_BuildAnimations()) {
    SCOPED_TRACE(a.path);
    const std::vector<u8> bytes = authoring::WritePxa(a.anim, SAMPLE_PXA_VERSION);
    HVAnim* anim = PraxaToHolva(bytes.data(), bytes.size(), a.path.c_str());
    ASSERT_TRUE(anim);
    EXPECT_EQ(anim->nb_key_frames, static_cast<s32>(a.anim.keys.size()));
    for (const ANIM_FRAME& f : anim->frames) footsteps += f.flag == ANIM_FOOTSTEP_FLAG;
    for (const authoring::Key& k : a.anim.keys) sounds += !k.sample.empty();
    HOLVA_FreeAnimation(anim);
  }
  EXPECT_EQ(footsteps, 12);  // two each on the walk, the run and the four fight steps
  EXPECT_EQ(sounds, 14);     // the strike, the eight fight blows, the player's four and the bow's release
}
// The fight steps move the way the humanoid's body is turned: forwards where its eyes look,
// to the right where its right hand is (the drawing turns the step with the body).
TEST(SampleContent, TheFightStepsMoveTheWayTheBodyFaces) {
  const SAMPLE_OBJECT h = SAMPLE_Humanoid();
  auto point = [&](const char* action) {
    for (const authoring::ActionPoint& a : h.obj.actions)
      if (a.name == action) return h.obj.vertices[static_cast<size_t>(a.vertex)];
    ADD_FAILURE() << action;
    return authoring::Vertex{};
  };
  const authoring::Vertex eyes = point("View_attach"), right = point("PRIMARY_ATTACH"), left = point("LEFT_ATTACH");
  const float forward_z = eyes.z, right_x = right.x - left.x;  // the body's middle is at x = z = 0
  const std::vector<std::string>& names = SAMPLE_FightAnimationNames();
  const std::vector<SAMPLE_ANIMATION> anims = SAMPLE_BuildFightAnimations();
  ASSERT_EQ(names.size(), anims.size());
  const struct {
    const char* name;
    float forward, side;
  } kSteps[] = {{"FIGHT_WALK_FORWARD", 1, 0}, {"FIGHT_WALK_BACKWARD", -1, 0}, {"FIGHT_STRAFE_LEFT", 0, -1},
                {"FIGHT_STRAFE_RIGHT", 0, 1}};
  for (const auto& step : kSteps) {
    SCOPED_TRACE(step.name);
    size_t i = 0;
    while (i < names.size() && names[i] != step.name) ++i;
    ASSERT_LT(i, names.size());
    const float* last = anims[i].anim.keys.back().translation;
    const float along = last[2] * forward_z, aside = last[0] * right_x;
    EXPECT_GT(along * step.forward + aside * step.side, 0);
    if (step.side == 0) {
      EXPECT_EQ(last[0], 0);
    }
    if (step.forward == 0) {
      EXPECT_EQ(last[2], 0);
    }
  }
}
}  // namespace
