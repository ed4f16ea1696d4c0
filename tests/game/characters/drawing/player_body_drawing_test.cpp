// The player's own body drawn from its eyes: the pose of this frame drawn once more with the
// first-person depth switch on (every face nearer the eye than in a plain draw), the body's
// transparency left as it was, and nothing drawn without an animation on layer 0.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "game/characters/character_services.h"
#include "game/objects/io_record.h"
#include "game/objects/object_draw.h"
#include "game/objects/object_services.h"
#include "game/objects/objects.h"
#include "tests/engine/mesh/drawing/object_fixture.h"
#include "tests/platform/d3d/scene.h"

namespace {

using namespace objtest;
using platform::ddraw::PixelKind;

class BodyDrawing : public ObjectStage {
 protected:
  void SetUp() override {
    ObjectStage::SetUp();
    saved_table_ = interactive_table;
    interactive_table = {};
    ORV_INTERACTIVE_Init(4);
    HOLVA_ObjectDrawHooks().describe = ORV_INTERACTIVE_DescribeForDrawing;
    skin_ = Texture("GRAPH\\OBJ3D\\SKIN.BMP", scene::MakeTexture(8, 8, PixelKind::XRGB8888,
                                                                 [](int, int, int) -> u32 { return 0xFFE0B090u; }));
    HV3DOBJ* body = LoadSample(SAMPLE_Humanoid(), skin_);
    ASSERT_NE(body, nullptr);
    meshes_.push_back(body);
    hero_ = ORV_INTERACTIVE_AllocIO(0);
    hero_->object_flags |= IO_NPC;
    hero_->kind_data = new NPC_DATA{};
    hero_->mesh = body;
    hero_->position = {0, 0, -120};
    hero_->angles = {0, 180, 0};
    anims_.Play(body, &hero_->layers[0], 0, 700);
  }
  void TearDown() override {
    hero_->mesh = nullptr;  // the stage's
    ORV_INTERACTIVE_ReleaseIO(hero_);
    std::free(interactive_table.io);
    interactive_table = saved_table_;
    ORV_INTERACTIVE_NamesChanged();
    ObjectStage::TearDown();
  }
  // The depths of the faces in the skin's first batch, which is emptied.
  std::vector<float> TakeDepths() {
    TEX_BATCH& b = skin_->batches[0];
    std::vector<float> z;
    for (u32 i = 0; i < b.count; ++i) z.push_back(b.vertices[i].sz);
    b.count = 0;
    return z;
  }

  IO_RECORD* hero_ = nullptr;
  TEXTURE_ENTRY* skin_ = nullptr;
  SAMPLE_ANIMS anims_;

 private:
  INTERACTIVE_TABLE saved_table_;
};

TEST_F(BodyDrawing, ThePosedBodyIsDrawnNearerTheEye) {
  const HOLVA_VEC3 angles{0, 180.0f - hero_->angles.y, 0};
  HOLVA_AnimateAndDraw(nullptr, hero_->mesh, hero_->layers, &angles, &hero_->position, 0, hero_, 0);
  const std::vector<float> plain = TakeDepths();
  ASSERT_FALSE(plain.empty());

  hero_->invisibility = 0.3f;
  holva_drawn_animated = 0;
  ORV_PLAYER_DrawBody(0.9f);
  EXPECT_EQ(holva_drawn_animated, 1u);
  EXPECT_FALSE(holva_first_person_body) << "only while the body is drawn";
  EXPECT_FLOAT_EQ(hero_->invisibility, 0.3f);
  hero_->invisibility = 0;
  ORV_PLAYER_DrawBody(0.9f);
  const std::vector<float> own = TakeDepths();
  ASSERT_EQ(own.size(), plain.size());
  for (size_t i = 0; i < own.size(); ++i) EXPECT_LT(own[i], plain[i] * 0.999f) << i;

  hero_->layers[0] = ANIM_LAYER{};  // no pose this frame: nothing is drawn
  holva_drawn_animated = 0;
  ORV_PLAYER_DrawBody(0.9f);
  EXPECT_EQ(holva_drawn_animated, 0u);
}

}  // namespace
