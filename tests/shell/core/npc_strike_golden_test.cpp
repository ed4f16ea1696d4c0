// A golden frame of a character's blow: the sample humanoid, its fight decided frame by frame
// by the characters' fight animations on the sample's wait and strike, drawn on the software
// device halfway through the release, when the blow touches.
#include <string>

#include "app/base/frame_times.h"
#include "engine/animation/animation.h"
#include "game/characters/npc/npc_fight.h"
#include "game/objects/table/io_record.h"
#include "game/objects/lifecycle/object_lifecycle.h"
#include "game/objects/table/objects.h"
#include "game/objects/scripts/script_run.h"
#include "platform/random/random.h"
#include "tests/engine/drawing/object_golden_stage.h"
#include "tests/platform/d3d/golden.h"

namespace {

using namespace objtest;
using namespace platform::d3d;
using platform::ddraw::PixelKind;

// Steps a fighting humanoid through simulated frames until layer 1 has played at least half of the
// strike, then draws the pose reached and compares it with a stored image. In each frame the clock
// and the layers advance first, and ORV_NPC_DecideStrike then works from the new layer state. The
// object table is global, so the fixture swaps in one of its own and gives the old one back at the
// end.
constexpr s32 kIdle = 0, kStrike = 3;  // the sample animations' order
constexpr s32 kStep = 50;

class NpcStrikeGolden : public ObjectGoldenStage {
 protected:
  void SetUp() override {
    ObjectGoldenStage::SetUp();
    saved_table_ = interactive_table;
    // The table is blanked after the copy is taken, so the test's objects go into a table of their
    // own and the saved copy keeps the old array's pointer.
    interactive_table = {};
    ORV_INTERACTIVE_Init(4);
    saved_delta_ = FrameDelta;
  }
  void TearDown() override {
    for (s32 i = 0; i < interactive_table.count; ++i)
      if (IO_RECORD* io = interactive_table.io[i]) {
        io->mesh = nullptr;  // the stage frees the meshes
        // The slots belong to anims_, a member of this fixture, so the object drops its pointers
        // to them before it is released.
        std::fill(std::begin(io->animations), std::end(io->animations), nullptr);
        ORV_INTERACTIVE_ReleaseIO(io);
      }
    // Must come before the saved table is put back: after that line the pointer would be the old
    // table's array.
    std::free(interactive_table.io);
    interactive_table = saved_table_;
    FrameDelta = saved_delta_;
    ObjectGoldenStage::TearDown();
  }
  SAMPLE_ANIMS anims_;
  INTERACTIVE_TABLE saved_table_;
  float saved_delta_ = 0;
};

TEST_F(NpcStrikeGolden, TheHumanoidsBareHandedBlowHalfwayThrough) {
  scene::Scene s(160, 120, PixelKind::XRGB8888, PixelKind::Z32);
  Begin(s);
  AddLight({-160, -150, -300}, 150, 500, 1.3f, {1, 0.9f, 0.7f});
  TEXTURE_ENTRY* skin = Texture("GRAPH\\OBJ3D\\SKIN.BMP", Checker(0xFFE0B090u, 0xFFC09070u));
  HV3DOBJ* body = LoadSample(SAMPLE_Humanoid(), skin);
  ASSERT_NE(body, nullptr);
  meshes_.push_back(body);

  // The player stands 100 ahead; the humanoid fights bare-handed, its wind-up and hold on the
  // wait, its release the sample's strike, in every direction.
  IO_RECORD* player_io = ORV_INTERACTIVE_AllocIO(0);
  player_io->position = {0, 0, 100};
  IO_RECORD* io = ORV_INTERACTIVE_AllocIO(1);
  io->object_flags |= IO_NPC;
  NPC_DATA* npc = new NPC_DATA{};
  io->kind_data = npc;
  io->mesh = body;
  io->target = 0;
  io->cast_state[0] = -1;
  npc->behavior = BEHAVIOUR_FIGHT;
  npc->aim_time = 300;
  npc->reached_target = 1;
  auto give = [&](const std::string& name, s32 slot) {
    io->animations[ORV_SCRIPT_GetAnimNumber(name.c_str())] = &anims_.slots[slot];
  };
  give("WAIT", kIdle);
  give("BARE_WAIT", kIdle);
  // With the same slots in all four directions, the direction picked cannot change the picture.
  // The strike slot stands only under the blow's own name, so layer 1 playing it means the release
  // has begun.
  for (const char* d : {"LEFT", "RIGHT", "TOP", "BOTTOM"}) {
    const std::string blow = std::string("BARE_STRIKE_") + d;
    give(blow + "_START", kIdle);
    give(blow + "_CYCLE", kIdle);
    give(blow, kStrike);
  }
  HOLVA_SetLayerAnimation(&io->layers[0], &anims_.slots[kIdle]);
  io->layers[0].flags |= ANIM_LOOP;
  HOLVA_SetLayerAnimation(&io->layers[1], &anims_.slots[kIdle]);
  io->layers[1].flags |= ANIM_LOOP;
  platform::random::Seed(5);
  const ANIM_CACHE_SLOT* release = &anims_.slots[kStrike];
  const s32 half = static_cast<s32>(release->anims[0]->anim_time / 2);
  s32 frames = 0;
  // The limit keeps a fight that never strikes from looping forever: 200 steps of 50 are 10000 of
  // game time. Running out leaves frames at 201, which the assertion below reports.
  while (!(io->layers[1].cur_anim == release && io->layers[1].ctime >= half) && frames++ < 200) {
    GameClock.game_time += kStep;
    FrameDelta = kStep;
    for (ANIM_LAYER& l : io->layers)
      if (l.cur_anim) HOLVA_AdvanceLayer(body, &l, kStep, nullptr);
    ORV_NPC_DecideStrike(io, 100);
  }
  ASSERT_LT(frames, 200) << "the blow came";
  EXPECT_TRUE(io->object_flags & IO_STRIKE_TOUCHED) << "it touched in the release's middle";

  FAKE_IO fake;
  fake.object_flags = DRAW_IO_CHARACTER;
  const HOLVA_VEC3 angles{0, 75, 0}, pos{0, 0, -150};
  HOLVA_DrawAnimatedObject(nullptr, body, io->layers, &angles, &pos, AsIo(&fake), 0);
  Finish(s);
  EXPECT_EQ(golden::CompareIn("tests/shell/core/golden", "npc_strike", s.target), "");
}

}  // namespace
