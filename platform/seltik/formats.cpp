// Readers and writers of the library's files: RIFF WAVE, ".amb" and ".sef".
#include "platform/seltik/formats.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/base/le.h"

namespace platform::seltik {
namespace {

// Converts between bytes and the descriptions used for sounds, ambiances and environments. Readers
// check a four-letter tag, then reject a wrong structure but clamp numbers that are merely out of
// range; the wave reader instead refuses unsupported formats. Fields are read in the order the
// matching writer puts them, so the two must change together. Writers do not clamp, so a value out
// of range is corrected only when it is read back.
constexpr u16 kWavePcm = 1;
constexpr u16 kWaveExtensible = 0xFFFE;
constexpr u32 kMinFrequency = 8000;
constexpr u32 kMaxFrequency = 192000;

bool Tag(le::ByteReader& r, const char* tag) {
  if (!r.have(4)) return false;
  bool same = std::memcmp(r.here(), tag, 4) == 0;
  r.skip(4);
  return same;
}

// One length byte comes first, then the text without a NUL. The length is checked against both the
// limit and the bytes left before anything is copied.
bool ReadString(le::ByteReader& r, size_t max_len, std::string* out) {
  u8 n = r.u8_();
  if (!r.ok() || n > max_len || !r.have(n)) return false;
  out->assign(reinterpret_cast<const char*>(r.here()), n);
  r.skip(n);
  return true;
}

// The length must fit one byte, which WriteAmbiance checks beforehand; a longer string would get a
// wrong length and spoil all that follows.
void WriteString(le::ByteWriter& w, const std::string& s) {
  w.u8_(static_cast<u8>(s.size()));
  w.bytes(s.data(), s.size());
}

// NaN and out-of-range values become the nearest bound (NaN the lower one).
float Clamp(float v, float lo, float hi) {
  if (!(v >= lo)) return lo;
  return v > hi ? hi : v;
}

}  // namespace

bool ReadWave(const u8* data, size_t size, WaveData* out) {
  *out = WaveData{};
  le::ByteReader r(data, size);
  if (!Tag(r, "RIFF")) return false;
  r.u32_();  // the RIFF size is not trusted; the chunks are walked within the buffer
  if (!Tag(r, "WAVE")) return false;
  bool have_fmt = false;
  // Each chunk has an 8-byte header of name and size. The walk ends at the first "data" chunk, and
  // running out of chunks before it is a failure.
  while (r.have(8)) {
    u8 id[4];
    r.bytes(id, 4);
    u32 chunk = r.u32_();
    if (std::memcmp(id, "fmt ", 4) == 0) {
      if (chunk < 16 || !r.have(chunk)) return false;
      size_t start = r.pos();
      // From here tag holds the format code, which the extensible form replaces with its own
      // further down.
      u16 tag = r.u16_();
      u16 channels = r.u16_();
      u32 frequency = r.u32_();
      r.u32_();  // bytes per second: derived, not trusted
      r.u16_();  // block align: derived
      u16 bits = r.u16_();
      if (tag == kWaveExtensible) {
        if (chunk < 40) return false;
        r.u16_();  // extension size
        r.u16_();  // valid bits
        r.u32_();  // channel mask
        tag = r.u16_();  // the sub-format's first two bytes carry the format tag
      }
      if (tag != kWavePcm || (channels != 1 && channels != 2) || (bits != 8 && bits != 16) ||
          frequency < kMinFrequency || frequency > kMaxFrequency)
        return false;
      out->channels = channels;
      out->bits = bits;
      out->frequency = frequency;
      have_fmt = true;
      // Jumps to the end of the chunk by its stated size, whatever extra fields it holds.
      r.seek(start + chunk);
    } else if (std::memcmp(id, "data", 4) == 0) {
      // Without the format the size of a frame is unknown, so "data" must come after "fmt ".
      if (!have_fmt) return false;
      size_t block = out->channels * (out->bits / 8);
      // A data chunk cut short by the end of the file is still used, down to whole frames: 1003
      // bytes of 16-bit stereo, at 4 bytes a frame, give 1000.
      size_t n = std::min<size_t>(chunk, r.remaining());
      n -= n % block;
      if (n == 0) return false;
      out->pcm.assign(r.here(), r.here() + n);
      return true;
    } else {
      if (!r.skip(std::min<size_t>(chunk, r.remaining()))) return false;
    }
    // RIFF pads chunks of odd size with one byte that the size does not count. A pad missing at
    // the end of the file is tolerated.
    if (chunk & 1) r.skip(std::min<size_t>(1, r.remaining()));
  }
  return false;
}

void WriteWave(const WaveData& wave, std::vector<u8>* out) {
  le::ByteWriter w;
  u32 block = wave.channels * (wave.bits / 8);
  u32 data_size = static_cast<u32>(wave.pcm.size());
  w.bytes("RIFF", 4);
  // Counts everything after this field: 5 data bytes give 36 + 5 + 1 pad byte = 42, while the data
  // chunk's own size stays 5.
  w.u32_(4 + 8 + 16 + 8 + data_size + (data_size & 1));
  w.bytes("WAVE", 4);
  w.bytes("fmt ", 4);
  w.u32_(16);
  w.u16_(kWavePcm);
  w.u16_(wave.channels);
  w.u32_(wave.frequency);
  w.u32_(wave.frequency * block);
  w.u16_(static_cast<u16>(block));
  w.u16_(wave.bits);
  w.bytes("data", 4);
  w.u32_(data_size);
  w.bytes(wave.pcm.data(), wave.pcm.size());
  if (data_size & 1) w.u8_(0);
  *out = std::move(w.buffer());
}

// A string over its limit or a file that ends early fails the whole read, and tracks read before
// that may remain in the output. Bytes after the last track are ignored.
bool ReadAmbiance(const u8* data, size_t size, AmbianceDesc* out) {
  *out = AmbianceDesc{};
  le::ByteReader r(data, size);
  if (!Tag(r, "SAMB")) return false;
  u16 version = r.u16_();
  u16 count = r.u16_();
  if (!r.ok() || version != kAmbianceVersion || count > kAmbianceMaxTracks) return false;
  for (u16 i = 0; i < count; ++i) {
    AmbianceTrackDesc t;
    if (!ReadString(r, 63, &t.name) || !ReadString(r, 255, &t.sample)) return false;
    t.volume = Clamp(r.f32(), 0.0f, 1.0f);
    // The lower bound keeps pitch above 0, so a NaN or negative value becomes 0.01.
    t.pitch = Clamp(r.f32(), 0.01f, 16.0f);
    t.flags = r.u32_();
    if (!r.ok()) return false;
    out->tracks.push_back(std::move(t));
  }
  return true;
}

// The output is replaced only on success, so a track with too long a name leaves it untouched.
bool WriteAmbiance(const AmbianceDesc& desc, std::vector<u8>* out) {
  if (desc.tracks.size() > kAmbianceMaxTracks) return false;
  le::ByteWriter w;
  w.bytes("SAMB", 4);
  w.u16_(kAmbianceVersion);
  w.u16_(static_cast<u16>(desc.tracks.size()));
  for (const AmbianceTrackDesc& t : desc.tracks) {
    if (t.name.size() > 63 || t.sample.size() > 255) return false;
    WriteString(w, t.name);
    WriteString(w, t.sample);
    w.f32(t.volume);
    w.f32(t.pitch);
    w.u32_(t.flags);
  }
  *out = std::move(w.buffer());
  return true;
}

bool ReadEnvironment(const u8* data, size_t size, EnvironmentDesc* out) {
  *out = EnvironmentDesc{};
  le::ByteReader r(data, size);
  if (!Tag(r, "SSEF")) return false;
  u16 version = r.u16_();
  // This field is written as 0 and not checked here.
  r.u16_();
  if (!r.ok() || version != kEnvironmentVersion) return false;
  // Filled apart from the output, which keeps its defaults if the file turns out too short.
  EnvironmentDesc d;
  d.density = Clamp(r.f32(), 0.0f, 1.0f);
  d.diffusion = Clamp(r.f32(), 0.0f, 1.0f);
  d.gain = Clamp(r.f32(), 0.0f, 1.0f);
  d.gain_hf = Clamp(r.f32(), 0.0f, 1.0f);
  d.decay_time = Clamp(r.f32(), 0.1f, 20.0f);
  d.decay_hf_ratio = Clamp(r.f32(), 0.1f, 2.0f);
  d.reflections_gain = Clamp(r.f32(), 0.0f, 3.16f);
  d.reflections_delay = Clamp(r.f32(), 0.0f, 0.3f);
  d.late_gain = Clamp(r.f32(), 0.0f, 10.0f);
  d.late_delay = Clamp(r.f32(), 0.0f, 0.1f);
  d.air_absorption_gain_hf = Clamp(r.f32(), 0.892f, 1.0f);
  d.room_rolloff = Clamp(r.f32(), 0.0f, 10.0f);
  // Any value but 0 counts as on and is stored as 1.
  d.decay_hf_limit = r.u32_() ? 1 : 0;
  if (!r.ok()) return false;
  *out = d;
  return true;
}

void WriteEnvironment(const EnvironmentDesc& d, std::vector<u8>* out) {
  le::ByteWriter w;
  w.bytes("SSEF", 4);
  w.u16_(kEnvironmentVersion);
  w.u16_(0);
  // The twelve floats follow the order in which ReadEnvironment takes them; swapping two would
  // still read back without an error, but with the wrong meaning.
  for (float v : {d.density, d.diffusion, d.gain, d.gain_hf, d.decay_time, d.decay_hf_ratio,
                  d.reflections_gain, d.reflections_delay, d.late_gain, d.late_delay,
                  d.air_absorption_gain_hf, d.room_rolloff})
    w.f32(v);
  w.u32_(d.decay_hf_limit);
  *out = std::move(w.buffer());
}

}  // namespace platform::seltik
