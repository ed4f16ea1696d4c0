// SPEAK: the rest of its line runs when the speech ends (a GOTO there jumps then), the next
// line at once; a released speaker's continuation is dropped; "[]" ends the object's
// speeches. SETPLAYERCONTROLS posts each change once.
#include <gtest/gtest.h>

#include "app/sound/sound_hooks.h"
#include "app/sound/speech.h"
#include "app/sound/speech_hooks.h"
#include "engine/render/level_renderer.h"
#include "game/objects/object_services.h"
#include "game/objects/scripts/commands/script_speech_commands.h"
#include "tests/game/objects/scripts/script_fixture.h"

namespace {

// Runs SPEAK with the real resume function in the speech hooks, so that ending a speech carries on
// the script. The hooks are shared by the whole program, hence they are copied before each test
// and put back after it.
class SpeechCommands : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    saved_sound_ = ORV_SOUND_Hooks();
    saved_speech_ = ORV_SPEECH_Hooks();
    // The speech system reaches the scripts through this hook; it is what makes the rest of a
    // SPEAK line run.
    ORV_SPEECH_Hooks().resume_script = ORV_SCRIPT_ResumeAfterSpeech;
    ORV_SPEECH_ClearAll();
    // SETPLAYERCONTROLS posts on a change, so a state left over from another test would swallow
    // the first event.
    script_requests.player_controls_off = false;
  }
  void TearDown() override {
    // Speeches are cleared while this fixture's hooks are still in place.
    ORV_SPEECH_ClearAll();
    ORV_SOUND_Hooks() = saved_sound_;
    ORV_SPEECH_Hooks() = saved_speech_;
    script_requests.player_controls_off = false;
    ScriptTest::TearDown();
  }
  static s32 Posted(s32 event) {
    s32 n = 0;
    // Unused entries are skipped, as their event number may be left from earlier use.
    for (const EVENT_QUEUE_ENTRY& e : event_queue) n += e.used && e.event == event;
    return n;
  }

 private:
  SOUND_HOOKS saved_sound_;
  SPEECH_HOOKS saved_speech_;
};

TEST_F(SpeechCommands, TheRestOfTheLineWaitsForTheEndOfTheSpeech) {
  IO_RECORD* io = WithScript(
      "ON CHAT {\n SPEAK [guard_greeting] GOTO DONE\n SET #next 1\n ACCEPT\n}\n"
      ">>DONE\n SET #done 1\n ACCEPT\n");
  ASSERT_EQ(Chat(io), 1);
  EXPECT_EQ(Global("#next"), 1) << "the handler goes on at the next line";
  EXPECT_EQ(Global("#done"), 0);
  const int slot = ORV_SPEECH_FindSlotOfObject(io);
  ASSERT_GE(slot, 0);
  EXPECT_EQ(ORV_SPEECH_Slots[slot].continuation.io, io);
  // Ending the speech resumes the script within this call, so `#done` can be read straight after
  // it without a flush.
  ORV_SPEECH_EndForObject(io);
  EXPECT_EQ(Global("#done"), 1) << "the GOTO ran when the speech ended";
}

TEST_F(SpeechCommands, ASpeechEndingItsLineKeepsNothing) {
  IO_RECORD* io = WithScript("ON CHAT {\n SPEAK -ph [guard_chat]\n SET #next 1\n ACCEPT\n}\n");
  // Option P gives the speech to object 0, which therefore has to exist before the script runs.
  ASSERT_NE(ORV_INTERACTIVE_AllocIO(0), nullptr);
  ASSERT_EQ(Chat(io), 1);
  EXPECT_EQ(Global("#next"), 1);
  const int slot = ORV_SPEECH_FindSlotOfObject(ORV_INTERACTIVE_Get(0));
  ASSERT_GE(slot, 0) << "option P: the player speaks";
  // Nothing follows the text on its line, so there is nothing to resume and no script is kept.
  EXPECT_EQ(ORV_SPEECH_Slots[slot].continuation.script, nullptr);
  EXPECT_EQ(ORV_SPEECH_Slots[slot].talk_animation, 31) << "option H";
}

TEST_F(SpeechCommands, AReleasedSpeakersContinuationIsDropped) {
  IO_RECORD* io = WithScript("ON CHAT {\n SPEAK [guard_greeting] SET #late 1\n ACCEPT\n}\n");
  ASSERT_EQ(Chat(io), 1);
  ASSERT_GE(ORV_SPEECH_FindSlotOfObject(io), 0);
  ORV_INTERACTIVE_ReleaseIO(io);
  for (const SPEECH_SLOT& s : ORV_SPEECH_Slots) EXPECT_FALSE(s.in_use && s.continuation.io == io);
  // Stopping the remaining speeches would resume any continuation still held; `#late` staying 0
  // shows that the release removed it.
  ORV_SPEECH_StopAll();
  EXPECT_EQ(Global("#late"), 0);
}

TEST_F(SpeechCommands, EmptyTextEndsTheObjectsSpeeches) {
  IO_RECORD* io = WithScript("ON CHAT {\n SPEAK [guard_greeting] SET #ended 1\n ACCEPT\n}\nON HIT {\n SPEAK []\n ACCEPT\n}\n");
  ASSERT_EQ(Chat(io), 1);
  // HIT is run while the first speech is still going. SPEAK [] ends it and starts no new one, so
  // no slot is left for the object.
  ASSERT_EQ(ORV_SCRIPT_RunEvent(&io->class_script, SM_HIT, "", io, nullptr, 0), 1);
  EXPECT_EQ(ORV_SPEECH_FindSlotOfObject(io), -1);
  EXPECT_EQ(Global("#ended"), 1) << "its continuation resumed";
}

// SPEAK -c: the renderer's slice cycle restarts; ZOOM keeps its six numbers as the start and
// end angles' first two and the first two values, and the object's own ZOOM fills only the
// speaker's head; another mode, or the player speaking, fills the listener's head too. A head
// without a view point is the top of the collision cylinder (its height upwards, negative).
TEST_F(SpeechCommands, ACameraRequestKeepsItsNumbersAndTheHeads) {
  struct CASE {
    const char* what;
    const char* request;
    int kind;
    float start[3], end[3], values[6];
    bool speaker_is_player, listener;
  };
  // ZOOM takes its six numbers before the target's name, and SIDE takes the name first and then
  // five numbers. ZOOM splits 1 to 6 as start 1 2, end 3 4 and values 5 6; SIDE puts all of its
  // numbers in the values and leaves the angles at 0.
  const CASE kCases[] = {
      {"ZOOM", "-c ZOOM 1 2 3 4 5 6 other_0002", 1, {1, 2, 0}, {3, 4, 0}, {5, 6, 0, 0, 0, 0}, false, false},
      {"the player's ZOOM", "-pc ZOOM 1 2 3 4 5 6 other_0002", 1, {1, 2, 0}, {3, 4, 0}, {5, 6, 0, 0, 0, 0}, true, true},
      {"SIDE", "-c SIDE other_0002 1 2 3 4 5", 6, {}, {}, {1, 2, 3, 4, 5, 0}, false, true},
  };
  IO_RECORD* hero = ORV_INTERACTIVE_AllocIO(0);
  hero->position = {-50, 0, 0};
  // The three heights differ (-170, -150 and -160), so a head point shows which object it was
  // taken from.
  hero->physics.cyl.height = -170;
  IO_RECORD* other = WithScript("", IO_NPC, "", "graph\\obj3d\\interactive\\npc\\other\\other.teo", 2);
  other->position = {100, 0, 300};
  other->physics.cyl.height = -150;
  for (const CASE& c : kCases) {
    IO_RECORD* io = WithScript(std::string("ON CHAT {\n SPEAK ") + c.request + " [guard_greeting] SET #x 1\n ACCEPT\n}\n");
    io->position = {10, 0, 20};
    io->physics.cyl.height = -160;
    // Starts away from 0 so that the restart of the slice cycle can be seen.
    frame_slice = 2;
    ASSERT_EQ(Chat(io), 1) << c.what;
    EXPECT_EQ(frame_slice, 0) << c.what;
    const int slot = ORV_SPEECH_FindSlotOfObject(c.speaker_is_player ? hero : io);
    ASSERT_GE(slot, 0) << c.what;
    const SPEECH_CAMERA& cam = ORV_SPEECH_Slots[slot].camera;
    EXPECT_EQ(cam.kind, c.kind) << c.what;
    for (int k = 0; k < 3; ++k) {
      EXPECT_FLOAT_EQ(cam.start_angles[k], c.start[k]) << c.what << " start " << k;
      EXPECT_FLOAT_EQ(cam.end_angles[k], c.end[k]) << c.what << " end " << k;
    }
    for (int k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(cam.values[k], c.values[k]) << c.what << " value " << k;
    // The objects stand at y 0, so the top of the cylinder is simply its height.
    const float speaker_y = c.speaker_is_player ? -170.0f : -160.0f;
    EXPECT_FLOAT_EQ(cam.point_a[0], c.speaker_is_player ? -50.0f : 10.0f) << c.what;
    EXPECT_FLOAT_EQ(cam.point_a[1], speaker_y) << c.what;
    EXPECT_FLOAT_EQ(cam.point_b[1], c.listener ? -150.0f : 0.0f) << c.what;
    EXPECT_FLOAT_EQ(cam.point_b[2], c.listener ? 300.0f : 0.0f) << c.what;
    // Cleared between rows, or the lookup by object could find an earlier row's speech, as the
    // hero is shared by them.
    ORV_SPEECH_ClearAll();
  }
  frame_slice = 0;
}

TEST_F(SpeechCommands, PlayerControlsPostEachChangeOnce) {
  WithScript("", IO_NPC);
  // The second OFF finds the controls already off and posts nothing.
  IO_RECORD* io = ChatScript("SETPLAYERCONTROLS OFF\n SETPLAYERCONTROLS OFF");
  // Of 0x41, the bit 0x40 is removed and the bit 0x1 must survive.
  player.interface_flags = 0x41;
  ASSERT_EQ(Chat(io), 1);
  EXPECT_TRUE(script_requests.player_controls_off);
  EXPECT_EQ(Posted(SM_CONTROLS_OFF), 1);
  EXPECT_EQ(player.interface_flags, 0x1) << "combat mode ends";
  for (const EVENT_QUEUE_ENTRY& e : event_queue) {
    if (e.used) {
      EXPECT_EQ(e.sender, io) << "posted with the object as sender";
    }
  }
  IO_RECORD* on = ChatScript("SETPLAYERCONTROLS ON\n SETPLAYERCONTROLS ON");
  ASSERT_EQ(Chat(on), 1);
  EXPECT_FALSE(script_requests.player_controls_off);
  // The earlier OFF event is still in the queue, which is why the count goes by event number.
  EXPECT_EQ(Posted(SM_CONTROLS_ON), 1);
  EXPECT_EQ(event_sender, nullptr) << "restored";
}

}  // namespace
