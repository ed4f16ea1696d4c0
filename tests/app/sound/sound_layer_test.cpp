/*
 * Drives the sound layer from start-up to shutdown over the loopback output. A test sets up
 * g_world and the configuration, calls Startup(), which writes the game folder and starts the
 * layer, and then checks returned identifiers, the library's own queries and the loudness that
 * Heard measures. The loopback clock is taken over by the fixture, so sound time moves on only as
 * Heard renders, and each call uses up the milliseconds it asks for. The order and length of these
 * calls are therefore part of what the fade and playback tests check. Two suites do without the
 * fixture, one for the layer while it is off and one for the update thread alone.
 */
#include <thread>

#include "app/sound/audio_thread.h"
#include "app/base/exit_routine.h"
#include "tests/app/sound/sound_fixture.h"

using namespace soundtest;

// Nothing is started here. Calls that yield an identifier answer -1, while durations, volumes and
// byte counts answer 0, so callers need no check of their own before using the layer.
TEST(SoundOff, EveryOperationAnswersNothing) {
  SOUND_VEC at{1, 2, 3};
  EXPECT_FALSE(ORV_SOUND_IsInitialised());
  EXPECT_EQ(ORV_SOUND_LoadSample("menu_click"), -1);
  EXPECT_EQ(ORV_SOUND_PlayGameSample(1, 1.0f, 1), -1);
  EXPECT_EQ(ORV_SOUND_PlayMenuSample(1, 1.0f, 1), -1);
  EXPECT_EQ(ORV_SOUND_PlayAtPoint(1, &at, 1.0f, 1), -1);
  EXPECT_EQ(ORV_SOUND_PlayObjectSample(1, nullptr), -1);
  EXPECT_EQ(ORV_SOUND_PlayFileNow("x.wav", nullptr, 1.0f, 1), -1);
  EXPECT_EQ(ORV_SOUND_PlayVoiceLine("hello", nullptr), -1);
  EXPECT_EQ(ORV_SOUND_PlayVoiceFile("x.wav"), -1);
  EXPECT_EQ(ORV_SOUND_PlayCollisionPair(1, 2, 1.0f, 1.0f, &at, nullptr), 0);
  EXPECT_EQ(ORV_SOUND_PlayMaterialHit("step", "stone", 1.0f, 1.0f, &at, nullptr), 0);
  EXPECT_EQ(ORV_SOUND_StartAmbiance("a", 0, 1.0f), -1);
  EXPECT_EQ(ORV_SOUND_SwitchAmbiance("a", 0, 1.0f), -1);
  EXPECT_EQ(ORV_SOUND_StartMenuAmbiance("a.amb"), -1);
  EXPECT_FLOAT_EQ(ORV_SOUND_GetMixerVolume(1), 0.0f);
  EXPECT_FLOAT_EQ(ORV_SOUND_SampleLengthMs(1), 0.0f);
  EXPECT_FALSE(ORV_SOUND_IsReverbEnabled());
  std::vector<u8> records;
  // Starts at 7 so that the zero expected below proves the call wrote the count.
  u32 bytes = 7;
  ORV_SOUND_StoreAmbiances(&records, &bytes);
  EXPECT_EQ(bytes, 0u);
  ORV_SOUND_Shutdown();  // off already: harmless
  EXPECT_FALSE(ORV_SOUND_UpdateThreadRunning());
}

// SetUp only describes the archives. Each test calls Startup() itself, so it can still change
// g_world or config_ first; a change made afterwards has no effect until the next start.
class SoundLayer : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    auto& sfx = g_world.packs["sfx.pak"];
    // Three seconds is longer than the windows measured in these tests, so a fall in loudness
    // comes from the layer and not from the end of the tone.
    sfx["sfx\\long.wav"] = Tone(3000);
    sfx["sfx\\WEAPON_on_FLESH_1.wav"] = Tone(1000);
    SELTIK::AmbianceDesc d;
    d.tracks.push_back({"hum", "long.wav", 1.0f, 1.0f, 0});
    // Cave and wind are written from the same description, so they play the same tone and differ
    // only in name.
    SELTIK::WriteAmbiance(d, &sfx["sfx\\ambiance\\cave.amb"]);
    SELTIK::WriteAmbiance(d, &sfx["sfx\\ambiance\\wind.amb"]);
    SELTIK::AmbianceDesc once;
    once.tracks.push_back({"click", "menu_click.wav", 1.0f, 1.0f, 0});
    SELTIK::WriteAmbiance(once, &sfx["sfx\\ambiance\\drip.amb"]);
    SELTIK::EnvironmentDesc env;
    SELTIK::WriteEnvironment(env, &sfx["sfx\\environment\\alley.sef"]);
  }
};

TEST_F(SoundLayer, StartupBuildsTheMixerTreesAndTheThreadAndShutdownUndoesThem) {
  ASSERT_EQ(Startup(), 0);
  EXPECT_TRUE(ORV_SOUND_IsInitialised());
  EXPECT_TRUE(ORV_SOUND_UpdateThreadRunning());
  EXPECT_TRUE(SELTIK::sklIsEnabled(SELTIK::SKL_FLAG_RESOURCE_PACKS));
  EXPECT_NE(SELTIK::sklGetEnvironment("alley.sef"), -1);
  s32 mixers[] = {ORV_SOUND_MixerGame, ORV_SOUND_MixerGameEffects, ORV_SOUND_MixerGameSpeech,
                  ORV_SOUND_MixerGameAmbiance, ORV_SOUND_MixerMenu, ORV_SOUND_MixerMenuEffects,
                  ORV_SOUND_MixerMenuSpeech, ORV_SOUND_MixerMenuAmbiance};
  for (s32 m : mixers) EXPECT_NE(m, -1);

  // Game volume scales the game effects; handing over gives the menu tree the same volume.
  s32 click = ORV_SOUND_LoadSample("long");
  // A play count of 0 loops the sample until it is stopped.
  ASSERT_NE(ORV_SOUND_PlayGameSample(click, 1.0f, 0), -1);
  // The first 50 ms are rendered but left out of the mean. A sine of amplitude 0.5 has a root mean
  // square of 0.5 / 1.414, about 0.35, which leaves room above the 0.2 limit.
  double full = Heard(200, 50);
  EXPECT_GT(full, 0.2);
  ORV_SOUND_SetMixerVolume(ORV_SOUND_MixerGame, 0.5f);
  // Dividing by the earlier reading cancels the tone's own level, so only the mixer's factor of
  // 0.5 remains.
  EXPECT_NEAR(Heard(200, 50) / full, 0.5, 0.05);
  ORV_SOUND_HandOverMixer(ORV_SOUND_MixerGame, ORV_SOUND_MixerMenu);
  EXPECT_LT(Heard(200, 50), 1e-4);  // the game tree is paused
  EXPECT_FLOAT_EQ(ORV_SOUND_GetMixerVolume(ORV_SOUND_MixerMenu), 0.5f);
  ORV_SOUND_ResumeMixer(ORV_SOUND_MixerGame);
  // The tree is resumed first, so the sample is no longer held by the pause when the stop has to
  // end it.
  ORV_SOUND_StopMixer(ORV_SOUND_MixerGame);
  EXPECT_FALSE(ORV_SOUND_IsSamplePlaying(click));

  // Starting again shuts down first: one thread, new identifiers.
  ASSERT_EQ(Startup(), 0);
  EXPECT_TRUE(ORV_SOUND_UpdateThreadRunning());
  ORV_SOUND_Shutdown();
  EXPECT_FALSE(ORV_SOUND_UpdateThreadRunning());
  EXPECT_FALSE(ORV_SOUND_IsInitialised());
  EXPECT_EQ(ORV_SOUND_MixerGame, -1);
  ORV_SOUND_Shutdown();
}

// A missing archive shuts the library down and ends the program with the data file box.
TEST_F(SoundLayer, MissingArchivesShowTheDataFileBox) {
  g_world.packs.erase("speech.pak");
  // An archive without members is enough, because start-up needs the pack to exist and not to hold
  // any given line.
  g_world.packs["speech_default.pak"] = {};
  ASSERT_EQ(Startup(), 0);  // the default speech pack will do
  ORV_SOUND_Shutdown();  // no thread of the library's may run across the child's start
  g_world.packs.erase("sfx.pak");
  // In this style the child process runs the test binary again and repeats this test up to the
  // EXPECT_EXIT statement, so the two starts above must succeed there as well. The pattern's
  // (.|\n)* lets the title and the message stand on different lines of the error output.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(Startup(), testing::ExitedWithCode(1), "Orv Doltrin - Error(.|\n)*Unable to Find Data File");

  // The editing configuration reads loose files and needs no archive.
  KREPA_SetBuildConfiguration(false);
  g_world.loose["sfx\\menu_click.wav"] = Tone(100);
  ASSERT_EQ(Startup(), 0);
  EXPECT_NE(ORV_SOUND_Fixed[SND_MENU_CLICK], -1);
}

// The reverb settings are taken up at start-up, so each change is followed by a new Startup()
// before SetReverb is tried. Asking for reverb does not turn it on when the configuration forbids
// it.
TEST_F(SoundLayer, ReverbFollowsTheConfiguration) {
  ASSERT_EQ(Startup(), 0);  // reverb off in the configuration: no reverb
  ORV_SOUND_SetReverb(true);
  EXPECT_FALSE(ORV_SOUND_ReverbBit());
  EXPECT_FALSE(ORV_SOUND_IsReverbEnabled());

  config_.eax = true;
  ASSERT_EQ(Startup(), 0);
  ORV_SOUND_SetReverb(true);
  EXPECT_TRUE(ORV_SOUND_ReverbBit());
  EXPECT_TRUE(ORV_SOUND_IsReverbEnabled());
  ORV_SOUND_SetReverb(false);
  EXPECT_FALSE(ORV_SOUND_ReverbBit());
  EXPECT_FALSE(ORV_SOUND_IsReverbEnabled());

  // config_.eax is still true here, so this shows that the forcenoeax key wins over it.
  g_world.misc["forcenoeax"] = "1";
  ASSERT_EQ(Startup(), 0);
  ORV_SOUND_SetReverb(true);
  EXPECT_FALSE(ORV_SOUND_IsReverbEnabled());
}

TEST_F(SoundLayer, PointSamplesAreCutOffBeyond2500FastUnits) {
  ASSERT_EQ(Startup(), 0);
  s32 s = ORV_SOUND_LoadSample("menu_click");
  // The camera stands away from the origin so that a distance measured from the origin by mistake
  // would give different answers.
  const SOUND_VEC camera{100, 0, 0};
  PlaceCamera(camera);
  // The farthest point along x that the fast distance still puts at 2500 or less.
  float lo = 2000, hi = 3000;
  // Bisection keeps lo on the accepted side and hi on the refused side. Sixty halvings of a 1000
  // unit span go far below the spacing of floats of this size, so the two end up at the limit
  // itself. The two assertions after the loop confirm the sides before the layer is asked.
  for (int i = 0; i < 60; ++i) {
    float mid = (lo + hi) / 2;
    (FastDistance(camera, SOUND_VEC{100 + mid, 0, 0}) <= 2500.0f ? lo : hi) = mid;
  }
  SOUND_VEC edge{100 + lo, 0, 0}, beyond{100 + hi, 0, 0};
  ASSERT_LE(FastDistance(camera, edge), 2500.0f);
  ASSERT_GT(FastDistance(camera, beyond), 2500.0f);
  // Success returns the identifier of the sample that was passed in.
  EXPECT_EQ(ORV_SOUND_PlayAtPoint(s, &edge, 1.0f, 1), s);
  EXPECT_EQ(ORV_SOUND_PlayAtPoint(s, &beyond, 1.0f, 1), -1);
  EXPECT_EQ(ORV_SOUND_PlayObjectSample(s, &beyond), -1);
  EXPECT_EQ(ORV_SOUND_PlayAtPoint(s, nullptr, 1.0f, 1), s);  // no position: never refused
  EXPECT_EQ(ORV_SOUND_PlayObjectSample(s, nullptr), s);
  // A missing position lifts the distance test only; an invalid sample is still refused.
  EXPECT_EQ(ORV_SOUND_PlayAtPoint(-1, nullptr, 1.0f, 1), -1);
}

TEST_F(SoundLayer, CollisionsPlayTheSameSampleEitherWayForLengthOverPitch) {
  ASSERT_EQ(Startup(), 0);
  SOUND_VEC at{0, 0, 300};
  int weapon = ORV_SOUND_MaterialFromName("WEAPON"), flesh = ORV_SOUND_MaterialFromName("FLESH");
  // The pair has one sample of 1000 ms, so a pitch between 0.9 and 1.1 gives about 909 to 1111 ms.
  // The checks allow one more millisecond each way for rounding.
  s32 ms = ORV_SOUND_PlayCollisionPair(weapon, flesh, 1.0f, 1.0f, &at, nullptr);
  EXPECT_TRUE(ORV_SOUND_IsSamplePlaying(ORV_SOUND_Collisions[weapon][flesh][0]));
  // pitch 0.9 .. 1.1: the duration is the 1000 ms length divided by it.
  EXPECT_GE(ms, 1000 / 1.1 - 1);
  EXPECT_LE(ms, 1000 / 0.9 + 1);
  EXPECT_GT(ORV_SOUND_PlayCollisionPair(flesh, weapon, 1.0f, 1.0f, &at, nullptr), 0);
  // One noise for each of the two collisions that played, whichever material was named first.
  EXPECT_EQ(g_world.noises, 2);
  EXPECT_EQ(ORV_SOUND_PlayCollisionPair(0, flesh, 1.0f, 1.0f, &at, nullptr), 0);
  EXPECT_EQ(ORV_SOUND_PlayCollisionPair(ORV_MATERIAL_WATER, flesh, 1.0f, 1.0f, &at, nullptr), 0);  // no sample
  EXPECT_EQ(g_world.splashes.size(), 1u);  // but the splash
}

// hit.wav and hit1.wav become two variants of one entry. Successive hits must go short, long,
// short, which shows that the turn wraps round after the last variant.
TEST_F(SoundLayer, MaterialHitsTakeTheirVariantsInTurn) {
  auto& sfx = g_world.packs["sfx.pak"];
  sfx["sfx\\hit.wav"] = Tone(400);
  sfx["sfx\\hit1.wav"] = Tone(800);
  std::string weapon = "[sword]\nwood=hit\n";
  // Loading stops at the first missing table, so all three are given, with the same text.
  for (const char* t : {"snd_armor", "snd_step", "snd_weapon"})
    g_world.loose[std::string("localisation\\") + t + ".ini"] = std::vector<u8>(weapon.begin(), weapon.end());
  ASSERT_EQ(Startup(), 0);
  SOUND_VEC at{0, 0, 100};
  std::vector<s32> lengths;
  // The names differ in case from the table's [sword] and wood, so the lookup must ignore case.
  for (int i = 0; i < 3; ++i) lengths.push_back(ORV_SOUND_PlayMaterialHit("SWORD", "Wood", 1.0f, 1.0f, &at, nullptr));
  // pitch 0.975 .. 1.475: 400 ms gives 271..410, 800 ms gives 542..820.
  EXPECT_LT(lengths[0], 420);
  // The pitch is random, but the ranges do not overlap: the short sample lasts at most 410 ms and
  // the long one at least 542 ms. The returned length therefore tells which variant played.
  EXPECT_GT(lengths[1], 530);
  EXPECT_LT(lengths[2], 420);
  // A pair without an entry answers 0, whereas a hit that is found but too far away answers -1
  // below.
  EXPECT_EQ(ORV_SOUND_PlayMaterialHit("sword", "stone", 1.0f, 1.0f, &at, nullptr), 0);
  EXPECT_EQ(ORV_SOUND_PlayMaterialHit("axe", "wood", 1.0f, 1.0f, &at, nullptr), 0);
  EXPECT_EQ(ORV_SOUND_PlayMaterialHit("sword", "WATER", 1.0f, 1.0f, &at, nullptr), 0);
  EXPECT_EQ(g_world.splashes.size(), 1u);
  PlaceCamera({0, 0, 100000});
  EXPECT_EQ(ORV_SOUND_PlayMaterialHit("sword", "wood", 1.0f, 1.0f, &at, nullptr), -1);
  // Four is the three hits that played plus the distant one. The stone, axe and water calls add
  // none.
  EXPECT_EQ(g_world.noises, 4);  // told before the distance test
}

TEST_F(SoundLayer, AmbiancesStartSwitchAndFade) {
  ASSERT_EQ(Startup(), 0);
  EXPECT_EQ(ORV_SOUND_StartAmbiance("cave", 0, 0.0f), -1);  // volume 0 creates nothing
  // The name may be given with or without .amb; both forms find the same ambiance.
  s32 cave = ORV_SOUND_StartAmbiance("cave", 0, 1.0f);
  ASSERT_NE(cave, -1);
  EXPECT_GT(Heard(200, 50), 0.2);
  EXPECT_EQ(ORV_SOUND_StartAmbiance("cave.amb", 0, 0.5f), cave);  // exists: volume only
  float v = 0;
  SELTIK::sklGetAmbianceVolume(cave, &v);
  EXPECT_FLOAT_EQ(v, 0.5f);
  // Volume 0 for an ambiance that exists removes it from the library, not merely silences it.
  EXPECT_EQ(ORV_SOUND_StartAmbiance("cave", 0, 0.0f), -1);  // deletes it
  EXPECT_EQ(SELTIK::sklGetAmbiance("cave.amb"), -1);
  EXPECT_LT(Heard(200, 50), 1e-4);

  s32 wind = ORV_SOUND_SwitchAmbiance("wind", 0, 1.0f);
  ASSERT_NE(wind, -1);
  // The two readings are taken in order: the first covers 0 to 500 ms of the fade, the second 700
  // to 1000 ms.
  double rising = Heard(500), risen = Heard(500, 200);
  EXPECT_LT(rising, risen);  // fading in over 2000 ms
  EXPECT_EQ(ORV_SOUND_SwitchAmbiance("wind", 0, 1.0f), wind);  // already current: unchanged
  // This brings the total to 2500 ms, past the end of the fade, so the next reading is at full
  // volume.
  Heard(1500);
  double full = Heard(200);
  EXPECT_GT(full, 0.2);
  // NONE names no ambiance: it fades out the current one and leaves none current.
  EXPECT_EQ(ORV_SOUND_SwitchAmbiance("NONE", 0, 1.0f), -1);
  EXPECT_EQ(ORV_SOUND_CurrentSwitchAmbiance(), -1);
  // Renders 1000 ms but measures only the last 100, so the reading is taken around the middle of
  // the fade and not averaged over its louder start.
  double at_half = Heard(1000, 900);
  EXPECT_NEAR(at_half / full, 0.5, 0.1);  // halfway through the 2000 ms fade
  // The fade-out is now 2100 ms old and must have reached silence.
  Heard(1100);
  EXPECT_LT(Heard(200), 1e-4);

  s32 menu = ORV_SOUND_StartMenuAmbiance("drip.amb");
  ASSERT_NE(menu, -1);
  EXPECT_TRUE(SELTIK::sklIsAmbianceLooped(menu));
  // The answer is the ambiance's identifier when the track is found and -1 when it is not.
  EXPECT_EQ(ORV_SOUND_MuteAmbianceTrack("drip", "click", true), menu);
  EXPECT_EQ(ORV_SOUND_MuteAmbianceTrack("drip", "nope", true), -1);
  ORV_SOUND_DeleteAllAmbiances();
  // Passing -1 asks for the first ambiance, so -1 in return means that none is left.
  EXPECT_EQ(SELTIK::sklGetNextAmbiance(-1), -1);
}

TEST_F(SoundLayer, StoredAmbiancesRestoreWithVolumesAndLooping) {
  ASSERT_EQ(Startup(), 0);
  ORV_SOUND_StartAmbiance("cave", 0, 0.75f);
  // The play count of 1 makes this ambiance end by itself, against 0 for cave, and the saved
  // record has to keep that difference.
  ORV_SOUND_StartAmbiance("drip", 1, 0.25f);
  ORV_SOUND_SwitchAmbiance("wind", 0, 0.5f);
  ORV_SOUND_StartMenuAmbiance("drip.amb");  // user data 0: not saved
  std::vector<u8> records;
  u32 bytes = 0;
  ORV_SOUND_StoreAmbiances(&records, &bytes);
  ASSERT_EQ(bytes, 3 * ORV_SOUND_SavedAmbianceSize);
  EXPECT_EQ(records.size(), bytes);
  // Each record begins with the ambiance's file name as a terminated string, and the records
  // follow the order in which the ambiances were started.
  EXPECT_STREQ(reinterpret_cast<const char*>(records.data()), "cave.amb");

  ASSERT_EQ(Startup(), 0);  // a restart deletes everything
  EXPECT_EQ(SELTIK::sklGetNextAmbiance(-1), -1);
  ORV_SOUND_RestoreAmbiances(records.data(), bytes);
  struct Want {
    const char* name;
    float volume;
    bool looped;
  } wants[] = {{"cave.amb", 0.75f, true}, {"drip.amb", 0.25f, false}, {"wind.amb", 0.5f, true}};
  for (const Want& w : wants) {
    s32 amb = SELTIK::sklGetAmbiance(w.name);
    ASSERT_NE(amb, -1) << w.name;
    float v = 0;
    SELTIK::sklGetAmbianceVolume(amb, &v);
    EXPECT_FLOAT_EQ(v, w.volume) << w.name;
    EXPECT_EQ(SELTIK::sklIsAmbianceLooped(amb), w.looped) << w.name;
  }
  // Being the current switch ambiance is saved too, so a later switch knows which one to fade out.
  EXPECT_EQ(ORV_SOUND_CurrentSwitchAmbiance(), SELTIK::sklGetAmbiance("wind.amb"));

  // A record without its terminator is cut, never read past.
  std::vector<u8> bad(ORV_SOUND_SavedAmbianceSize, 'x');
  ORV_SOUND_RestoreAmbiances(bad.data(), static_cast<u32>(bad.size()));
  ORV_SOUND_RestoreAmbiances(records.data(), 100);  // a short buffer holds no record
}

// Identifiers do not last across a restart. Saving must come before it and restoring after it; the
// restore then writes new identifiers through the pointers that the visitor hands out. The -1
// entry must stay -1.
TEST_F(SoundLayer, AnimationSamplesSurviveARestart) {
  ASSERT_EQ(Startup(), 0);
  g_world.animation_samples = {ORV_SOUND_LoadSample("menu_click"), -1, ORV_SOUND_LoadSample("long")};
  ORV_SOUND_SaveAnimationSamples();
  ASSERT_EQ(Startup(), 0);
  EXPECT_FALSE(SELTIK::sklIsSamplePlaying(g_world.animation_samples[0]));
  ORV_SOUND_RestoreAnimationSamples();
  char name[64];
  ASSERT_EQ(SELTIK::sklGetSampleName(g_world.animation_samples[0], name, sizeof name), SELTIK::SKL_OK);
  EXPECT_STREQ(name, "menu_click.wav");
  EXPECT_EQ(g_world.animation_samples[1], -1);
  ASSERT_EQ(SELTIK::sklGetSampleName(g_world.animation_samples[2], name, sizeof name), SELTIK::SKL_OK);
  EXPECT_STREQ(name, "long.wav");
}

TEST_F(SoundLayer, VoiceLinesComeFromTheLanguageFolder) {
  ASSERT_EQ(Startup(), 0);
  // The bare name resolves to speech\english\hello.wav in the speech pack, the 500 ms tone from
  // the fixture.
  s32 s = ORV_SOUND_PlayVoiceLine("hello", nullptr);
  ASSERT_NE(s, -1);
  EXPECT_FLOAT_EQ(ORV_SOUND_SampleLengthMs(s), 500.0f);
  EXPECT_GT(Heard(300, 50), 0.05);
  EXPECT_EQ(ORV_SOUND_PlayVoiceLine("missing", nullptr), -1);
  EXPECT_NE(ORV_SOUND_PlayFileNow("long.wav", nullptr, 1.2f, 1), -1);
}

// Each file played loads a sample of its own: once it has sounded it is freed by the next
// play, while a looping one is kept for as long as it loops.
TEST_F(SoundLayer, AFilesSampleIsFreedOnceItHasPlayed) {
  ASSERT_EQ(Startup(), 0);
  const s32 once = ORV_SOUND_PlayFileNow("menu_click.wav", nullptr, 1.0f, 1);
  const s32 loop = ORV_SOUND_PlayFileNow("menu_click.wav", nullptr, 1.0f, 0);
  ASSERT_NE(once, -1);
  ASSERT_NE(loop, -1);
  char name[64];
  EXPECT_EQ(SELTIK::sklGetSampleName(once, name, sizeof name), SELTIK::SKL_OK) << "still sounding";
  // Ending is not enough to free the sample; that happens when the next file is played.
  Heard(400);  // the 200 ms sample has ended
  const s32 next = ORV_SOUND_PlayFileNow("long.wav", nullptr, 1.0f, 1);
  ASSERT_NE(next, -1);
  EXPECT_NE(SELTIK::sklGetSampleName(once, name, sizeof name), SELTIK::SKL_OK) << "the played sample was freed";
  EXPECT_EQ(SELTIK::sklGetSampleName(loop, name, sizeof name), SELTIK::SKL_OK) << "the looping one is kept";
  EXPECT_TRUE(ORV_SOUND_IsSamplePlaying(loop));
  ORV_SOUND_StopSample(loop);
  ORV_SOUND_PlayFileNow("long.wav", nullptr, 1.0f, 1);
  EXPECT_NE(SELTIK::sklGetSampleName(loop, name, sizeof name), SELTIK::SKL_OK) << "stopped, it goes too";
}

TEST(SoundThread, StartsOnceStopsAtOnceAndStopWithoutThreadDoesNothing) {
  ORV_SOUND_StopUpdateThread();  // none: nothing happens
  ORV_SOUND_StartUpdateThread();
  // The second start must not add a thread, since a single stop has to leave none running.
  ORV_SOUND_StartUpdateThread();
  EXPECT_TRUE(ORV_SOUND_UpdateThreadRunning());
  ORV_SOUND_StopUpdateThread();  // wakes the thread instead of waiting out its sleep
  EXPECT_FALSE(ORV_SOUND_UpdateThreadRunning());
  ORV_SOUND_StopUpdateThread();
}

// The update thread must be gone before the library is cleaned. The fixture's TearDown then shuts
// down a second time, which a layer that is already off accepts.
TEST_F(SoundLayer, EveryWayOutStopsTheThreadBeforeTheLibraryIsCleaned) {
  ASSERT_EQ(Startup(), 0);
  ASSERT_TRUE(ORV_SOUND_UpdateThreadRunning());
  KREPA_RunShutdown();  // what returning from main, the quit calls and the exits all run
  EXPECT_FALSE(ORV_SOUND_UpdateThreadRunning());
  EXPECT_FALSE(ORV_SOUND_IsInitialised());
  EXPECT_EQ(SELTIK::sklCreateMixer(), -1);  // the library is cleaned too
}
