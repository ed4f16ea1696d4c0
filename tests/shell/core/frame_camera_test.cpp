// Camera source selection and placement, the body slices, the death view and the loading bar.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/base/player_record.h"
#include "game/characters/character_services.h"
#include "shell/core/frame_cameras.h"
#include "shell/core/frame_step.h"
#include "app/interactive/interactive_table.h"
#include "app/sound/sound_hooks.h"
#include "app/sound/speech.h"
#include "game/interface/interface_services.h"
#include "game/objects/object_services.h"
#include "game/objects/table/io_record.h"

namespace {

// A speaker and a target, kept at these indices of the object table.
struct OBJECT_AT {
  int index;
  IO_RECORD io{};
};
OBJECT_AT g_speaker{3}, g_target{4};
IO_RECORD* Io(OBJECT_AT& o) { return &o.io; }

class FrameCameras : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_player_ = player;
    ORV_SPEECH_ClearAll();
    ORV_SPEECH_Conversation = SPEECH_CONVERSATION{};
    frame_cameras = FRAME_CAMERAS{};
    cam_ = HOLVA_DefaultCamera();
    player = PLAYER_STATE{};
    for (OBJECT_AT* o : {&g_speaker, &g_target}) {
      o->io.position = HOLVA_VEC3{100, 0, 200};
      o->io.angles = HOLVA_VEC3{0, 0, 0};
    }
    // The object table holds the speaker and the target at their indices.
    saved_table_ = interactive_table;
    for (IO_RECORD*& io : table_) io = nullptr;
    table_[g_speaker.index] = Io(g_speaker);
    table_[g_target.index] = Io(g_target);
    interactive_table.io = table_;
    interactive_table.count = 5;
  }
  void TearDown() override {
    ORV_SPEECH_ClearAll();
    ORV_SPEECH_Conversation = SPEECH_CONVERSATION{};
    ORV_SOUND_Hooks() = SOUND_HOOKS{};
    interactive_table = saved_table_;
    player = saved_player_;
    script_requests = SCRIPT_REQUESTS{};
  }
  SPEECH_SLOT& Slot(int i, int kind) {
    SPEECH_SLOT& s = ORV_SPEECH_Slots[i];
    s.in_use = 1;
    s.speaker = Io(g_speaker);
    s.start = 1000;
    s.duration = 1000;
    s.camera.kind = kind;
    return s;
  }
  CAMERA_STATE cam_;
  PLAYER_STATE saved_player_;
  INTERACTIVE_TABLE saved_table_;
  IO_RECORD* table_[5] = {};
};

TEST(PlayerBody, SlicesInCombatAndOneStepOtherwise) {
  struct Log {
    std::vector<float> steps;
    int after = 0;
    int hide_after = 99;
  };
  PLAYER_BODY_STEPS steps;
  steps.hidden = [](void* c) { auto* l = static_cast<Log*>(c); return static_cast<int>(l->steps.size()) >= l->hide_after; };
  steps.advance = [](float ms, void* c) { static_cast<Log*>(c)->steps.push_back(ms); };
  steps.after_slice = [](void* c) { ++static_cast<Log*>(c)->after; };
  Log log;
  steps.ctx = &log;
  // 120 ms at speed 1: three 50 ms slices, the last not shortened.
  EXPECT_EQ(KREPA_StepPlayerBody(120, 1.0f, true, steps), 3);
  EXPECT_EQ(log.steps, (std::vector<float>{50, 50, 50}));
  EXPECT_EQ(log.after, 3);
  // Hidden after the first slice: the slicing stops.
  log = Log{};
  log.hide_after = 1;
  EXPECT_EQ(KREPA_StepPlayerBody(120, 1.0f, true, steps), 1);
  // Outside combat one step of ms x speed, 0 while hidden.
  log = Log{};
  EXPECT_EQ(KREPA_StepPlayerBody(30, 2.0f, false, steps), 1);
  EXPECT_EQ(log.steps, (std::vector<float>{60}));
  log = Log{};
  log.hide_after = 0;
  KREPA_StepPlayerBody(30, 2.0f, false, steps);
  EXPECT_EQ(log.steps, (std::vector<float>{0}));
  EXPECT_FLOAT_EQ(KREPA_PlayerBodySpeed(1.0f, true, true), 3.0f);
  EXPECT_FLOAT_EQ(KREPA_PlayerBodySpeed(-4.0f, true, false), 0.0f);
}

TEST_F(FrameCameras, SpeechCameraTakesTheFirstSlotWithAKind) {
  Slot(2, 0);
  SPEECH_SLOT& fixed = Slot(5, 7);
  fixed.camera.point_a[0] = 11;
  fixed.camera.point_b[1] = 45;
  SPEECH_SLOT& later = Slot(8, 7);
  later.camera.point_a[0] = 99;
  ASSERT_TRUE(KREPA_CameraSpeech(&cam_, 1500));
  EXPECT_FLOAT_EQ(cam_.transform.pos.x, 11);
  EXPECT_FLOAT_EQ(cam_.angle.y, 45);
  // No slot with a camera: nothing placed.
  ORV_SPEECH_ClearAll();
  Slot(1, 0);
  EXPECT_FALSE(KREPA_CameraSpeech(&cam_, 1500));
}

TEST_F(FrameCameras, SpeechCameraKinds) {
  // Orbit halfway through: yaw 90, distance (100 + 300) / 2 around A.
  SPEECH_SLOT& s = Slot(0, 1);
  s.camera.end_angles[1] = 180;
  s.camera.values[0] = 100;
  s.camera.values[1] = 300;
  s.camera.point_a[2] = 50;
  ASSERT_TRUE(KREPA_CameraSpeech(&cam_, 1500));
  EXPECT_NEAR(cam_.transform.pos.x, -200, 0.01);
  EXPECT_NEAR(cam_.transform.pos.z, 50, 0.01);
  EXPECT_NEAR(cam_.angle.z, 0, 1e-6);
  // Time is clamped: after the end it stays at the end angles.
  ASSERT_TRUE(KREPA_CameraSpeech(&cam_, 99999));
  EXPECT_NEAR(cam_.transform.pos.z, 50 - 300, 0.05);

  // Side tracking and over the shoulder need a valid target; other kinds place nothing.
  for (int kind : {2, 6, 8}) {
    s.camera = SPEECH_CAMERA{};
    s.camera.kind = kind;
    s.camera.point_b[2] = 100;
    s.camera.values[0] = s.camera.values[1] = 50;
    EXPECT_FALSE(KREPA_CameraSpeech(&cam_, 1500)) << kind;
    s.camera.target = Io(g_target);
    EXPECT_TRUE(KREPA_CameraSpeech(&cam_, 1500)) << kind;
  }
  // Kind 8, halfway from A (0,0,0) to B (0,0,100), no side distance: at (0, 0, 50).
  EXPECT_NEAR(cam_.transform.pos.z, 50, 0.01);
  s.camera.kind = 9;
  EXPECT_FALSE(KREPA_CameraSpeech(&cam_, 1500));
}

TEST_F(FrameCameras, ConversationCameraFallsBackToThePlayerAndForgetsTheSpeaker) {
  ORV_SPEECH_Conversation.active = true;
  ORV_SPEECH_Conversation.actor_count = 1;
  ORV_SPEECH_Conversation.actors[0] = 7;  // nobody speaks
  player.pos[0] = 10;
  player.pos[2] = 20;
  auto zero = [] { return 0.0f; };
  ASSERT_TRUE(KREPA_CameraConversation(&cam_, zero));
  // Looking from 100 units in front of the player back at it, 250 units away.
  EXPECT_NEAR(cam_.transform.pos.x, 10, 0.01);
  EXPECT_NEAR(cam_.transform.pos.z, 20 - 250, 0.01);

  // A speaking actor becomes the speaker: its eyes are the target.
  ORV_SPEECH_Conversation.current_speaker = -1;
  ORV_SPEECH_Conversation.actors[0] = g_speaker.index;
  Slot(4, 0);
  ASSERT_TRUE(KREPA_CameraConversation(&cam_, zero));
  EXPECT_EQ(ORV_SPEECH_Conversation.current_speaker, 4);
  EXPECT_NEAR(cam_.transform.pos.x, 100, 0.01);
  EXPECT_LT(cam_.transform.pos.z, 100.0f);  // behind the point in front of the speaker

  ORV_SPEECH_Conversation.active = false;
  EXPECT_FALSE(KREPA_CameraConversation(&cam_, zero));
  EXPECT_EQ(ORV_SPEECH_Conversation.current_speaker, -1);
}

TEST_F(FrameCameras, ADistantDrawReversesTheShot) {
  ORV_SPEECH_Conversation.active = true;
  ORV_SPEECH_Conversation.actor_count = 1;
  auto high = [] { return 0.9f; };
  ASSERT_TRUE(KREPA_CameraConversation(&cam_, high));
  EXPECT_FLOAT_EQ(frame_cameras.yaw_offset, 188.0f);
  EXPECT_FLOAT_EQ(frame_cameras.distance_offset, 0.0f);
  EXPECT_FLOAT_EQ(frame_cameras.distance_speed, 0.08f);
  EXPECT_FLOAT_EQ(frame_cameras.yaw_speed, 0.0f);
}

// The player's position is its eyes (its feet 170 below): a body without a view vertex puts
// the camera there, one with a view vertex at that vertex, held within 46 units across.
TEST_F(FrameCameras, TheEyesCameraStandsAtThePlayersPosition) {
  player.pos[0] = 100, player.pos[1] = -170, player.pos[2] = 200;
  player.pitch = 5, player.yaw = 90;
  PLAYER_BODY body;
  body.has_mesh = true;
  KREPA_CameraPlayerEyes(&cam_, &body);
  EXPECT_FLOAT_EQ(cam_.transform.pos.x, 100);
  EXPECT_FLOAT_EQ(cam_.transform.pos.y, -170);
  EXPECT_FLOAT_EQ(cam_.transform.pos.z, 200);
  EXPECT_FLOAT_EQ(cam_.angle.y, 90);
  body.has_view_vertex = true;
  body.view_vertex[0] = 200, body.view_vertex[1] = -160, body.view_vertex[2] = 200;
  KREPA_CameraPlayerEyes(&cam_, &body);
  EXPECT_NEAR(cam_.transform.pos.x, 146, 2);  // held by a fast distance
  EXPECT_FLOAT_EQ(cam_.transform.pos.y, -160);
}

TEST_F(FrameCameras, DeathViewSinksAndStopsTheControls) {
  const bool saved_edit = frame_step.edit_mode;
  frame_step.edit_mode = false;
  PLAYER_BODY body;
  body.has_chest_vertex = true;
  body.chest_vertex[2] = 100;
  player.life = 0;
  ASSERT_TRUE(KREPA_CameraDeath(&cam_, &body, 16));
  EXPECT_FLOAT_EQ(player_death_time, 16);
  EXPECT_FLOAT_EQ(frame_cameras.death_sink, 0.4f);  // (goal - 0) / goal x 16 x 0.025
  EXPECT_TRUE(script_requests.player_controls_off);
  // A goal of 0 (pitch 60) does not divide by it.
  player.pitch = 60;
  KREPA_CameraDeath(&cam_, &body, 16);
  EXPECT_EQ(frame_cameras.death_sink, 0.0f);
  player.life = 5;
  EXPECT_FALSE(KREPA_CameraDeath(&cam_, &body, 16));
  EXPECT_EQ(player_death_time, 0.0f);
  frame_step.edit_mode = saved_edit;
}

TEST(LoadingBar, FractionResetAndLimits) {
  loading_bar = LOADING_BAR{};
  ORV_INTERFACE_LoadingScreen(10, 54);
  EXPECT_FLOAT_EQ(ORV_INTERFACE_LoadingFraction(), 0.5f);
  EXPECT_EQ(loading_bar.level, 10);
  ORV_INTERFACE_LoadingScreen(-1, 200);  // keeps the level, only advances
  EXPECT_EQ(loading_bar.level, 10);
  EXPECT_FLOAT_EQ(ORV_INTERFACE_LoadingFraction(), 1.0f);
  ORV_INTERFACE_LoadingScreen(-2, 0);
  EXPECT_FLOAT_EQ(loading_bar.total, LOADING_BAR_TOTAL);
  EXPECT_FLOAT_EQ(ORV_INTERFACE_LoadingFraction(), 0.0f);
  loading_bar.total = 0;
  loading_bar.position = 5;
  EXPECT_FLOAT_EQ(ORV_INTERFACE_LoadingFraction(), 0.0f);
  loading_bar = LOADING_BAR{};
}

}  // namespace
