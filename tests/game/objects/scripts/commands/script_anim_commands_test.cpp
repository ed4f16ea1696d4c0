// PLAYANIM (layers, NONE, -e running the rest of the line when the animation ends, at least
// 1000 ms later), FORCEANIM, FORCEANGLE and LOADANIM's file word.
#include <gtest/gtest.h>

#include "engine/animation/animation.h"
#include "tests/game/objects/scripts/script_fixture.h"
#include "tests/support/stepped_time.h"

namespace {

// Runs animation commands through a real ON CHAT handler against two made-up animations, so no
// animation files are needed. The fixture owns the animations and their slots and objects only
// borrow pointers to them, while a stepped clock decides when the timers behind -e fire.
class AnimCommands : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    for (int k = 0; k < 2; ++k) {
      anim_[k].anim_time = k == 0 ? 600.0f : 2500.0f;
      slot_[k].anims = {&anim_[k]};
      slot_[k].alt_nb = 1;
    }
    time_.Start();
  }
  // A fixed object with WAIT (600 ms) and ACTION (2500 ms) loaded.
  IO_RECORD* Animated(const std::string& body) {
    // ChatScript puts the body into the object's script, but nothing runs until the test calls
    // Chat, so a test can still change the object in between.
    IO_RECORD* io = ChatScript(body);
    io->animations[0] = &slot_[0];
    io->animations[8] = &slot_[1];
    // With this bit set PLAYANIM starts at time 0 wherever the object stands; the far object test
    // clears it.
    io->state_flags |= IO_STATE_IN_ZONE;
    return io;
  }
  // Takes an absolute game time, not a step: the clock starts at 10000, so Frame(10000 + 999) is
  // 999 ms after the start.
  void Frame(float ms) {
    time_.To(ms);
    ORV_SCRIPT_RunTimers();
  }
  void TearDown() override {
    time_.Stop();
    for (s32 i = 0; i < interactive_table.count; ++i)
      if (IO_RECORD* io = interactive_table.io[i]) {
        // The slots are members of this fixture, so the objects must let go of them before the
        // base teardown.
        for (ANIM_CACHE_SLOT*& a : io->animations) a = nullptr;
        for (ANIM_LAYER& l : io->layers) l = ANIM_LAYER{};
      }
    ScriptTest::TearDown();
  }

  HVAnim anim_[2];
  ANIM_CACHE_SLOT slot_[2];
  orv_test::STEPPED_GAME_TIME time_;
};

// The wait is max(duration, 1000): WAIT's 600 ms becomes 1000, ACTION's 2500 stays. In -2LE, 2
// picks layers[1], L loops and E defers the rest of the line.
TEST_F(AnimCommands, PlayAnimEndsItsLineAfterTheLongerOfItsDurationAnd1000ms) {
  IO_RECORD* io = Animated("PLAYANIM -e WAIT SET #short 1\n PLAYANIM -2LE ACTION SET #long 1\n SET #next 1");
  ASSERT_EQ(Chat(io), 1);
  EXPECT_EQ(Global("#next"), 1) << "the handler goes on at the next line";
  EXPECT_EQ(io->layers[0].cur_anim, &slot_[0]);
  EXPECT_EQ(io->layers[1].cur_anim, &slot_[1]);
  EXPECT_TRUE(io->layers[1].flags & ANIM_LOOP);
  EXPECT_FALSE(io->layers[0].flags & ANIM_LOOP);
  EXPECT_TRUE(io->object_flags & IO_ANIM_BY_SCRIPT);
  Frame(10000 + 999);
  EXPECT_EQ(Global("#short"), 0) << "a 600 ms animation waits 1000 ms";
  Frame(10000 + 1000);
  EXPECT_EQ(Global("#short"), 1);
  Frame(10000 + 2499);
  EXPECT_EQ(Global("#long"), 0);
  Frame(10000 + 2500);
  EXPECT_EQ(Global("#long"), 1);
  Frame(10000 + 6000);
  EXPECT_EQ(Global("#short") + Global("#long"), 2) << "each once";
}

TEST_F(AnimCommands, NoneStopsOneLayerAndUnknownAnimationsDoNothing) {
  IO_RECORD* io = Animated("PLAYANIM WAIT\n PLAYANIM -2 ACTION\n PLAYANIM -2 NONE\n PLAYANIM HIT\n PLAYANIM -e NOSUCH SET #ran 1");
  ASSERT_EQ(Chat(io), 1);
  EXPECT_EQ(io->layers[0].cur_anim, &slot_[0]) << "HIT is not loaded";
  EXPECT_EQ(io->layers[1].cur_anim, nullptr);
  EXPECT_EQ(Global("#ran"), 1) << "the command does nothing: the line goes on at once";
}

TEST_F(AnimCommands, ForceAnimAndForceAngle) {
  IO_RECORD* io = Animated("PLAYANIM ACTION\n FORCEANIM WAIT\n FORCEANGLE -90");
  // Starts nonzero so that the reset by FORCEANIM shows.
  io->previous_move = {1, 2, 3};
  ASSERT_EQ(Chat(io), 1);
  EXPECT_EQ(io->layers[0].cur_anim, &slot_[0]);
  EXPECT_EQ(io->layers[0].ctime, 0);
  EXPECT_FLOAT_EQ(io->previous_move.x, 0);
  EXPECT_FLOAT_EQ(io->angles.y, 270);
}

// Out of the zone and 4000 units from the camera, the 2500 ms animation starts at 2499, its last
// millisecond. The second Chat changes only the zone bit, not the distance, and starts at 0.
TEST_F(AnimCommands, AFarObjectOutOfTheZoneEndsItsAnimationAtOnce) {
  CAMERA_STATE* saved = active_camera;
  CAMERA_STATE camera = HOLVA_DefaultCamera();
  camera.transform.pos = {0, 0, 0};
  active_camera = &camera;
  IO_RECORD* io = Animated("PLAYANIM ACTION");
  io->state_flags &= ~IO_STATE_IN_ZONE;
  io->position = {4000, 0, 0};
  ASSERT_EQ(Chat(io), 1);
  EXPECT_EQ(io->layers[0].ctime, 2499);
  io->state_flags |= IO_STATE_IN_ZONE;
  ASSERT_EQ(Chat(io), 1);
  EXPECT_EQ(io->layers[0].ctime, 0) << "played where it is treated";
  // The camera is a local, so the global pointer must leave it before the test returns.
  active_camera = saved;
}

TEST_F(AnimCommands, LoadAnimKeepsItsFileBelowTheAnimationsFolder) {
  IO_RECORD* io = Animated("LOADANIM WAIT ..\\..\\..\\outside\n LOADANIM ACTION c:\\x\n LOADANIM HIT missing");
  ASSERT_EQ(Chat(io), 1);
  EXPECT_EQ(io->animations[0], &slot_[0]) << "a path out of the folder loads nothing and releases nothing";
  EXPECT_EQ(io->animations[8], &slot_[1]);
  EXPECT_EQ(io->animations[11], nullptr) << "a missing file loads nothing";
}

}  // namespace
