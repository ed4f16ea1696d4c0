// The library's file formats, as records with readers and writers (FORMATS.md describes
// the bytes). Readers take bytes, never read outside them, and fail on anything malformed;
// writers are what the sample-data builder uses. Any thread may call these; they touch no
// library state.
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"

namespace platform::seltik {

// Decoded RIFF WAVE: PCM as stored (8-bit unsigned or 16-bit signed, interleaved).
struct WaveData {
  u32 frequency = 0;
  u16 channels = 0;  // 1 or 2
  u16 bits = 0;      // 8 or 16
  std::vector<u8> pcm;
  u32 Frames() const { return channels && bits ? static_cast<u32>(pcm.size() / (channels * (bits / 8))) : 0; }
};
bool ReadWave(const u8* data, size_t size, WaveData* out);
void WriteWave(const WaveData& wave, std::vector<u8>* out);

// ".amb": an ambiance of tracks that play together.
constexpr u32 kAmbianceVersion = 1;
constexpr u32 kAmbianceMaxTracks = 64;
constexpr u32 kAmbianceTrackMuted = 0x1;  // the track starts muted
struct AmbianceTrackDesc {
  std::string name;    // at most 63 bytes
  std::string sample;  // sample name (relative to the sample path), at most 255 bytes
  float volume = 1.0f;
  float pitch = 1.0f;
  u32 flags = 0;
};
struct AmbianceDesc {
  std::vector<AmbianceTrackDesc> tracks;
};
bool ReadAmbiance(const u8* data, size_t size, AmbianceDesc* out);
bool WriteAmbiance(const AmbianceDesc& desc, std::vector<u8>* out);  // false when a limit is passed

// ".sef": an environment's reverb. Values outside their ranges are clamped on reading.
constexpr u32 kEnvironmentVersion = 1;
struct EnvironmentDesc {
  float density = 1.0f;            // 0..1
  float diffusion = 1.0f;          // 0..1
  float gain = 0.32f;              // 0..1
  float gain_hf = 0.89f;           // 0..1
  float decay_time = 1.49f;        // 0.1..20 s
  float decay_hf_ratio = 0.83f;    // 0.1..2
  float reflections_gain = 0.05f;  // 0..3.16
  float reflections_delay = 0.007f;  // 0..0.3 s
  float late_gain = 1.26f;         // 0..10
  float late_delay = 0.011f;       // 0..0.1 s
  float air_absorption_gain_hf = 0.994f;  // 0.892..1
  float room_rolloff = 0.0f;       // 0..10
  u32 decay_hf_limit = 1;          // 0 or 1
};
bool ReadEnvironment(const u8* data, size_t size, EnvironmentDesc* out);
void WriteEnvironment(const EnvironmentDesc& desc, std::vector<u8>* out);

}  // namespace platform::seltik
