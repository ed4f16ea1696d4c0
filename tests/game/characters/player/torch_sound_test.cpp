// The held torch's looping crackle, heard through the loopback output: it sounds while the
// torch is held and stops when the torch is dropped (the full reset's way of letting go).
#include <gtest/gtest.h>

#include <cstdlib>

#include "game/characters/player/torch.h"
#include "game/objects/table/io_record.h"
#include "game/objects/lifecycle/object_lifecycle.h"
#include "game/objects/table/objects.h"
#include "tests/app/sound/sound_fixture.h"

namespace {

using namespace soundtest;

class TorchSound : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    g_world.packs["sfx.pak"]["sfx\\sfx_torch_11khz.wav"] = Tone(3000, 0.3f);
    ASSERT_EQ(Startup(), 0);
    saved_ = interactive_table;
    interactive_table = {};
    ORV_INTERACTIVE_Init(10);
    torch_ = ORV_INTERACTIVE_AllocIO(1);
    torch_->object_flags |= IO_ITEM;
    torch_->kind_data = new ITEM_DATA{};
    torch_->durability = torch_->full_durability = 100;
  }
  void TearDown() override {
    ORV_PLAYER_DropTorch();
    for (s32 i = 0; i < interactive_table.count; ++i) ORV_INTERACTIVE_ReleaseIO(interactive_table.io[i]);
    std::free(interactive_table.io);
    interactive_table = saved_;
    SoundTest::TearDown();
  }
  INTERACTIVE_TABLE saved_;
  IO_RECORD* torch_ = nullptr;
};

TEST_F(TorchSound, TheCrackleStopsWhenTheTorchIsDropped) {
  ORV_PLAYER_TakeTorch(torch_);
  ASSERT_EQ(player_torch, torch_);
  EXPECT_GT(Heard(200), 0.02) << "the held torch crackles";
  ORV_PLAYER_DropTorch();
  EXPECT_LT(Heard(200, 50), 0.001) << "dropped: silent";
}

}  // namespace
