/*
 * Builds the sample sound files in memory and checks them at three levels: each format reads back
 * and refers only to members that exist, two builds give equal bytes, and the library can play
 * them. The first tests work on the member list alone, with paths in the game's backslash form.
 * The last one writes the members to a temporary folder, points the library's search paths at it
 * and measures the loudness of a rendered ambiance.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "app/sound/sound_tables.h"
#include "platform/seltik/formats.h"
#include "platform/seltik/loopback.h"
#include "platform/seltik/seltik.h"
#include "tests/support/temp_dir.h"
#include "tools/sample_sounds/sample_sounds.h"

using namespace platform::seltik;

TEST(SampleSounds, EveryFileReadsBackAndNamesWhatExists) {
  std::vector<SAMPLE_MEMBER> members = SAMPLE_BuildSounds();
  // Holds pointers into members, so that vector must stay alive and unchanged while the map is
  // used.
  std::map<std::string, const std::vector<u8>*> by_path;
  size_t total = 0;
  for (const SAMPLE_MEMBER& m : members) {
    // emplace reports false for a path already present, which is how a duplicate member is found.
    EXPECT_TRUE(by_path.emplace(m.path, &m.bytes).second) << "twice: " << m.path;
    total += m.bytes.size();
  }
  // 8u << 20 is 8388608 bytes, so all the sounds together must stay under 8 MiB.
  EXPECT_LT(total, 8u << 20);
  for (int i = 0; i < SND_FIXED_COUNT; ++i)
    EXPECT_TRUE(by_path.count(std::string("sfx\\") + ORV_SOUND_FixedSampleName(i))) << i;
  EXPECT_TRUE(by_path.count("sfx\\STONE_on_STONE_1.wav"));
  for (const auto& [path, bytes] : by_path) {
    if (path.ends_with(".wav")) {
      WaveData w;
      EXPECT_TRUE(ReadWave(bytes->data(), bytes->size(), &w)) << path;
      EXPECT_EQ(w.channels, 1) << path;
    }
  }
  // The menu's ambiance and the fog room's (its zone plays it): their tracks' samples are there.
  for (const char* name : {"sfx\\ambiance\\ambient_menu.amb", "sfx\\ambiance\\ambient_room.amb"}) {
    AmbianceDesc desc;
    // For a missing name, operator[] inserts a null pointer, which the next assertion catches
    // before it is dereferenced.
    const std::vector<u8>* amb = by_path[name];
    ASSERT_NE(amb, nullptr) << name;
    ASSERT_TRUE(ReadAmbiance(amb->data(), amb->size(), &desc)) << name;
    EXPECT_FALSE(desc.tracks.empty()) << name;
    for (const AmbianceTrackDesc& t : desc.tracks) EXPECT_TRUE(by_path.count("sfx\\" + t.sample)) << t.sample;
  }
  EnvironmentDesc alley;
  const std::vector<u8>* sef = by_path["sfx\\environment\\alley.sef"];
  ASSERT_NE(sef, nullptr);
  EXPECT_TRUE(ReadEnvironment(sef->data(), sef->size(), &alley));
}

TEST(SampleSounds, SameBytesEveryTime) {
  std::vector<SAMPLE_MEMBER> a = SAMPLE_BuildSounds(), b = SAMPLE_BuildSounds();
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].bytes, b[i].bytes) << a[i].path;
}

// The footstep table as the sound layer reads it gives every floor two variants.
TEST(SampleSounds, StepTableParses) {
  for (const SAMPLE_MEMBER& m : SAMPLE_BuildSounds()) {
    if (m.path != "localisation\\snd_step.ini") continue;
    int sections = 0, values = 0;
    // Both callbacks get the same context pointer, so the two counters travel in one struct and
    // the lambdas need no captures.
    struct Count {
      int* sections;
      int* values;
    } c{&sections, &values};
    ORV_SOUND_ParseIni(
        reinterpret_cast<const char*>(m.bytes.data()), m.bytes.size(),
        [](const std::string&, void* ctx) { return ++*static_cast<Count*>(ctx)->sections, INI_CONTINUE; },
        [](const std::string&, void* ctx) { return ++*static_cast<Count*>(ctx)->values, INI_CONTINUE; }, &c);
    EXPECT_EQ(sections, 2);
    EXPECT_EQ(values, 10);
    // Leaves at the first match; the failure below is reached only when no member has that path.
    return;
  }
  FAIL() << "no step table";
}

// The generated files written out loose and played through the library's own file reader.
TEST(SampleSounds, PlayFromLooseFilesThroughTheLibrary) {
  orv_test::TempDir dir("orv_sample_sounds");
  ASSERT_FALSE(dir.path().empty());
  for (const SAMPLE_MEMBER& m : SAMPLE_BuildSounds()) {
    std::string rel = m.path;
    // Member paths use backslashes, while the loose files need real subfolders on the host.
    std::replace(rel.begin(), rel.end(), '\\', '/');
    dir.Write(rel, m.bytes);
  }
  ASSERT_EQ(sklInit(nullptr), SKL_OK);
  std::string root = dir.path().string() + "/";
  sklSetRootPath(root.c_str());
  sklSetSamplePath("sfx\\");
  sklSetAmbiancePath("sfx\\ambiance\\");
  sklSetEnvironmentPath("sfx\\environment\\");
  EXPECT_NE(sklCreateEnvironment("alley.sef"), -1);
  s32 amb = sklCreateAmbiance("ambient_menu.amb");
  ASSERT_NE(amb, -1);
  sklChannel ch;
  ch.flags = SKL_CHANNEL_VOLUME;
  ASSERT_EQ(sklAmbiancePlay(amb, &ch, 0, 0), SKL_OK);
  sklFormat f = sklGetOutputFormat();
  // A fifth of a second, with the channels interleaved. At 44100 Hz in stereo that is 8820 frames
  // and 17640 values; the render call takes the count in frames, hence the division by the
  // channels.
  std::vector<s16> pcm(size_t(f.frequency) / 5 * f.channels);
  ASSERT_EQ(sklLoopbackRender(pcm.data(), static_cast<u32>(pcm.size() / f.channels)), SKL_OK);
  double energy = 0;
  for (s16 v : pcm) energy += double(v) * v;
  // The mean square must pass 100000, a root mean square of about 316 on the 16-bit scale, so
  // silence or faint noise fails.
  EXPECT_GT(energy / pcm.size(), 1e5);  // clearly audible
  sklClean();
}
