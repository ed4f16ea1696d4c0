// The commands that sound, heard through the loopback output: PLAY's options (two loops
// sound together, -i replaces the object's sample, -s stops it), AMBIANCE's volume, tracks
// muted and unmuted and KILL; HEROSAY's plain and localised lines.
#include <gtest/gtest.h>

#include <string>

#include "app/localisation/localisation.h"
#include "app/sound/speech.h"
#include "tests/app/sound/sound_fixture.h"
#include "tests/game/objects/scripts/script_fixture.h"

namespace {

using namespace soundtest;

// The scripts' fixture, run inside the sound fixture.
class Scripts : public ScriptTest {
 public:
  // gtest leaves TestBody pure virtual, so an empty one is needed before this fixture can be
  // created as a plain member.
  void TestBody() override {}
  // SetUp and TearDown are protected in a fixture; these two let the sound fixture call them at
  // the moment it chooses.
  void Begin() { SetUp(); }
  void End() { TearDown(); }
  using ScriptTest::ChatScript;
  using ScriptTest::Chat;
  using ScriptTest::SetText;
  using ScriptTest::WithScript;
};

class SoundCommands : public SoundTest {
 protected:
  // The files are put in place before Startup, and the language is set before the localisation
  // loads its text.
  void SetUp() override {
    SoundTest::SetUp();
    auto& sfx = g_world.packs["sfx.pak"];
    sfx["sfx\\hum.wav"] = Tone(3000, 0.2f);
    SELTIK::AmbianceDesc d;
    d.tracks.push_back({"hum", "hum.wav", 1.0f, 1.0f, 0});
    SELTIK::WriteAmbiance(d, &sfx["sfx\\ambiance\\cave.amb"]);
    const std::string text = "[hero_line]\r\nstring=At last\r\n";
    std::vector<u8> loc{0xFF, 0xFE};
    // The text file is UTF-16, low byte first, after the mark FF FE. A zero after each character
    // is enough because the text is plain ASCII.
    for (char c : text) loc.insert(loc.end(), {static_cast<u8>(c), 0});
    g_world.loose["localisation\\utext_english.ini"] = loc;
    ASSERT_EQ(Startup(), 0);
    g_language = "english";
    ORV_LOCALISATION_Load("staging");
    scripts_.Begin();
    ORV_SPEECH_ClearLines();
  }
  // The scripts end before the sound fixture they run inside.
  void TearDown() override {
    ORV_SPEECH_ClearLines();
    ORV_LOCALISATION_Release();
    scripts_.End();
    SoundTest::TearDown();
  }
  // Runs the lines as the object's ON CHAT.
  void Run(IO_RECORD* io, const std::string& body) {
    // Replacing the text on the same object keeps its `sound_handle` from one Run to the next,
    // which the `-i` and `-s` checks depend on.
    Scripts::SetText(&io->class_script, "ON CHAT {\n" + body + "\n ACCEPT\n}\n");
    ASSERT_EQ(Scripts::Chat(io), 1);
  }
  IO_RECORD* Object() { return Scripts::WithScript(""); }
  Scripts scripts_;
};

TEST_F(SoundCommands, TwoLoopsSoundTogetherAndIReplacesTheObjectsSample) {
  IO_RECORD* io = Object();
  Run(io, "PLAY -l hum");
  // The level of a single loop is the yardstick for the ratios below.
  const double one = Heard(200, 50);
  ASSERT_GT(one, 0.02);
  // Loops don't end by themselves, so the mixer is stopped before the next measurement; otherwise
  // this one would be counted in it.
  ORV_SOUND_StopMixer(ORV_SOUND_MixerGame);
  Run(io, "PLAY -l hum\n PLAY -l hum");
  EXPECT_NEAR(Heard(200, 50) / one, 2.0, 0.1) << "two looping samples";
  // The tone was made with length 3000, so listening this long passes its end.
  Heard(3000);
  EXPECT_NEAR(Heard(200, 50) / one, 2.0, 0.1) << "still sounding past the sample's length";
  ORV_SOUND_StopMixer(ORV_SOUND_MixerGame);

  Run(io, "PLAY -i hum");
  const s32 first = io->sound_handle;
  ASSERT_NE(first, -1);
  Heard(100);
  Run(io, "PLAY -i hum");
  EXPECT_NE(io->sound_handle, first);
  EXPECT_FALSE(ORV_SOUND_IsSamplePlaying(first)) << "the first was stopped";
  EXPECT_TRUE(ORV_SOUND_IsSamplePlaying(io->sound_handle));
  EXPECT_NEAR(Heard(200, 50) / one, 1.0, 0.1);
  const s32 second = io->sound_handle;
  Run(io, "PLAY -s");
  EXPECT_EQ(io->sound_handle, -1);
  EXPECT_FALSE(ORV_SOUND_IsSamplePlaying(second));
  EXPECT_LT(Heard(200, 50), 1e-4);

  // This path leads back to the sample that exists, so the -1 comes from the climb out of the
  // folder and not from a missing file.
  Run(io, "PLAY -i ..\\sfx\\hum");
  EXPECT_EQ(io->sound_handle, -1) << "a sample name stays below the sound folder";
}

TEST_F(SoundCommands, AmbianceVolumeTracksAndKill) {
  IO_RECORD* io = Object();
  Run(io, "AMBIANCE cave");
  const double full = Heard(200, 50);
  ASSERT_GT(full, 0.02);
  // Muting leaves the ambiance running, so unmuting brings back the full level without a new
  // AMBIANCE.
  Run(io, "AMBIANCE -m cave hum");
  EXPECT_LT(Heard(200, 50), 1e-3) << "the ambiance's track is muted";
  Run(io, "AMBIANCE -u cave hum");
  EXPECT_NEAR(Heard(200, 50) / full, 1.0, 0.1);
  Run(io, "AMBIANCE KILL");
  EXPECT_LT(Heard(200, 50), 1e-4);
  // Volume 50 is half the level measured at the start; KILL has already silenced the first
  // ambiance.
  Run(io, "AMBIANCE -v 50 cave");
  EXPECT_NEAR(Heard(200, 50) / full, 0.5, 0.05);
}

TEST_F(SoundCommands, HeroSayShowsALocalisedLineForABracketedKey) {
  IO_RECORD* io = Object();
  Run(io, "HEROSAY [hero_line]\n HEROSAY plain_words\n HEROSAY [no_such_key]");
  EXPECT_EQ(ORV_SPEECH_Lines[0].text, u"At last");
  EXPECT_EQ(ORV_SPEECH_Lines[0].speaker, " ");
  EXPECT_EQ(ORV_SPEECH_Lines[1].text, u"plain_words");
  EXPECT_EQ(ORV_SPEECH_Lines[2].text, u"Not Found");
  // Lines are cleared first, so an empty first line means that `-d` added nothing.
  ORV_SPEECH_ClearLines();
  Run(io, "HEROSAY -d [hero_line]\n SET #after 1");
  EXPECT_TRUE(ORV_SPEECH_Lines[0].text.empty()) << "-d shows nothing in the game";
}

}  // namespace
