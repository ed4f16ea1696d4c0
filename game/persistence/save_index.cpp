// The level index's plain member, written and read field by field.
#include <cstring>

#include "game/persistence/save_members.h"
#include "platform/base/le.h"

namespace {

// A text into its field: cut so that it ends inside it, the rest zero.
void PutText(u8* field, size_t size, const char* text) {
  // Writes no padding itself: the rest of the field is zero because IndexBytes starts from a
  // zeroed buffer.
  const size_t n = strnlen(text, size - 1);
  std::memcpy(field, text, n);
}
// A text out of its field, ending inside it whatever the field holds.
void GetText(char* out, const u8* field, size_t size) {
  std::memcpy(out, field, size - 1);
  out[size - 1] = 0;
}

// Flags at 0, fog colour at 4, 8 and 12, clip depth at 16, and from 20 the further bytes exactly
// as they lie in memory.
void PutAtmosphere(u8* p, const ATMOSPHERE_STATE& a) {
  le::put32(p, a.flags);
  for (int i = 0; i < 3; ++i) le::putf(p + 4 + 4 * i, a.fog_colour[i]);
  le::putf(p + 16, a.clip_depth);
  std::memcpy(p + 20, a.further, sizeof a.further);
}
ATMOSPHERE_STATE GetAtmosphere(const u8* p) {
  ATMOSPHERE_STATE a;
  a.flags = le::get32(p);
  for (int i = 0; i < 3; ++i) a.fog_colour[i] = le::getf(p + 4 + 4 * i);
  a.clip_depth = le::getf(p + 16);
  std::memcpy(a.further, p + 20, sizeof a.further);
  return a;
}
// The header places three atmospheres 156 bytes apart, at 24, 180 and 336; a larger one would run
// into the next.
static_assert(20 + sizeof(ATMOSPHERE_STATE::further) == SAVE_ATMOSPHERE_SIZE, "the atmosphere's stored size");

// count records of size bytes fit in the bytes left.
bool Fits(s32 count, size_t size, size_t left) { return count >= 0 && static_cast<u64>(count) <= left / size; }

}  // namespace

// The counts come from the vectors, not from the header passed in, so they match the records that
// follow. ParseIndex relies on the same order: objects, zones, ambiances, lights, although the
// header puts the light count before the ambiance size.
std::vector<u8> ORV_CHANGELEVEL_IndexBytes(const SAVE_INDEX& index) {
  const size_t size = SAVE_INDEX_HEADER_SIZE + SAVE_INDEX_IO_SIZE * index.objects.size() +
                      SAVE_ZONE_SIZE * index.zones.size() + index.ambiances.size() + SAVE_LIGHT_SIZE * index.lights.size();
  std::vector<u8> out(size, 0);
  u8* p = out.data();
  const SAVE_INDEX_HEADER& h = index.header;
  le::putf(p, h.version);
  le::put32(p + 4, static_cast<u32>(h.time));
  le::put32(p + 8, static_cast<u32>(index.objects.size()));
  le::put32(p + 12, static_cast<u32>(index.zones.size()));
  le::put32(p + 16, static_cast<u32>(index.lights.size()));
  le::put32(p + 20, static_cast<u32>(index.ambiances.size()));
  PutAtmosphere(p + 24, h.stacked);
  PutAtmosphere(p + 180, h.current);
  PutAtmosphere(p + 336, h.desired);
  p += SAVE_INDEX_HEADER_SIZE;
  for (const SAVE_INDEX_IO& e : index.objects) {
    PutText(p, SAVE_PATH_SIZE, e.model_path);
    le::put32(p + 256, static_cast<u32>(e.ident));
    le::put32(p + 260, static_cast<u32>(e.table_index));
    le::put16(p + 264, static_cast<u16>(e.level));
    le::put16(p + 266, static_cast<u16>(e.true_level));
    p += SAVE_INDEX_IO_SIZE;
  }
  for (const SAVE_INDEX_ZONE& z : index.zones) {
    PutText(p, SAVE_NAME_SIZE, z.name);
    PutText(p + 64, SAVE_NAME_SIZE, z.controller);
    p += SAVE_ZONE_SIZE;
  }
  // An empty vector may hand out a null pointer, which memcpy must not be given even for zero
  // bytes.
  if (!index.ambiances.empty()) std::memcpy(p, index.ambiances.data(), index.ambiances.size());
  p += index.ambiances.size();
  // The state takes 2 bytes of each 8-byte record; the other 6 stay zero.
  for (const s16 state : index.lights) {
    le::put16(p, static_cast<u16>(state));
    p += SAVE_LIGHT_SIZE;
  }
  return out;
}

// Fills a local index and moves it into out at the very end, so a refused member leaves out
// untouched. The version is read but not judged here.
bool ORV_CHANGELEVEL_ParseIndex(const u8* bytes, size_t size, SAVE_INDEX* out) {
  if (!bytes || size < SAVE_INDEX_HEADER_SIZE) return false;
  SAVE_INDEX index;
  SAVE_INDEX_HEADER& h = index.header;
  h.version = le::getf(bytes);
  h.time = static_cast<s32>(le::get32(bytes + 4));
  h.io_count = static_cast<s32>(le::get32(bytes + 8));
  h.zone_count = static_cast<s32>(le::get32(bytes + 12));
  h.light_count = static_cast<s32>(le::get32(bytes + 16));
  h.ambiance_size = static_cast<s32>(le::get32(bytes + 20));
  h.stacked = GetAtmosphere(bytes + 24);
  h.current = GetAtmosphere(bytes + 180);
  h.desired = GetAtmosphere(bytes + 336);
  // Every count is checked against what is left before anything is taken or allocated.
  size_t at = SAVE_INDEX_HEADER_SIZE;
  // size - at can't wrap: the header was checked, and at moves only over records that Fits
  // accepted.
  if (!Fits(h.io_count, SAVE_INDEX_IO_SIZE, size - at)) return false;
  index.objects.resize(static_cast<size_t>(h.io_count));
  for (SAVE_INDEX_IO& e : index.objects) {
    const u8* p = bytes + at;
    GetText(e.model_path, p, SAVE_PATH_SIZE);
    e.ident = static_cast<s32>(le::get32(p + 256));
    e.table_index = static_cast<s32>(le::get32(p + 260));
    e.level = static_cast<s16>(le::get16(p + 264));
    e.true_level = static_cast<s16>(le::get16(p + 266));
    at += SAVE_INDEX_IO_SIZE;
  }
  // Fits divides instead of multiplying, so a huge count can't overflow. With 1151 bytes left,
  // 1151 / 384 = 2, and three zones are refused.
  if (!Fits(h.zone_count, SAVE_ZONE_SIZE, size - at)) return false;
  index.zones.resize(static_cast<size_t>(h.zone_count));
  for (SAVE_INDEX_ZONE& z : index.zones) {
    GetText(z.name, bytes + at, SAVE_NAME_SIZE);
    GetText(z.controller, bytes + at + 64, SAVE_NAME_SIZE);
    at += SAVE_ZONE_SIZE;
  }
  if (!Fits(h.ambiance_size, 1, size - at)) return false;
  index.ambiances.assign(bytes + at, bytes + at + h.ambiance_size);
  // The bound passes over an incomplete last record: of 600 ambiance bytes, the records at 0 and
  // 268 are terminated, at 255 and 523, and the last 64 bytes stay as they came.
  for (size_t r = 0; r + SAVE_AMBIANCE_SIZE <= index.ambiances.size(); r += SAVE_AMBIANCE_SIZE)
    index.ambiances[r + SAVE_PATH_SIZE - 1] = 0;  // each record's name ends inside its field
  at += static_cast<size_t>(h.ambiance_size);
  if (!Fits(h.light_count, SAVE_LIGHT_SIZE, size - at)) return false;
  index.lights.resize(static_cast<size_t>(h.light_count));
  for (s16& state : index.lights) {
    state = static_cast<s16>(le::get16(bytes + at));
    at += SAVE_LIGHT_SIZE;
  }
  *out = std::move(index);
  // Bytes left over after the last light are ignored.
  return true;
}
