// Arbitrary bytes as an ambiance file: the reader refuses or reads within the bytes and its
// limits, and what it reads writes and reads back the same.
#include <cstdlib>
#include <cstring>

#include "platform/seltik/formats.h"

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
  namespace sk = platform::seltik;
  sk::AmbianceDesc desc;
  if (!sk::ReadAmbiance(data, size, &desc)) return 0;
  if (desc.tracks.size() > sk::kAmbianceMaxTracks) std::abort();
  for (const sk::AmbianceTrackDesc& t : desc.tracks)
    if (!(t.volume >= 0.0f && t.volume <= 1.0f) || !(t.pitch >= 0.01f && t.pitch <= 16.0f)) std::abort();
  std::vector<u8> bytes;
  if (!sk::WriteAmbiance(desc, &bytes)) std::abort();  // whatever was read is within the limits
  sk::AmbianceDesc back;
  if (!sk::ReadAmbiance(bytes.data(), bytes.size(), &back) || back.tracks.size() != desc.tracks.size()) std::abort();
  for (size_t i = 0; i < desc.tracks.size(); ++i) {
    const sk::AmbianceTrackDesc &a = desc.tracks[i], &b = back.tracks[i];
    if (a.name != b.name || a.sample != b.sample || a.flags != b.flags || std::memcmp(&a.volume, &b.volume, 4) != 0 ||
        std::memcmp(&a.pitch, &b.pitch, 4) != 0)
      std::abort();
  }
  return 0;
}
