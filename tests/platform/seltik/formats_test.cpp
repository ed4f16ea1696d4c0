/*
 * Checks the readers and writers of the three binary formats: RIFF WAVE sound, ambiance
 * descriptions and reverb environments. Most tests write a description to bytes, damage or cut
 * those bytes at known offsets, and read them back. The offsets patched here are therefore tied to
 * the layout the writers produce. Readers must refuse truncated headers and unknown versions, but
 * clamp values that are merely out of range.
 */
#include <gtest/gtest.h>

#include "platform/base/le.h"
#include "platform/seltik/formats.h"

using namespace platform::seltik;

namespace {

WaveData Wave(u16 channels, u16 bits, u32 frames) {
  WaveData w;
  w.frequency = 11025;
  w.channels = channels;
  w.bits = bits;
  // One frame holds one sample for each channel, so 3 frames of 16-bit stereo take 3 x 2 x 2 = 12
  // bytes.
  w.pcm.resize(static_cast<size_t>(frames) * channels * (bits / 8));
  // Since 7 is odd, 256 bytes pass before the pattern repeats, so shifted or swapped bytes show up
  // in the comparison.
  for (size_t i = 0; i < w.pcm.size(); ++i) w.pcm[i] = static_cast<u8>(i * 7);
  return w;
}

}  // namespace

TEST(Wave, RoundTripsEveryLayout) {
  for (u16 channels : {1, 2})
    for (u16 bits : {8, 16})
      for (u32 frames : {1u, 3u, 100u}) {
        // Mono 8-bit sound of 1 or 3 frames has an odd size, for which RIFF calls for a pad byte
        // that must not come back as sound.
        WaveData in = Wave(channels, bits, frames), out;
        std::vector<u8> bytes;
        WriteWave(in, &bytes);
        ASSERT_TRUE(ReadWave(bytes.data(), bytes.size(), &out)) << channels << " " << bits << " " << frames;
        EXPECT_EQ(out.frequency, in.frequency);
        EXPECT_EQ(out.channels, channels);
        EXPECT_EQ(out.bits, bits);
        EXPECT_EQ(out.pcm, in.pcm);
        EXPECT_EQ(out.Frames(), frames);
      }
}

TEST(Wave, SkipsUnknownChunksAndPadding) {
  WaveData in = Wave(1, 8, 5), out;
  std::vector<u8> plain;
  WriteWave(in, &plain);
  // Insert an odd-sized "LIST" chunk (with its pad byte) between "fmt " and "data".
  std::vector<u8> bytes(plain.begin(), plain.begin() + 36);
  // The size field says 3 while 4 bytes follow. A reader that steps by the bare size would look
  // for the next chunk one byte early and miss "data".
  const u8 list[] = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
  bytes.insert(bytes.end(), list, list + sizeof list);
  bytes.insert(bytes.end(), plain.begin() + 36, plain.end());
  ASSERT_TRUE(ReadWave(bytes.data(), bytes.size(), &out));
  EXPECT_EQ(out.pcm, in.pcm);
}

TEST(Wave, DataLongerThanTheFileIsCutToWholeFrames) {
  WaveData in = Wave(2, 16, 10), out;
  std::vector<u8> bytes;
  WriteWave(in, &bytes);
  // Ten frames of 4 bytes are 40; 37 remain, which is 9 frames and one spare byte.
  bytes.resize(bytes.size() - 3);  // 9 whole frames and a part of the tenth
  ASSERT_TRUE(ReadWave(bytes.data(), bytes.size(), &out));
  EXPECT_EQ(out.Frames(), 9u);
}

TEST(Wave, RefusesWhatItCannotPlay) {
  std::vector<u8> good;
  WriteWave(Wave(1, 16, 4), &good);
  // Each case patches the 44-byte header that precedes the samples: the format tag is at 20,
  // channels at 22, rate at 24, bits at 34 and the data size at 40. Numbers are little-endian, so
  // the "too fast" bytes mean 0x100000, or 1048576 Hz.
  struct Case {
    const char* what;
    size_t offset;
    std::vector<u8> value;
  } cases[] = {
      {"not RIFF", 0, {'R', 'I', 'F', 'X'}},
      {"not WAVE", 8, {'W', 'A', 'V', 'X'}},
      {"compressed", 20, {2, 0}},
      {"three channels", 22, {3, 0}},
      {"24 bits", 34, {24, 0}},
      {"too slow", 24, {100, 0, 0, 0}},
      {"too fast", 24, {0, 0, 0x10, 0}},
      {"no data chunk", 36, {'d', 'a', 't', 'X'}},
      {"empty data", 40, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, so a refusal comes from that one patch alone.
    std::vector<u8> bytes = good;
    std::copy(c.value.begin(), c.value.end(), bytes.begin() + static_cast<long>(c.offset));
    WaveData out;
    EXPECT_FALSE(ReadWave(bytes.data(), bytes.size(), &out)) << c.what;
  }
  // The header takes 44 bytes and a mono 16-bit frame 2, so 46 is the first length that could hold
  // sound.
  for (size_t n = 0; n < 46; ++n) {  // every cut before the first whole frame
    WaveData out;
    EXPECT_FALSE(ReadWave(good.data(), n, &out)) << n;
  }
}

TEST(Ambiance, RoundTripsAndRefusesEveryTruncation) {
  AmbianceDesc in;
  in.tracks.push_back({"wind", "amb_wind.wav", 0.5f, 1.0f, 0});
  in.tracks.push_back({"birds", "amb\\birds.wav", 1.0f, 1.25f, kAmbianceTrackMuted});
  std::vector<u8> bytes;
  ASSERT_TRUE(WriteAmbiance(in, &bytes));
  AmbianceDesc out;
  ASSERT_TRUE(ReadAmbiance(bytes.data(), bytes.size(), &out));
  ASSERT_EQ(out.tracks.size(), 2u);
  EXPECT_EQ(out.tracks[1].name, "birds");
  EXPECT_EQ(out.tracks[1].sample, "amb\\birds.wav");
  EXPECT_FLOAT_EQ(out.tracks[1].pitch, 1.25f);
  EXPECT_EQ(out.tracks[1].flags, kAmbianceTrackMuted);
  EXPECT_FLOAT_EQ(out.tracks[0].volume, 0.5f);
  for (size_t n = 0; n < bytes.size(); ++n) EXPECT_FALSE(ReadAmbiance(bytes.data(), n, &out)) << n;
}

TEST(Ambiance, LimitsAndVersion) {
  AmbianceDesc many;
  many.tracks.resize(kAmbianceMaxTracks + 1);
  std::vector<u8> bytes;
  EXPECT_FALSE(WriteAmbiance(many, &bytes));
  AmbianceDesc long_name;
  long_name.tracks.push_back({std::string(64, 'x'), "a.wav"});
  EXPECT_FALSE(WriteAmbiance(long_name, &bytes));

  AmbianceDesc one;
  // The writer accepts both values as they are, so it is the reader that keeps volume and pitch in
  // range.
  one.tracks.push_back({"t", "a.wav", 7.0f, -1.0f, 0});  // clamped on reading
  ASSERT_TRUE(WriteAmbiance(one, &bytes));
  AmbianceDesc out;
  ASSERT_TRUE(ReadAmbiance(bytes.data(), bytes.size(), &out));
  EXPECT_FLOAT_EQ(out.tracks[0].volume, 1.0f);
  EXPECT_FLOAT_EQ(out.tracks[0].pitch, 0.01f);
  bytes[4] = 2;  // a version this reader does not know
  EXPECT_FALSE(ReadAmbiance(bytes.data(), bytes.size(), &out));
  // The known version goes back in, so that the next refusal can come only from the track count at
  // offset 6.
  bytes[4] = 1;
  le::put16(bytes.data() + 6, kAmbianceMaxTracks + 1);
  EXPECT_FALSE(ReadAmbiance(bytes.data(), bytes.size(), &out));
}

TEST(Environment, RoundTripsClampsAndRefusesTruncation) {
  EnvironmentDesc in;
  in.decay_time = 3.5f;
  in.room_rolloff = 1.3f;
  in.decay_hf_limit = 0;
  std::vector<u8> bytes;
  WriteEnvironment(in, &bytes);
  // The size is fixed, and the offsets patched below rely on this layout.
  EXPECT_EQ(bytes.size(), 60u);
  EnvironmentDesc out;
  ASSERT_TRUE(ReadEnvironment(bytes.data(), bytes.size(), &out));
  EXPECT_FLOAT_EQ(out.decay_time, 3.5f);
  EXPECT_FLOAT_EQ(out.room_rolloff, 1.3f);
  EXPECT_EQ(out.decay_hf_limit, 0u);
  for (size_t n = 0; n < bytes.size(); ++n) EXPECT_FALSE(ReadEnvironment(bytes.data(), n, &out)) << n;

  le::putf(bytes.data() + 24, 1000.0f);  // decay time
  // NaN fails every ordered comparison, so a plain clamp may let it through; it has to end up as
  // the lower bound here.
  le::putf(bytes.data() + 8, std::numeric_limits<float>::quiet_NaN());  // density
  ASSERT_TRUE(ReadEnvironment(bytes.data(), bytes.size(), &out));
  EXPECT_FLOAT_EQ(out.decay_time, 20.0f);
  EXPECT_FLOAT_EQ(out.density, 0.0f);
  bytes[0] = 'X';
  EXPECT_FALSE(ReadEnvironment(bytes.data(), bytes.size(), &out));
}
