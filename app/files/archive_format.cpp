// Scramble key, directory encoding and the name table of the ".pak" format.
#include "app/files/archive_format.h"

#include <cstring>

#include "platform/base/le.h"
#include "platform/strings/strings.h"

const char PAK_SCRAMBLE_KEY[] =
    "JLFWTX8P2ZI8WW5YBVACQIEVMMPQA1Q0G61BSNE8QR1JG4BH5TFLTG1TURYAM24OBTQ99CYGENN9SWZUGAXBNYOZ"
    "C6YECMN9GJFN9INC9OGKRWXF5JWVVR";
static_assert(sizeof(PAK_SCRAMBLE_KEY) == PAK_SCRAMBLE_KEY_LENGTH + 1);

void PAK_Scramble(u8* data, size_t size, size_t key_pos) {
  size_t k = key_pos % PAK_SCRAMBLE_KEY_LENGTH;
  for (size_t i = 0; i < size; ++i) {
    data[i] ^= static_cast<u8>(PAK_SCRAMBLE_KEY[k]);
    if (++k == PAK_SCRAMBLE_KEY_LENGTH) k = 0;
  }
}

static bool Fail(std::string* error, const char* what) {
  if (error) *error = what;
  return false;
}

// A NUL-terminated name of at most PAK_MAX_NAME characters; a failure tells a name over the
// limit from one whose terminator is missing altogether.
static bool ReadName(le::ByteReader& r, std::string& out, const char* kind, std::string* error) {
  const bool terminated = r.remaining() > 0 && std::memchr(r.here(), 0, r.remaining()) != nullptr;
  if (r.cstring(out, PAK_MAX_NAME)) return true;
  std::string what = kind;
  what += terminated ? " longer than 1024 characters" : " without terminator";
  return Fail(error, what.c_str());
}

// Smallest encoded record: an empty name's NUL and four u32 fields.
constexpr size_t kMinRecordBytes = 1 + 16;

bool PAK_ParseDirectory(const u8* data, size_t size, std::vector<PAK_DIR_BLOCK>& out, std::string* error) {
  out.clear();
  le::ByteReader r(data, size);
  while (r.remaining() > 0) {
    PAK_DIR_BLOCK block;
    if (!ReadName(r, block.path, "directory path", error)) return false;
    u32 n = r.u32_();
    if (!r.ok()) return Fail(error, "directory block cut short");
    // Checked before anything is reserved: n records need at least n * 17 bytes.
    if (n > r.remaining() / kMinRecordBytes) return Fail(error, "file count larger than the directory");
    block.files.resize(n);
    for (PAK_FILE_RECORD& f : block.files) {
      if (!ReadName(r, f.name, "file name", error)) return false;
      f.offset = r.u32_();
      f.flags = r.u32_();
      f.uncompressed_size = r.u32_();
      f.stored_size = r.u32_();
      if (!r.ok()) return Fail(error, "file record cut short");
    }
    out.push_back(std::move(block));
  }
  return true;
}

std::vector<u8> PAK_EncodeDirectory(const std::vector<PAK_DIR_BLOCK>& blocks) {
  le::ByteWriter w;
  for (const PAK_DIR_BLOCK& b : blocks) {
    w.cstring(b.path);
    w.u32_(static_cast<u32>(b.files.size()));
    for (const PAK_FILE_RECORD& f : b.files) {
      w.cstring(f.name);
      w.u32_(f.offset);
      w.u32_(f.flags);
      w.u32_(f.uncompressed_size);
      w.u32_(f.stored_size);
    }
  }
  return std::move(w.buffer());
}

void PAK_AppendDirectory(std::vector<u8>& archive, const std::vector<PAK_DIR_BLOCK>& blocks) {
  std::vector<u8> dir = PAK_EncodeDirectory(blocks);
  PAK_Scramble(dir.data(), dir.size());
  if (archive.size() < 4) archive.resize(4, 0);
  le::put32(archive.data(), static_cast<u32>(archive.size()));
  u8 size[4];
  le::put32(size, static_cast<u32>(dir.size()));
  archive.insert(archive.end(), size, size + 4);
  archive.insert(archive.end(), dir.begin(), dir.end());
}

// h = sum of c[k] * (L + 1 + k) over the lower-cased name, characters as signed bytes,
// wrapping 32-bit arithmetic. Kept exactly: table layouts depend on it.
s32 PAK_NameHash(std::string_view lower) {
  u32 h = 0;
  u32 len = static_cast<u32>(lower.size());
  for (u32 k = 0; k < len; ++k) h += static_cast<u32>(static_cast<s32>(static_cast<s8>(lower[k]))) * (len + 1 + k);
  return static_cast<s32>(h);
}

static u32 ProbeStep(s32 h) { return static_cast<u32>((h >> 1) | 1); }

u32 PAK_HashSlotsFor(u32 n) {
  u32 slots = 1;
  while (slots < n && slots < 0x80000000u) slots <<= 1;
  if (n > (slots * 3) / 4) slots <<= 1;
  return slots;
}

void PAK_HashCreate(PAK_HASH_TABLE* t, u32 slot_count) {
  u32 slots = 1;
  while (slots < slot_count && slots < 0x80000000u) slots <<= 1;
  t->slot_count = slots;
  t->mask = slots - 1;
  t->count = 0;
  t->slots.assign(slots, {});
}

static bool Insert(PAK_HASH_TABLE* t, std::string&& lower, void* value) {
  s32 h = PAK_NameHash(lower);
  u32 step = ProbeStep(h);
  u32 i = static_cast<u32>(h) & t->mask;
  for (u32 probe = 0; probe < t->slot_count; ++probe) {
    PAK_HASH_TABLE::Slot& s = t->slots[i];
    if (!s.used) {
      s.name = std::move(lower);
      s.value = value;
      s.used = true;
      ++t->count;
      return true;
    }
    i = (i + step) & t->mask;
  }
  return false;
}

bool PAK_HashAdd(PAK_HASH_TABLE* t, std::string_view name, void* value) {
  if (t->slot_count == 0) PAK_HashCreate(t, 1);
  if (static_cast<double>(t->slot_count) * 0.75 <= static_cast<double>(t->count)) {
    std::vector<PAK_HASH_TABLE::Slot> old = std::move(t->slots);
    t->slot_count *= 2;
    t->mask = t->slot_count - 1;
    t->count = 0;
    t->slots.assign(t->slot_count, {});
    for (PAK_HASH_TABLE::Slot& s : old)
      if (s.used) Insert(t, std::move(s.name), s.value);
  }
  return Insert(t, platform::strings::LowerAscii(name), value);
}

// A free slot ends the search: nothing is ever removed, so a name lies before the first
// free slot of its probe sequence. The answer is the same as probing every slot.
void* PAK_HashFind(const PAK_HASH_TABLE* t, std::string_view name) {
  if (t->slot_count == 0) return nullptr;
  std::string lower = platform::strings::LowerAscii(name);
  s32 h = PAK_NameHash(lower);
  u32 step = ProbeStep(h);
  u32 i = static_cast<u32>(h) & t->mask;
  for (u32 probe = 0; probe < t->slot_count; ++probe) {
    const PAK_HASH_TABLE::Slot& s = t->slots[i];
    if (!s.used) return nullptr;
    if (s.name == lower) return s.value;
    i = (i + step) & t->mask;
  }
  return nullptr;
}

void PAK_HashFree(PAK_HASH_TABLE* t) {
  t->slots.clear();
  t->slots.shrink_to_fit();
  t->slot_count = t->mask = t->count = 0;
}
