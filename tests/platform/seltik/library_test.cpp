// The library heard through its loopback device: what plays, where, how loud, for how long.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <map>
#include <string>
#include <thread>

#include "platform/seltik/formats.h"
#include "platform/seltik/loopback.h"
#include "platform/seltik/seltik.h"

using namespace platform::seltik;

namespace {

// Shared by the test sounds, the output format and the conversions from milliseconds in Heard and
// Render. Changing it in one place only would move every time window.
constexpr u32 kRate = 22050;

// A 16-bit tone or burst of noise, as a RIFF WAVE file.
std::vector<u8> Tone(u32 ms, u16 channels = 1, float amplitude = 0.5f, bool noise = false, u16 bits = 16) {
  WaveData w;
  w.frequency = kRate;
  w.channels = channels;
  w.bits = bits;
  // 300 ms gives 22050 x 300 / 1000 = 6615 frames. The product fits u32 up to about 194 seconds.
  u32 frames = kRate * ms / 1000;
  u32 seed = 12345;
  for (u32 i = 0; i < frames; ++i)
    for (u16 c = 0; c < channels; ++c) {
      float v;
      if (noise) {
        // A generator of its own with a fixed start makes the same noise in each run. It steps
        // once per channel, so the two sides of stereo noise differ.
        seed = seed * 1103515245u + 12345u;
        // Takes 15 of the higher bits, 0 to 32767, and maps them to -1 to 1. The low bits of such
        // a generator repeat too soon to serve as noise.
        v = ((seed >> 16) & 0x7FFF) / 16383.5f - 1.0f;
      } else {
        v = std::sin(2.0f * 3.14159265f * 440.0f * i / kRate);
      }
      if (bits == 8) {
        // 8-bit WAVE samples are unsigned with silence at 128; amplitude 0.5 swings between 64 and
        // 192.
        w.pcm.push_back(static_cast<u8>(128 + std::lround(v * amplitude * 127)));
      } else {
        s16 s = static_cast<s16>(std::lround(v * amplitude * 32767));
        // 16-bit samples are stored low byte first.
        w.pcm.push_back(static_cast<u8>(s));
        w.pcm.push_back(static_cast<u8>(static_cast<u16>(s) >> 8));
      }
    }
  std::vector<u8> out;
  WriteWave(w, &out);
  return out;
}

// Files and packs in memory. A pack is a map of member names (as the library asks for them).
struct Store {
  // Keys are compared byte for byte, so a lookup succeeds only if the library builds this very
  // path, with the same case and backslashes.
  std::map<std::string, std::vector<u8>> files;
  std::map<std::string, std::map<std::string, std::vector<u8>>> packs;
  int opened = 0, closed = 0;
};
Store g_store;

// The lambdas capture nothing and reach the store through the user pointer. A path that is not in
// the store gives null or false, which is how the library learns that a file is missing.
sklFileSource MemorySource() {
  sklFileSource src;
  src.user = &g_store;
  src.open_pack = [](const char* path, void* user) -> void* {
    Store* st = static_cast<Store*>(user);
    auto it = st->packs.find(path);
    if (it == st->packs.end()) return nullptr;
    ++st->opened;
    // The pack handle is the address of a map element. Adding other packs does not move it, but
    // clearing the store does, so the library must let go of its packs first.
    return &it->second;
  };
  src.read_pack_file = [](void* pack, const char* name, std::vector<u8>* out, void*) {
    auto* members = static_cast<std::map<std::string, std::vector<u8>>*>(pack);
    auto it = members->find(name);
    if (it == members->end()) return false;
    *out = it->second;
    return true;
  };
  // Only counts: the store owns the pack, so there is nothing to free.
  src.close_pack = [](void*, void* user) { ++static_cast<Store*>(user)->closed; };
  src.read_file = [](const char* path, std::vector<u8>* out, void* user) {
    Store* st = static_cast<Store*>(user);
    auto it = st->files.find(path);
    if (it == st->files.end()) return false;
    *out = it->second;
    return true;
  };
  return src;
}

struct Heard {
  std::vector<s16> pcm;  // interleaved stereo
  u32 Frames() const { return static_cast<u32>(pcm.size() / 2); }
  // Root mean square of one channel (0 left, 1 right, 2 both) over [from, to) ms.
  double Rms(int channel, u32 from_ms = 0, u32 to_ms = UINT32_MAX) const {
    // Both ends are limited to the frames there are: 20 to 280 ms covers frames 441 to 6174. The
    // end is worked out in 64 bits because the default to_ms times the rate would overflow u32.
    u32 a = std::min(Frames(), kRate * from_ms / 1000), b = std::min<u64>(Frames(), u64(kRate) * to_ms / 1000);
    double sum = 0;
    u32 n = 0;
    for (u32 i = a; i < b; ++i)
      for (int c = 0; c < 2; ++c)
        if (channel == 2 || channel == c) {
          sum += double(pcm[i * 2 + c]) * pcm[i * 2 + c];
          ++n;
        }
    // Full scale is 1.0. An empty range gives 0, the same as silence, so a window must lie inside
    // what was rendered.
    return n ? std::sqrt(sum / n) / 32768.0 : 0.0;
  }
};

// Pulls the next stretch of output from the loopback device. Sounds advance by the frames
// rendered, not by the clock, so the tests need no sleeping and successive calls continue one
// another.
Heard Render(u32 ms) {
  Heard h;
  // Whole frames are worked out first and then doubled for stereo, so the buffer cannot end on
  // half a frame.
  h.pcm.resize(size_t(kRate) * ms / 1000 * 2);
  EXPECT_EQ(sklLoopbackRender(h.pcm.data(), h.Frames()), SKL_OK);
  return h;
}

// Without the position flag the sound is not placed, so both sides get it equally. Mixer -1 means
// none.
sklChannel Flat(s32 mixer = -1, float volume = 1.0f) {
  sklChannel ch;
  ch.flags = SKL_CHANNEL_VOLUME;
  ch.mixer = mixer;
  ch.volume = volume;
  return ch;
}

// Sets the volume flag but no volume, so the default of sklChannel applies. Up to min_d the sound
// keeps full volume.
sklChannel At(float x, float y, float z, float min_d = 200, float max_d = 2200) {
  sklChannel ch;
  ch.flags = SKL_CHANNEL_VOLUME | SKL_CHANNEL_POSITION | SKL_CHANNEL_MIN_DISTANCE | SKL_CHANNEL_MAX_DISTANCE;
  ch.position = {x, y, z};
  ch.min_distance = min_d;
  ch.max_distance = max_d;
  return ch;
}

// Takes the channel by value so that the result of Flat or At can be passed directly, although the
// library wants a pointer.
sklError Play(s32 s, sklChannel ch, u32 count) { return sklSamplePlay(s, &ch, count); }
sklError PlayAmb(s32 a, sklChannel ch, u32 count, u32 fade) { return sklAmbiancePlay(a, &ch, count, fade); }

class Seltik : public ::testing::Test {
 protected:
  void SetUp() override {
    // The store is filled anew for each test, so files and packs added by one test do not reach
    // the next.
    g_store = Store{};
    g_store.files["\\game\\sfx\\tone.wav"] = Tone(300);
    g_store.files["\\game\\sfx\\long.wav"] = Tone(2000);
    g_store.files["\\game\\sfx\\stereo.wav"] = Tone(300, 2);
    g_store.files["\\game\\sfx\\click.wav"] = Tone(50, 1, 0.8f, true);
    sklFileSource src = MemorySource();
    sklSetFileSource(&src);
    ASSERT_EQ(Init(), SKL_OK);
  }
  void TearDown() override {
    // The library is cleaned while the file source is still set, because cleaning closes the packs
    // through it.
    sklClean();
    sklSetFileSource(nullptr);
  }
  // Virtual so that a derived fixture can start the library another way; a test may also call it
  // again to start over.
  virtual sklError Init() {
    sklError e = sklInit(nullptr);
    if (e != SKL_OK) return e;
    EXPECT_TRUE(sklIsLoopback());
    sklSetRootPath("\\game\\");
    sklSetSamplePath("sfx\\");
    sklSetAmbiancePath("sfx\\ambiance\\");
    sklSetEnvironmentPath("sfx\\environment\\");
    sklFormat f{kRate, 16, 2};
    EXPECT_EQ(sklSetOutputFormat(&f), SKL_OK);
    sklSetListenerUnitFactor(0.01f);
    sklSetListenerRolloffFactor(1.3f);
    return SKL_OK;
  }
};

// A plain TEST without the fixture, so nothing has started the library. It relies on earlier
// fixtures having cleaned up after themselves.
TEST(SeltikOff, EveryCallFailsBeforeInit) {
  sklChannel ch;
  float v;
  EXPECT_EQ(sklCreateSample("tone.wav"), -1);
  EXPECT_EQ(sklCreateMixer(), -1);
  EXPECT_EQ(sklCreateAmbiance("a.amb"), -1);
  EXPECT_EQ(sklCreateEnvironment("e.sef"), -1);
  EXPECT_NE(sklSamplePlay(1, &ch, 1), SKL_OK);
  EXPECT_NE(sklGetMixerVolume(1, &v), SKL_OK);
  EXPECT_NE(sklUpdate(), SKL_OK);
  EXPECT_NE(sklEnable(SKL_FLAG_REVERB), SKL_OK);
  EXPECT_FALSE(sklIsEnabled(SKL_FLAG_REVERB));
  EXPECT_FALSE(sklIsSamplePlaying(1));
  // The float only lends its 4 bytes, enough for one stereo 16-bit frame; the call is expected to
  // fail.
  EXPECT_NE(sklLoopbackRender(&v, 1), SKL_OK);
  EXPECT_EQ(sklClean(), SKL_OK);  // cleaning twice is harmless
}

TEST_F(Seltik, FlatSamplePlaysForItsLengthAndStops) {
  s32 s = sklCreateSample("tone.wav");
  ASSERT_NE(s, -1);
  u32 ms = 0, frames = 0;
  EXPECT_EQ(sklGetSampleLength(s, &ms, SKL_UNIT_MS), SKL_OK);
  EXPECT_EQ(ms, 300u);
  EXPECT_EQ(sklGetSampleLength(s, &frames, SKL_UNIT_FRAMES), SKL_OK);
  EXPECT_EQ(frames, kRate * 3 / 10);
  char name[255];
  EXPECT_EQ(sklGetSampleName(s, name, sizeof name), SKL_OK);
  EXPECT_STREQ(name, "tone.wav");

  // The limit for silence used throughout: 1e-4 of full scale is about 3 steps of a 16-bit sample.
  EXPECT_LT(Render(100).Rms(2), 1e-4);  // nothing plays yet
  ASSERT_EQ(Play(s, Flat(), 1), SKL_OK);
  EXPECT_TRUE(sklIsSamplePlaying(s));
  Heard h = Render(500);
  // A sine of amplitude 0.5 has an RMS of 0.5 / 1.414 = 0.354. The window keeps 20 ms away from
  // both ends of the 300 ms tone.
  EXPECT_GT(h.Rms(2, 20, 280), 0.2);               // the tone, about 0.35 RMS
  EXPECT_NEAR(h.Rms(0, 20, 280), h.Rms(1, 20, 280), 0.01);  // flat: centred
  EXPECT_LT(h.Rms(2, 320, 500), 1e-4);             // and silence once it is over
  EXPECT_FALSE(sklIsSamplePlaying(s));
}

TEST_F(Seltik, StopSilencesAndPlayCountsRepeat) {
  s32 s = sklCreateSample("long.wav");
  // A count of 0 repeats without end, so the silence further down can come only from the stop.
  ASSERT_EQ(Play(s, Flat(), 0), SKL_OK);
  EXPECT_GT(Render(100).Rms(2, 20), 0.2);
  EXPECT_EQ(sklSampleStop(s), SKL_OK);
  EXPECT_FALSE(sklIsSamplePlaying(s));
  EXPECT_LT(Render(100).Rms(2, 20), 1e-4);

  s32 t = sklCreateSample("tone.wav");
  // Three plays of 300 ms end at 900 ms; the third runs from 600 to 900, and the windows below
  // stay 20 ms inside those edges.
  ASSERT_EQ(Play(t, Flat(), 3), SKL_OK);
  Heard h = Render(1100);
  EXPECT_GT(h.Rms(2, 620, 880), 0.2);  // the third play
  EXPECT_LT(h.Rms(2, 920), 1e-4);
  EXPECT_FALSE(sklIsSamplePlaying(t));

  ASSERT_EQ(Play(t, Flat(), 0), SKL_OK);  // for ever
  // By 1200 ms four plays are over, so sound here means that the repeat goes on.
  EXPECT_GT(Render(1500).Rms(2, 1200), 0.2);
  EXPECT_TRUE(sklIsSamplePlaying(t));
  // Deleted while still playing: the delete has to silence it as well.
  EXPECT_EQ(sklDeleteSample(t), SKL_OK);
  EXPECT_LT(Render(100).Rms(2, 20), 1e-4);
  EXPECT_NE(sklSampleStop(t), SKL_OK);  // a deleted identifier fails from then on
}

TEST_F(Seltik, VolumeAndMixerTreeScaleTheOutput) {
  s32 s = sklCreateSample("long.wav");
  s32 root = sklCreateMixer(), child = sklCreateMixer();
  ASSERT_EQ(sklSetMixerParent(child, root), SKL_OK);
  // Each mixer's volume and pause reach down to its children. A loop would leave a walk up the
  // parents without an end, so a parent that closes one is refused.
  EXPECT_NE(sklSetMixerParent(root, child), SKL_OK);  // a cycle
  EXPECT_NE(sklSetMixerParent(root, root), SKL_OK);
  ASSERT_EQ(Play(s, Flat(child), 0), SKL_OK);
  // The reference for the ratios below. Each measurement skips 50 ms, so the moment of the change
  // is not counted.
  double full = Render(200).Rms(2, 50);
  ASSERT_GT(full, 0.2);

  EXPECT_EQ(sklSetMixerVolume(root, 0.5f), SKL_OK);
  EXPECT_NEAR(Render(200).Rms(2, 50) / full, 0.5, 0.03);
  EXPECT_EQ(sklSetMixerVolume(child, 0.5f), SKL_OK);
  // Volumes multiply along the chain: 0.5 x 0.5 = 0.25, and the sample's own 0.5 then makes 0.125.
  EXPECT_NEAR(Render(200).Rms(2, 50) / full, 0.25, 0.03);
  EXPECT_EQ(sklSetSampleVolume(s, 0.5f), SKL_OK);
  EXPECT_NEAR(Render(200).Rms(2, 50) / full, 0.125, 0.02);
  float v = 0;
  EXPECT_EQ(sklGetMixerVolume(child, &v), SKL_OK);
  EXPECT_FLOAT_EQ(v, 0.5f);

  EXPECT_EQ(sklMixerPause(root), SKL_OK);
  EXPECT_LT(Render(200).Rms(2, 50), 1e-4);
  EXPECT_TRUE(sklIsSamplePlaying(s));  // paused, not stopped
  EXPECT_EQ(sklMixerResume(child), SKL_OK);  // the root still holds it
  EXPECT_LT(Render(200).Rms(2, 50), 1e-4);
  EXPECT_EQ(sklMixerResume(root), SKL_OK);
  // At 0.125 of a tone of 0.354 about 0.044 is left, hence the lower limit.
  EXPECT_GT(Render(200).Rms(2, 50), 0.02);

  s32 other = sklCreateMixer();
  EXPECT_EQ(sklMixerStop(other), SKL_OK);  // not above the sample
  EXPECT_TRUE(sklIsSamplePlaying(s));
  EXPECT_EQ(sklMixerStop(root), SKL_OK);
  EXPECT_FALSE(sklIsSamplePlaying(s));
}

TEST_F(Seltik, PlayingOnAPausedMixerWaitsForItsResume) {
  s32 s = sklCreateSample("tone.wav");
  s32 m = sklCreateMixer();
  sklMixerPause(m);
  ASSERT_EQ(Play(s, Flat(m), 1), SKL_OK);
  // 400 ms is longer than the sample. Had its position moved during the pause, it would be over by
  // now.
  EXPECT_LT(Render(400).Rms(2), 1e-4);
  EXPECT_TRUE(sklIsSamplePlaying(s));
  sklMixerResume(m);
  Heard h = Render(400);
  EXPECT_GT(h.Rms(2, 20, 280), 0.2);  // the whole sample, from its start
  EXPECT_NE(Play(s, Flat(9999), 1), SKL_OK);  // unknown mixer
}

TEST_F(Seltik, PositionPansAndDistanceAttenuates) {
  // Facing +z with +y up, the listener has +x on the right.
  sklVector origin{0, 0, 0}, front{0, 0, 1}, up{0, 1, 0};
  sklSetListenerPosition(&origin);
  sklSetListenerDirection(&front, &up);
  s32 s = sklCreateSample("long.wav");
  struct Case {
    float x, z;
    int louder;  // 0 left, 1 right, -1 balanced
  } cases[] = {{500, 0, 1}, {-500, 0, 0}, {0, 500, -1}};
  for (const Case& c : cases) {
    // Playing a sample again must replace its earlier play. Otherwise the endless sound of the
    // previous case would still be heard and spoil the balance.
    ASSERT_EQ(Play(s, At(c.x, 0, c.z), 0), SKL_OK);
    Heard h = Render(200);
    double l = h.Rms(0, 50), r = h.Rms(1, 50);
    if (c.louder == 1) {
      EXPECT_GT(r, 2 * l) << c.x;
    } else if (c.louder == 0) {
      EXPECT_GT(l, 2 * r) << c.x;
    } else {
      EXPECT_NEAR(l, r, 0.01) << c.z;
    }
  }
  // Turning the listener round swaps the sides.
  sklVector back{0, 0, -1};
  sklSetListenerDirection(&back, &up);
  ASSERT_EQ(Play(s, At(500, 0, 0), 0), SKL_OK);
  Heard turned = Render(200);
  EXPECT_GT(turned.Rms(0, 50), 2 * turned.Rms(1, 50));

  sklSetListenerDirection(&front, &up);
  // 150 lies inside the minimum distance of 200, so this is full volume, the reference for the
  // ratio. The second position is 1000 beyond that distance.
  ASSERT_EQ(Play(s, At(0, 0, 150), 0), SKL_OK);
  double near = Render(200).Rms(2, 50);
  ASSERT_EQ(Play(s, At(0, 0, 1200), 0), SKL_OK);
  double far = Render(200).Rms(2, 50);
  // Inverse distance with roll-off 1.3: 200 / (200 + 1.3 x 1000) = 0.133 of full volume.
  EXPECT_NEAR(far / near, 200.0 / (200 + 1.3 * 1000), 0.02);

  // Relative to the listener, it stays on the right wherever the listener goes.
  sklVector away{-5000, 0, 0};
  sklSetListenerPosition(&away);
  sklChannel rel = At(300, 0, 0);
  rel.flags |= SKL_CHANNEL_RELATIVE;
  ASSERT_EQ(sklSamplePlay(s, &rel, 0), SKL_OK);
  Heard h = Render(200);
  EXPECT_GT(h.Rms(1, 50), 2 * h.Rms(0, 50));
}

TEST_F(Seltik, StereoAndEightBitSamplesPlayFlatAndIn3D) {
  // Added after the library has started: files are looked up when a sample is created.
  g_store.files["\\game\\sfx\\byte.wav"] = Tone(300, 1, 0.5f, false, 8);
  for (const char* name : {"stereo.wav", "byte.wav"}) {
    s32 s = sklCreateSample(name);
    ASSERT_NE(s, -1) << name;
    ASSERT_EQ(Play(s, Flat(), 1), SKL_OK);
    EXPECT_GT(Render(300).Rms(2, 20, 280), 0.2) << name;
    ASSERT_EQ(Play(s, At(500, 0, 0), 1), SKL_OK);
    Heard h = Render(300);
    EXPECT_GT(h.Rms(1, 20, 280), 2 * h.Rms(0, 20, 280)) << name;  // placed, so panned
  }
}

TEST_F(Seltik, NamesAreFoundInPacksInOrderAndNeverOutsideTheRoot) {
  // Each copy has its own length, so the length alone tells which file a name led to.
  g_store.packs["mod.pak"]["sfx\\tone.wav"] = Tone(100);
  g_store.packs["base.pak"]["sfx\\tone.wav"] = Tone(200);
  g_store.packs["base.pak"]["speech\\english\\hello.wav"] = Tone(400);
  EXPECT_NE(sklAddResourcePack("missing.pak"), SKL_OK);
  ASSERT_EQ(sklAddResourcePack("mod.pak"), SKL_OK);
  ASSERT_EQ(sklAddResourcePack("base.pak"), SKL_OK);

  auto length = [](const char* name) {
    // A new sample is made on each call. The same name can thus lead to another file once packs
    // are switched on.
    s32 s = sklCreateSample(name);
    u32 ms = 0;
    sklGetSampleLength(s, &ms, SKL_UNIT_MS);
    return s == -1 ? -1 : static_cast<int>(ms);
  };
  EXPECT_EQ(length("tone.wav"), 300);  // packs are not searched until switched on
  EXPECT_EQ(length("speech\\english\\hello.wav"), -1);
  ASSERT_EQ(sklEnable(SKL_FLAG_RESOURCE_PACKS), SKL_OK);
  EXPECT_EQ(length("tone.wav"), 100);  // the first pack added wins
  EXPECT_EQ(length("speech\\english\\hello.wav"), 400);  // also relative to the root
  EXPECT_EQ(length("\\GAME\\speech\\english\\hello.wav"), 400);  // under the root, any case
  EXPECT_EQ(length("long.wav"), 2000);  // loose files still count
  g_store.files["\\secret.wav"] = Tone(100);
  EXPECT_EQ(length("..\\..\\secret.wav"), -1);
  EXPECT_EQ(length("\\secret.wav"), -1);
  EXPECT_EQ(length("missing.wav"), -1);

  sklClean();
  // Two packs were opened; missing.pak never was, so it must not be counted as closed.
  EXPECT_EQ(g_store.closed, 2);  // the packs are closed by the clean
}

class SeltikAmbiance : public Seltik {
 protected:
  void SetUp() override {
    // Comes first because it empties the store; files added before it would be lost.
    Seltik::SetUp();
    AmbianceDesc d;
    d.tracks.push_back({"hum", "long.wav", 1.0f, 1.0f, 0});
    d.tracks.push_back({"click", "click.wav", 1.0f, 1.0f, kAmbianceTrackMuted});
    // No such file exists. The ambiance must still load, and its other tracks must play.
    d.tracks.push_back({"lost", "missing.wav", 1.0f, 1.0f, 0});
    WriteAmbiance(d, &g_store.files["\\game\\sfx\\ambiance\\cave.amb"]);
    AmbianceDesc solo;
    solo.tracks.push_back({"tone", "tone.wav", 1.0f, 1.0f, 0});
    WriteAmbiance(solo, &g_store.files["\\game\\sfx\\ambiance\\solo.amb"]);
  }
};

TEST_F(SeltikAmbiance, FadesInAndOut) {
  s32 a = sklCreateAmbiance("cave.amb");
  ASSERT_NE(a, -1);
  sklChannel ch = Flat();
  ASSERT_EQ(sklAmbiancePlay(a, &ch, 0, 1000), SKL_OK);
  EXPECT_TRUE(sklIsAmbianceLooped(a));
  Heard in = Render(1400);
  double prev = 0;
  // Each 200 ms window must be louder than the one before, starting from silence.
  for (u32 t = 0; t < 1000; t += 200) {  // rises through the fade
    double r = in.Rms(2, t, t + 200);
    EXPECT_GT(r, prev) << t;
    prev = r;
  }
  double full = in.Rms(2, 1100, 1400);
  EXPECT_LT(in.Rms(2, 0, 100), 0.2 * full);
  // The fade is even over 1000 ms, so this window runs from about 0.4 to 0.6 of full volume and
  // averages near half.
  EXPECT_NEAR(in.Rms(2, 400, 600) / full, 0.5, 0.1);
  EXPECT_GT(full, 0.2);

  ASSERT_EQ(sklAmbianceStop(a, 500), SKL_OK);
  Heard out = Render(800);
  EXPECT_GT(out.Rms(2, 0, 100), out.Rms(2, 300, 450));
  EXPECT_LT(out.Rms(2, 550), 1e-4);  // stopped at the end of its fade
  // 3000 ms is longer than the 2000 ms track, so a loop that was merely muted for a while would be
  // heard again.
  EXPECT_LT(Render(3000).Rms(2), 1e-4);  // and it stays stopped
}

TEST_F(SeltikAmbiance, TracksMuteAndPlayCountsEnd) {
  s32 a = sklCreateAmbiance("cave.amb");
  // Starts at 7 so the check below shows that a failed lookup writes -1 instead of leaving the
  // variable alone.
  s32 hum = -1, click = -1, none = 7;
  // Track names are matched without case: the file says "hum".
  ASSERT_EQ(sklGetAmbianceTrackID(a, "HUM", &hum), SKL_OK);
  ASSERT_EQ(sklGetAmbianceTrackID(a, "click", &click), SKL_OK);
  EXPECT_NE(sklGetAmbianceTrackID(a, "nope", &none), SKL_OK);
  EXPECT_EQ(none, -1);
  EXPECT_NE(hum, click);
  ASSERT_EQ(PlayAmb(a, Flat(), 0, 0), SKL_OK);
  double both = Render(300).Rms(2, 50);
  ASSERT_EQ(sklMuteAmbianceTrack(a, hum, true), SKL_OK);
  EXPECT_LT(Render(300).Rms(2, 50), 1e-4);  // "click" starts muted
  ASSERT_EQ(sklMuteAmbianceTrack(a, click, false), SKL_OK);
  EXPECT_GT(Render(300).Rms(2, 50), 0.1);
  EXPECT_GT(both, 0.2);
  // The ambiance has 3 tracks, so 99 is out of range.
  EXPECT_NE(sklMuteAmbianceTrack(a, 99, true), SKL_OK);

  s32 solo = sklCreateAmbiance("solo.amb");
  ASSERT_EQ(PlayAmb(solo, Flat(), 2, 0), SKL_OK);
  EXPECT_FALSE(sklIsAmbianceLooped(solo));
  // Nothing has been rendered since solo started, so its two plays of 300 ms still begin at 0 in
  // the next render, with the other ambiance out of the way.
  sklAmbianceStop(a, 0);
  Heard h = Render(800);
  EXPECT_GT(h.Rms(2, 320, 580), 0.2);  // the second play
  EXPECT_LT(h.Rms(2, 620), 1e-4);
}

TEST_F(SeltikAmbiance, VolumeUserDataNamesAndOrder) {
  // With no ambiance loaded, both ways of starting a walk give -1, which also marks its end.
  EXPECT_EQ(sklGetAmbiance(nullptr), -1);
  EXPECT_EQ(sklGetNextAmbiance(-1), -1);
  s32 a = sklCreateAmbiance("cave.amb"), b = sklCreateAmbiance("solo.amb");
  ASSERT_NE(a, -1);
  ASSERT_NE(b, -1);
  EXPECT_EQ(sklCreateAmbiance("missing.amb"), -1);
  // A null name gives the first ambiance, in order of creation. Passing -1 to the next call starts
  // at the same place.
  EXPECT_EQ(sklGetAmbiance(nullptr), a);
  EXPECT_EQ(sklGetAmbiance("SOLO.amb"), b);
  EXPECT_EQ(sklGetNextAmbiance(-1), a);
  EXPECT_EQ(sklGetNextAmbiance(a), b);
  EXPECT_EQ(sklGetNextAmbiance(b), -1);

  EXPECT_EQ(sklSetAmbianceUserData(b, 2), SKL_OK);
  std::intptr_t data = 0;
  EXPECT_EQ(sklGetAmbianceUserData(b, &data), SKL_OK);
  EXPECT_EQ(data, 2);
  EXPECT_EQ(sklSetAmbianceVolume(b, 0.25f), SKL_OK);
  float v = 0;
  EXPECT_EQ(sklGetAmbianceVolume(b, &v), SKL_OK);
  EXPECT_FLOAT_EQ(v, 0.25f);
  char name[8];
  EXPECT_EQ(sklGetAmbianceName(a, name, sizeof name), SKL_OK);
  // 8 bytes hold 7 characters and the terminator, while the name has 8 characters.
  EXPECT_STREQ(name, "cave.am");  // cut to the caller's buffer

  s32 m = sklCreateMixer();
  sklChannel ch = Flat(m);
  ch.volume = 0.5f;
  ASSERT_EQ(sklAmbiancePlay(b, &ch, 0, 0), SKL_OK);
  double half = Render(200).Rms(2, 50);
  sklSetMixerVolume(m, 0.5f);
  // Only the ratio counts: the channel's own 0.5 is in both measurements.
  EXPECT_NEAR(Render(200).Rms(2, 50) / half, 0.5, 0.03);
  sklMixerStop(m);
  EXPECT_LT(Render(200).Rms(2, 50), 1e-4);

  EXPECT_EQ(sklDeleteAmbiance(a), SKL_OK);
  EXPECT_EQ(sklGetNextAmbiance(-1), b);
  // A deleted identifier has no place in the order any more, so a walk that continues from it
  // ends.
  EXPECT_EQ(sklGetNextAmbiance(a), -1);
}

// A burst of noise in a room: the reverb's tail is heard after the burst only while on.
TEST_F(Seltik, ReverbAddsATailOnlyWhileOn) {
  EnvironmentDesc hall;
  hall.decay_time = 3.0f;
  hall.gain = 1.0f;
  hall.late_gain = 3.0f;
  WriteEnvironment(hall, &g_store.files["\\game\\sfx\\environment\\hall.sef"]);
  s32 env = sklCreateEnvironment("hall.sef");
  ASSERT_NE(env, -1);
  // Unlike samples, an environment is shared: the same name, in any case, gives the identifier
  // already made.
  EXPECT_EQ(sklCreateEnvironment("HALL.sef"), env);
  EXPECT_EQ(sklGetEnvironment("hall.sef"), env);
  EXPECT_EQ(sklGetEnvironment("none.sef"), -1);
  ASSERT_EQ(sklSetListenerEnvironment(env), SKL_OK);
  EXPECT_EQ(sklSetEnvironmentRolloffFactor(env, 1.3f), SKL_OK);

  s32 s = sklCreateSample("click.wav");
  // The burst lasts 50 ms and listening starts at 150, so the dry sound is over and only reverb
  // can be left.
  auto tail = [&] {
    EXPECT_EQ(Play(s, At(0, 0, 300), 1), SKL_OK);
    return Render(600).Rms(2, 150, 600);
  };
  EXPECT_LT(tail(), 1e-4);
  ASSERT_EQ(sklEnable(SKL_FLAG_REVERB), SKL_OK);
  EXPECT_TRUE(sklIsEnabled(SKL_FLAG_REVERB));
  EXPECT_GT(tail(), 1e-3);
  // Longer than the 3 second decay time, so the last check cannot hear what remains of this tail.
  Render(4000);  // let the tail die
  ASSERT_EQ(sklDisable(SKL_FLAG_REVERB), SKL_OK);
  EXPECT_FALSE(sklIsEnabled(SKL_FLAG_REVERB));
  EXPECT_LT(tail(), 1e-4);
}

class SeltikNoEax : public Seltik {
  // Sets no paths or output format, since the test of this fixture neither loads nor renders
  // sound.
  sklError Init() override { return sklInitForceNoEAX(nullptr); }
};

TEST_F(SeltikNoEax, ReverbCannotBeSwitchedOn) {
  EXPECT_NE(sklEnable(SKL_FLAG_REVERB), SKL_OK);
  EXPECT_FALSE(sklIsEnabled(SKL_FLAG_REVERB));
  // Flags can be combined in one call, and what does not need reverb can still be switched on.
  EXPECT_EQ(sklEnable(SKL_FLAG_3D | SKL_FLAG_STREAMING), SKL_OK);
  EXPECT_TRUE(sklIsEnabled(SKL_FLAG_3D));
}

TEST_F(Seltik, InitAgainStartsCleanAndVoicesAreSharedFairly) {
  s32 s = sklCreateSample("tone.wav");
  ASSERT_NE(s, -1);
  ASSERT_EQ(sklInit(nullptr), SKL_OK);  // cleans first: the old identifier is gone
  EXPECT_NE(Play(s, Flat(), 1), SKL_OK);
  // Starts once more and sets the paths and output format again after the bare sklInit above.
  Init();

  // More sounds than voices: the oldest ordinary one is cut, priority ones never.
  sklChannel prio = Flat();
  prio.flags |= SKL_CHANNEL_PRIORITY;
  s32 keep = sklCreateSample("long.wav");
  // Count 0 means that no sound here ends by itself, so one that is not playing has lost its voice
  // to another.
  ASSERT_EQ(sklSamplePlay(keep, &prio, 0), SKL_OK);
  std::vector<s32> many;
  for (int i = 0; i < 200; ++i) {
    many.push_back(sklCreateSample("long.wav"));
    // Each play must succeed even when the voices are used up. The library makes room by cutting
    // an older sound and does not refuse the new one.
    ASSERT_EQ(Play(many.back(), Flat(-1, 0.01f), 0), SKL_OK) << i;
  }
  EXPECT_TRUE(sklIsSamplePlaying(keep));
  EXPECT_TRUE(sklIsSamplePlaying(many.back()));
  EXPECT_FALSE(sklIsSamplePlaying(many.front()));
}

TEST_F(Seltik, UpdateRunsBesideTheMainThread) {
  std::atomic<bool> stop{false};
  // Atomic because both threads use them. Errors are counted in the thread and checked by the main
  // one after the join.
  std::atomic<int> updates{0}, update_errors{0};
  std::thread audio([&] {
    while (!stop) {
      if (sklUpdate() != SKL_OK) ++update_errors;
      ++updates;
    }
  });
  s32 m = sklCreateMixer();
  int refused = 0;
  for (int i = 0; i < 200; ++i) {
    s32 s = sklCreateSample(i % 2 ? "tone.wav" : "click.wav");
    // Adds 1 for a failure and 0 otherwise; Play is skipped when the sample could not be made. The
    // count runs from 1 to 3, since 0 would play for ever.
    refused += s < 0 || Play(s, At(float(i), 0, 100), 1 + i % 3) != SKL_OK;
    refused += sklSetMixerVolume(m, (i % 10) / 10.0f) != SKL_OK;
    // Every seventh sample is deleted just after it was started, so identifiers disappear while
    // the other thread may be updating them.
    if (i % 7 == 0) refused += sklDeleteSample(s) != SKL_OK;
    std::vector<s16> pcm(64 * 2);
    // 64 frames are about 3 ms, so earlier sounds are still playing as new ones are added.
    refused += sklLoopbackRender(pcm.data(), 64) != SKL_OK;
  }
  while (updates == 0) std::this_thread::yield();
  // The wait above makes sure that at least one update has run; without it, zero errors could mean
  // zero updates.
  stop = true;
  audio.join();
  EXPECT_EQ(refused, 0);
  EXPECT_EQ(update_errors, 0);
}

}  // namespace
