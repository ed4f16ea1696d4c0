#include <fstream>
#include <iterator>

#include "app/base/config_values.h"
#include "app/base/frame_times.h"
#include "app/base/game_clock.h"
#include "app/base/screen_metrics.h"
#include "app/draw/draw.h"
#include "app/interactive/interactive_table.h"
#include "app/localisation/localisation.h"
#include "app/sound/speech.h"
#include "app/sound/speech_draw.h"
#include "app/sound/speech_hooks.h"
#include "app/text/text.h"
#include "app/text/timed_texts.h"
#include "platform/clock/clock.h"
#include "platform/random/random.h"
#include "platform/strings/strings.h"
#include "tests/app/sound/sound_fixture.h"
#include "tests/platform/d3d/scene.h"
#include "tests/support/engine_part.h"

using namespace soundtest;

namespace {

// Stand-ins for objects: an engine part (place, turn, kind, model name, speech variant) at an
// index of the object table, with the voice pitch the sound hooks answer for it.
struct FakeObject : IO_ENGINE_PART {
  int index = 1;
  float pitch = 1.0f;
  FakeObject() { Name("guard"); }
  void Name(const std::string& name) { platform::strings::CopyBounded(model_path, sizeof model_path, name.c_str()); }
};
FakeObject g_a, g_b;
IO_RECORD* A() { return orv_test::AsRecord(&g_a); }
IO_RECORD* B() { return orv_test::AsRecord(&g_b); }
FakeObject* Of(IO_RECORD* io) { return static_cast<FakeObject*>(IO_Engine(io)); }

struct SpeechWorld {
  bool cinemascope = false;
  std::vector<std::string> log;  // what happened, in order
};
SpeechWorld g_sp;

// The localisation table the speech reads its subtitles and variant counts from: each line's
// text is its own bracketed name; "[bark]" has three variants.
std::vector<u8> LocalisationTable() {
  const std::string text =
      "[long_one]\r\nstring=[long_one]\r\n[bark]\r\nstring=[bark]\r\nstring=two\r\nstring=three\r\n"
      "[no_voice]\r\nstring=[no_voice]\r\n";
  std::vector<u8> out{0xFF, 0xFE};
  for (char c : text) out.insert(out.end(), {static_cast<u8>(c), 0});
  return out;
}

// The game time the speech reads (the clock held at ms).
void SetTime(float ms) { ORV_TIME_SetTo(ms); }

// The fixture font registered, with a 16-pixel font of it.
struct FixtureFont {
  FixtureFont() {
    std::ifstream f("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    reg = platform::gdi::AddFontMemResource(bytes.data(), bytes.size());
    font = platform::gdi::CreateFontW(16, 0, 0, 0, 400, 0, 0, 0, 1, 0, 0, 4, 2, u"DejaVu Sans");
  }
  ~FixtureFont() {
    platform::gdi::DeleteObject(font);
    platform::gdi::RemoveFontMemResource(reg);
  }
  std::vector<u8> bytes;
  platform::gdi::HANDLE reg = nullptr;
  HFONT font = nullptr;
};

class Speech : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    g_a = FakeObject{};
    g_b = FakeObject{};
    g_b.index = 2;
    g_b.Name(std::string(80, 'n'));
    // The object table holds them at their indices.
    saved_table_ = interactive_table;
    table_[0] = nullptr, table_[g_a.index] = A(), table_[g_b.index] = B();
    interactive_table = {3, table_};
    g_sp = SpeechWorld{};
    auto& speech = g_world.packs["speech.pak"];
    speech["speech\\english\\long_one.wav"] = Tone(3000);
    speech["speech\\english\\bark.wav"] = Tone(600);
    speech["speech\\english\\bark2.wav"] = Tone(700);
    speech["speech\\english\\bark3.wav"] = Tone(800);

    g_world.loose["localisation\\utext_english.ini"] = LocalisationTable();
    SOUND_HOOKS& s = ORV_SOUND_Hooks();
    s.object_voice_pitch = [](IO_RECORD* io) { return Of(io)->pitch; };
    SPEECH_HOOKS& p = ORV_SPEECH_Hooks();
    p = SPEECH_HOOKS{};
    p.resume_script = [](IO_RECORD*, void* script, s32) { g_sp.log.push_back(static_cast<const char*>(script)); };
    p.cinemascope_on = [] { return g_sp.cinemascope; };
    p.cinemascope_opening = [] { return 100.0f; };
    ORV_SPEECH_ClearAll();
    ORV_SPEECH_InitLines();
    ORV_SPEECH_Conversation = SPEECH_CONVERSATION{};
    platform::random::Seed(7);
    platform::clock::SetManualTime(true);
    saved_frame_ms_ = FrameDelta;
    FrameDelta = 20;
    SetTime(1000);
    ASSERT_EQ(Startup(), 0);
    g_language = "english";
    ORV_LOCALISATION_Load("speech");
  }
  void TearDown() override {
    ORV_SPEECH_StopAll();
    ORV_SPEECH_ClearLines();
    ORV_SPEECH_Hooks() = SPEECH_HOOKS{};
    ORV_LOCALISATION_Release();
    FrameDelta = saved_frame_ms_;
    platform::clock::SetManualTime(false);
    interactive_table = saved_table_;
    SoundTest::TearDown();
  }
  float saved_frame_ms_ = 0;
  IO_RECORD* table_[3] = {};
  INTERACTIVE_TABLE saved_table_;
};

// The same on the software device's back buffer with the general font: the subtitles and the
// lines are drawn for real.
class SpeechOnScreen : public Speech {
 protected:
  void SetUp() override {
    Speech::SetUp();
    ASSERT_FALSE(font_.bytes.empty());
    orv_font_general = font_.font;
    screen_.Begin(0xFF000000u);
    screen_.End();
    HOLVA_SetCurrentDevice(screen_.dev, screen_.target, 32);
    KREPA_SetScreenMetrics(640, 480);
  }
  void TearDown() override {
    HOLVA_SetCurrentDevice(nullptr, nullptr, 16);
    orv_font_general = nullptr;
    Speech::TearDown();
  }
  // Pixels brighter than black in [x0, x1) x [y0, y1).
  int Lit(int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += (screen_.Pixel(x, y) & 0xFFFFFF) != 0;
    return n;
  }
  scene::Scene screen_{640, 480, platform::ddraw::PixelKind::XRGB8888, platform::ddraw::PixelKind::Z16};
  FixtureFont font_;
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

  g_a.object_flags |= IO_NPC;
  g_a.pitch = 2.0f;
  int fast = ORV_SPEECH_Speak(B(), "[long_one]", 1, 5, 0);
  EXPECT_EQ(ORV_SPEECH_Slots[fast].duration, 3000);  // B is no character: its pitch is 1
  int missing = ORV_SPEECH_Speak(B(), "[no_such_line]", 1, 5, 0);
  EXPECT_EQ(ORV_SPEECH_Slots[missing].duration, 2000);  // still shows its subtitle
  EXPECT_EQ(ORV_SPEECH_Slots[missing].sample, -1);
  EXPECT_EQ(ORV_SPEECH_Speak(A(), "", 1, 5, 0), -1);

  SetTime(3999);
  ORV_SPEECH_UpdateFrame();
  EXPECT_TRUE(ORV_SPEECH_Slots[slot].in_use);
  EXPECT_FALSE(ORV_SPEECH_Slots[missing].in_use);
  s32 voice = ORV_SPEECH_Slots[slot].sample;
  SetTime(4000);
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
  ORV_SPEECH_Hooks().resume_script = [](IO_RECORD*, void* script, s32) {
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
  int previous = -1;
  for (int i = 0; i < 40; ++i) {
    int slot = ORV_SPEECH_Speak(A(), "[bark]", 1, 5, SPEECH_FLAG_NO_SUBTITLE);
    ASSERT_GE(slot, 0);
    EXPECT_FALSE(ORV_SPEECH_Slots[slot].has_text);
    EXPECT_GE(g_a.speech_variant, 1);
    EXPECT_LE(g_a.speech_variant, 3);
    EXPECT_NE(g_a.speech_variant, previous) << i;
    previous = g_a.speech_variant;
  }
  // A draw of 0 is clamped to 1 before it is compared with the remembered 1, so it is
  // drawn again (3 x 1.0 = 3) instead of playing variant 1 twice: the program's generator
  // seeded so that its next draws are a low one (variant 0) and a high one (variant 3).
  g_a.speech_variant = 1;
  u32 seed = 1;
  for (;; ++seed) {
    platform::random::Seed(seed);
    const s32 first = platform::random::Rand(), second = platform::random::Rand();
    if (first * 3 < 32767 / 2 && second * 3 > 32767 * 5 / 2) break;
  }
  platform::random::Seed(seed);
  int slot = ORV_SPEECH_Speak(A(), "[bark]", 1, 5, SPEECH_FLAG_NO_SUBTITLE);
  EXPECT_EQ(g_a.speech_variant, 3);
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

TEST_F(SpeechOnScreen, SubtitlesScrollOnlyInFullCinemascope) {
  int slot = ORV_SPEECH_Speak(A(), "[no_voice]", 1, 5, 0);
  ORV_SPEECH_UpdateFrame();
  EXPECT_EQ(Lit(0, 0, 640, 480), 0);  // cinemascope off
  EXPECT_FLOAT_EQ(ORV_SPEECH_Slots[slot].scroll_offset, 0);
  g_sp.cinemascope = true;
  ORV_SPEECH_UpdateFrame();
  // 480 high: a band of 100, the window three lines L high centred in it below one line.
  const int L = ORV_SPEECH_TextLineHeight(u"[no_voice]");
  ASSERT_GT(L, 0);
  // No voice: (T + 3L) x frame / 4000 per frame (T the drawn text's height), the same step
  // each frame.
  const float step = ORV_SPEECH_Slots[slot].scroll_offset;
  EXPECT_GE(step, 4.0f * L * 20 / 4000 - 1e-4f);
  ORV_SPEECH_UpdateFrame();
  EXPECT_FLOAT_EQ(ORV_SPEECH_Slots[slot].scroll_offset, 2 * step);
  // The text rises from the window's bottom edge; once it is up by two lines it shows, and
  // only inside the window: three lines high, centred in the band less one line.
  for (int i = 0; i < 1000 && ORV_SPEECH_Slots[slot].scroll_offset < 2 * L; ++i) ORV_SPEECH_UpdateFrame();
  const int top = 480 - 100 + (100 - 3 * L) / 2 + L, bottom = top + 3 * L;
  EXPECT_GT(Lit(0, top, 640, bottom), 20);
  EXPECT_EQ(Lit(0, 0, 640, top), 0);
  EXPECT_EQ(Lit(0, bottom, 640, 480), 0);
}

TEST_F(Speech, LinesLastTheirTimeAndExpireOneByOne) {
  EXPECT_EQ(ORV_SPEECH_ShowLine(nullptr, u"0123456789", -1), 2600);
  EXPECT_EQ(ORV_SPEECH_ShowLine(B(), u"short", 100), 100);
  EXPECT_EQ(ORV_SPEECH_ShowLine(A(), u"", 100), -1);
  EXPECT_EQ(ORV_SPEECH_Lines[0].speaker, " ");
  EXPECT_EQ(ORV_SPEECH_Lines[1].speaker, std::string(63, 'n'));  // cut to its field
  EXPECT_EQ(ORV_SPEECH_Lines[1].colour, 0xFFFFFFFFu);

  // A line that expires takes the timed texts with it.
  TIMED_TEXT_LIST* const saved_texts = orv_timed_texts;
  orv_timed_texts = ORV_TEXT_ListCreate();
  const FixtureFont font;
  auto add_timed_text = [&font] {
    const RECT r{0, 0, 100, 20};
    ASSERT_TRUE(ORV_TEXT_ListInsert(orv_timed_texts, font.font, u"notice", &r, 0xFFFFFF, 0, 100000, 0, 0, 0));
  };
  add_timed_text();
  SetTime(1200);  // the short line has expired, the older one still shows
  ORV_SPEECH_DrawLines();
  EXPECT_TRUE(orv_timed_texts->entries.empty());
  EXPECT_EQ(ORV_SPEECH_Lines[0].text, u"0123456789");
  EXPECT_EQ(ORV_SPEECH_Lines[1].start, 0);
  add_timed_text();
  SetTime(3601);
  ORV_SPEECH_DrawLines();
  EXPECT_EQ(ORV_SPEECH_Lines[0].start, 0);
  EXPECT_TRUE(orv_timed_texts->entries.empty());
  add_timed_text();
  ORV_SPEECH_DrawLines();
  EXPECT_EQ(orv_timed_texts->entries.size(), 1u);  // no line in use: the timed texts stay
  ORV_TEXT_ListDestroy(orv_timed_texts);
  orv_timed_texts = saved_texts;

  for (int i = 0; i < 10; ++i) ORV_SPEECH_ShowLine(nullptr, std::u16string(1, char16_t(u'a' + i)), 100000);
  EXPECT_EQ(ORV_SPEECH_Lines[0].text, u"b");  // the tenth pushed the oldest out
  EXPECT_EQ(ORV_SPEECH_Lines[8].text, u"j");
}

TEST_F(Speech, ConversationCameraLooksAtTheSpeakersEyes) {
  g_a.position = {100, -50, 200};
  g_a.angles.y = 90;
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
