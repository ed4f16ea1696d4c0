// The player's object on the object-drawing stage: slot 0 of the object table with the
// sample humanoid's body, posed by a looping animation on layer 0, standing before the camera.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "game/objects/lifecycle/object_lifecycle.h"
#include "game/objects/table/io_record.h"
#include "game/objects/treat_zone/object_draw.h"
#include "game/objects/table/objects.h"
#include "tests/engine/drawing/object_fixture.h"
#include "tests/platform/d3d/scene.h"

namespace bodytest {

using namespace objtest;
using platform::ddraw::PixelKind;

class BodyDrawing : public ObjectStage {
 protected:
  void SetUp() override {
    ObjectStage::SetUp();
    saved_table_ = interactive_table;
    interactive_table = {};
    ORV_INTERACTIVE_Init(4);
    HOLVA_ObjectDrawHooks().describe_kind = ORV_INTERACTIVE_DescribeKindForDrawing;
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

}  // namespace bodytest
