#include "app/sound/speech.h"
#include "app/sound/speech_services.h"
#include "platform/strings/strings.h"
#include "tests/app/sound/sound_fixture.h"

using namespace soundtest;

namespace {

// Stand-ins for objects: the hooks look them up here.
struct FakeObject {
  int index = 1;
  bool character = false;
  float pitch = 1.0f;
  s16 variant = 0;
  SOUND_VEC pos;
  float yaw = 0;
  std::string name = "guard";
};
FakeObject g_a, g_b;
IO_RECORD* A() { return reinterpret_cast<IO_RECORD*>(&g_a); }
IO_RECORD* B() { return reinterpret_cast<IO_RECORD*>(&g_b); }
FakeObject* Of(IO_RECORD* io) { return reinterpret_cast<FakeObject*>(io); }

struct SpeechWorld {
  float time = 1000;
  float frame = 20;
  bool cinemascope = false;
  std::vector<std::string> log;  // what happened, in order
  std::vector<int> randoms;      // scripted random answers, then the default generator
  std::map<std::string, int> counts;
  int cleared_texts = 0;
  std::vector<SPEECH_SUBTITLE_DRAW> subtitles;
};
SpeechWorld g_sp;

class Speech : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    g_a = FakeObject{};
    g_b = FakeObject{};
    g_b.index = 2;
    g_b.name = std::string(80, 'n');
    g_sp = SpeechWorld{};
    auto& speech = g_world.packs["\\game\\speech.pak"];
    speech["speech\\english\\long_one.wav"] = Tone(3000);
    speech["speech\\english\\bark.wav"] = Tone(600);
    speech["speech\\english\\bark2.wav"] = Tone(700);
    speech["speech\\english\\bark3.wav"] = Tone(800);

    SOUND_SERVICES& s = ORV_SOUND_Services();
    s.object_is_character = [](IO_RECORD* io) { return Of(io)->character; };
    s.object_voice_pitch = [](IO_RECORD* io) { return Of(io)->pitch; };
    s.object_speech_variant = [](IO_RECORD* io) { return &Of(io)->variant; };
    s.object_position = [](IO_RECORD* io) { return Of(io)->pos; };
    s.object_yaw = [](IO_RECORD* io) { return Of(io)->yaw; };
    s.object_base_name = [](IO_RECORD* io) { return Of(io)->name; };
    s.random = [] {
      static u32 seed = 7;
      seed = seed * 1103515245u + 12345u;
      if (g_sp.randoms.empty()) return static_cast<int>((seed >> 16) & 0x7FFF);
      int r = g_sp.randoms.front();
      g_sp.randoms.erase(g_sp.randoms.begin());
      return r;
    };
    ORV_SPEECH_ResetServices();
    SPEECH_SERVICES& p = ORV_SPEECH_Services();
    p.game_time = [] { return g_sp.time; };
    p.frame_time = [] { return g_sp.frame; };
    p.lookup = [](const std::string& section, size_t) { return platform::strings::Latin1ToUtf16(section); };
    p.count_values = [](const std::string& section) { return g_sp.counts[section]; };
    p.resume_script = [](IO_RECORD*, void* script, s32) { g_sp.log.push_back(static_cast<const char*>(script)); };
    p.object_index = [](IO_RECORD* io) { return Of(io)->index; };
    p.cinemascope_on = [] { return g_sp.cinemascope; };
    p.cinemascope_opening = [] { return 100.0f; };
    p.clear_timed_texts = [] { ++g_sp.cleared_texts; };
    p.line_height = [](const std::u16string&) { return 20; };
    p.draw_subtitle = [](const SPEECH_SUBTITLE_DRAW& d) {
      g_sp.subtitles.push_back(d);
      return 40;
    };
    p.draw_line = [](const SPEECH_LINE_DRAW&) { return 30; };
    ORV_SPEECH_ClearAll();
    ORV_SPEECH_InitLines();
    ORV_SPEECH_Conversation = SPEECH_CONVERSATION{};
    ASSERT_EQ(ORV_SOUND_Startup(nullptr), 0);
  }
  void TearDown() override {
    ORV_SPEECH_StopAll();
    ORV_SPEECH_ClearLines();
    ORV_SPEECH_ResetServices();
    SoundTest::TearDown();
  }
};

}  // namespace

TEST_F(Speech, SpeakingPlaysTheVoiceForItsLengthThenReleases) {
  int slot = ORV_SPEECH_Speak(A(), "[long_one]", 1, 5, 0);
  ASSERT_GE(slot, 0);
  const SPEECH_SLOT& s = ORV_SPEECH_Slots[slot];
  EXPECT_EQ(s.duration, 3000);
  EXPECT_EQ(s.start, 1000);
  EXPECT_EQ(s.text, u"[long_one]");
  EXPECT_TRUE(ORV_SOUND_IsSamplePlaying(s.sample));
  EXPECT_EQ(ORV_SPEECH_FindSlotOfObject(A()), slot);

  g_a.character = true;
  g_a.pitch = 2.0f;
  int fast = ORV_SPEECH_Speak(B(), "[long_one]", 1, 5, 0);
  EXPECT_EQ(ORV_SPEECH_Slots[fast].duration, 3000);  // B is no character: its pitch is 1
  int missing = ORV_SPEECH_Speak(B(), "[no_such_line]", 1, 5, 0);
  EXPECT_EQ(ORV_SPEECH_Slots[missing].duration, 2000);  // still shows its subtitle
  EXPECT_EQ(ORV_SPEECH_Slots[missing].sample, -1);
  EXPECT_EQ(ORV_SPEECH_Speak(A(), "", 1, 5, 0), -1);

  g_sp.time = 3999;
  ORV_SPEECH_UpdateFrame();
  EXPECT_TRUE(ORV_SPEECH_Slots[slot].in_use);
  EXPECT_FALSE(ORV_SPEECH_Slots[missing].in_use);
  s32 voice = ORV_SPEECH_Slots[slot].sample;
  g_sp.time = 4000;
  ORV_SPEECH_UpdateFrame();
  EXPECT_FALSE(ORV_SPEECH_Slots[slot].in_use);
  EXPECT_EQ(ORV_SPEECH_Slots[slot].sample, -1);
  EXPECT_FLOAT_EQ(ORV_SOUND_SampleLengthMs(voice), 0.0f);  // the voice is deleted with it
}

TEST_F(Speech, ASecondSpeechEndsTheFirstAndItsContinuationRunsFirst) {
  static const char* kFirst = "first resumed";
  int first = ORV_SPEECH_Speak(A(), "[long_one]", 1, 5, 0);
  ORV_SPEECH_Slots[first].continuation = SPEECH_CONTINUATION{A(), const_cast<char*>(kFirst), 7};
  // The continuation itself speaks for B: it must get a slot of its own.
  ORV_SPEECH_Services().resume_script = [](IO_RECORD*, void* script, s32) {
    g_sp.log.push_back(static_cast<const char*>(script));
    g_sp.log.push_back("slot " + std::to_string(ORV_SPEECH_Speak(B(), "[bark]", 1, 5, 0)));
  };
  int second = ORV_SPEECH_Speak(A(), "[bark]", 1, 5, 0);
  ASSERT_GE(second, 0);
  ASSERT_EQ(g_sp.log.size(), 2u);
  EXPECT_EQ(g_sp.log[0], kFirst);
  int b_slot = std::stoi(g_sp.log[1].substr(5));
  EXPECT_NE(b_slot, second);
  EXPECT_EQ(ORV_SPEECH_Slots[second].speaker, A());
  EXPECT_EQ(ORV_SPEECH_Slots[b_slot].speaker, B());

  ORV_SPEECH_StopForObject(A());
  EXPECT_EQ(ORV_SPEECH_FindSlotOfObject(A()), -1);
  EXPECT_EQ(ORV_SPEECH_FindSlotOfObject(B()), b_slot);
}

TEST_F(Speech, VariantsNeverRepeatTwiceInARow) {
  g_sp.counts["[bark]"] = 3;
  int previous = -1;
  for (int i = 0; i < 40; ++i) {
    int slot = ORV_SPEECH_Speak(A(), "[bark]", 1, 5, SPEECH_FLAG_NO_SUBTITLE);
    ASSERT_GE(slot, 0);
    EXPECT_FALSE(ORV_SPEECH_Slots[slot].has_text);
    EXPECT_GE(g_a.variant, 1);
    EXPECT_LE(g_a.variant, 3);
    EXPECT_NE(g_a.variant, previous) << i;
    previous = g_a.variant;
  }
  // A draw of 0 is clamped to 1 before it is compared with the remembered 1, so it is
  // drawn again (3 x 1.0 = 3) instead of playing variant 1 twice.
  g_a.variant = 1;
  g_sp.randoms = {0, 32767};
  int slot = ORV_SPEECH_Speak(A(), "[bark]", 1, 5, SPEECH_FLAG_NO_SUBTITLE);
  EXPECT_EQ(g_a.variant, 3);
  EXPECT_FLOAT_EQ(ORV_SOUND_SampleLengthMs(ORV_SPEECH_Slots[slot].sample), 800.0f);  // "bark3"
}

TEST_F(Speech, SkipEndsEverySpeechButTheUnskippableAtTheNextFrame) {
  int a = ORV_SPEECH_Speak(A(), "[long_one]", 1, 5, 0);
  int b = ORV_SPEECH_Speak(B(), "[long_one]", 1, 5, SPEECH_FLAG_UNSKIPPABLE);
  ORV_SPEECH_RequestSkip();
  ORV_SPEECH_UpdateFrame();  // cinemascope off: the request waits
  EXPECT_TRUE(ORV_SPEECH_Slots[a].in_use);
  g_sp.cinemascope = true;
  ORV_SPEECH_UpdateFrame();
  EXPECT_FALSE(ORV_SPEECH_Slots[a].in_use);
  EXPECT_TRUE(ORV_SPEECH_Slots[b].in_use);
}

TEST_F(Speech, SubtitlesScrollOnlyInFullCinemascope) {
  int slot = ORV_SPEECH_Speak(A(), "[no_voice]", 1, 5, 0);
  ORV_SPEECH_UpdateFrame();
  EXPECT_TRUE(g_sp.subtitles.empty());  // cinemascope off
  g_sp.cinemascope = true;
  ORV_SPEECH_UpdateFrame();
  ASSERT_EQ(g_sp.subtitles.size(), 1u);
  // 480 high: band 100, L 20, M = (100 - 60) / 2 = 20, top = 480 - 100 + 20 + 20.
  EXPECT_EQ(g_sp.subtitles[0].window_top, 420);
  EXPECT_EQ(g_sp.subtitles[0].window_bottom, 480);
  EXPECT_EQ(g_sp.subtitles[0].strip_height, 15);
  // No voice: (T + 3L) x frame / 4000 = 100 x 20 / 4000 per frame.
  EXPECT_FLOAT_EQ(ORV_SPEECH_Slots[slot].scroll_offset, 0.5f);
  ORV_SPEECH_UpdateFrame();
  EXPECT_FLOAT_EQ(ORV_SPEECH_Slots[slot].scroll_offset, 1.0f);
  EXPECT_FLOAT_EQ(g_sp.subtitles[1].first_line_y, 479.5f);
}

TEST_F(Speech, LinesLastTheirTimeAndExpireOneByOne) {
  EXPECT_EQ(ORV_SPEECH_ShowLine(nullptr, u"0123456789", -1), 2600);
  EXPECT_EQ(ORV_SPEECH_ShowLine(B(), u"short", 100), 100);
  EXPECT_EQ(ORV_SPEECH_ShowLine(A(), u"", 100), -1);
  EXPECT_EQ(ORV_SPEECH_Lines[0].speaker, " ");
  EXPECT_EQ(ORV_SPEECH_Lines[1].speaker, std::string(63, 'n'));  // cut to its field
  EXPECT_EQ(ORV_SPEECH_Lines[1].colour, 0xFFFFFFFFu);

  g_sp.time = 1200;  // the short line has expired, the older one still shows
  ORV_SPEECH_DrawLines();
  EXPECT_EQ(g_sp.cleared_texts, 1);
  EXPECT_EQ(ORV_SPEECH_Lines[0].text, u"0123456789");
  EXPECT_EQ(ORV_SPEECH_Lines[1].start, 0);
  g_sp.time = 3601;
  ORV_SPEECH_DrawLines();
  EXPECT_EQ(ORV_SPEECH_Lines[0].start, 0);
  EXPECT_EQ(g_sp.cleared_texts, 2);
  ORV_SPEECH_DrawLines();
  EXPECT_EQ(g_sp.cleared_texts, 2);  // no line in use: the timed texts stay

  for (int i = 0; i < 10; ++i) ORV_SPEECH_ShowLine(nullptr, std::u16string(1, char16_t(u'a' + i)), 100000);
  EXPECT_EQ(ORV_SPEECH_Lines[0].text, u"b");  // the tenth pushed the oldest out
  EXPECT_EQ(ORV_SPEECH_Lines[8].text, u"j");
}

TEST_F(Speech, ConversationCameraLooksAtTheSpeakersEyes) {
  g_a.pos = {100, -50, 200};
  g_a.yaw = 90;
  ORV_SPEECH_Conversation.active = true;
  ORV_SPEECH_Conversation.actor_count = 1;
  ORV_SPEECH_Conversation.actors[0] = g_a.index;
  int slot = ORV_SPEECH_Speak(A(), "[bark]", 1, 5, 0);
  EXPECT_EQ(ORV_SPEECH_Conversation.current_speaker, slot);
  SPEECH_CAMERA_AIM aim;
  ASSERT_TRUE(ORV_SPEECH_CameraForSlot(&aim, slot));
  EXPECT_FLOAT_EQ(aim.target.y, -220.0f);
  EXPECT_NEAR(aim.from.x, 200.0f, 1e-3);
  EXPECT_NEAR(aim.from.z, 200.0f, 1e-3);
  EXPECT_FALSE(ORV_SPEECH_CameraForSlot(&aim, -1));
  EXPECT_FALSE(ORV_SPEECH_CameraForSlot(&aim, slot + 1));
  ORV_SPEECH_ResetConversation();
  EXPECT_EQ(ORV_SPEECH_Conversation.current_speaker, -1);
}
