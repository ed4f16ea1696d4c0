// Save-block container: the directory reader, the read session and the name lookups.
#include "app/files/save_block.h"
#include "app/files/save_block_internal.h"

#include <cstring>

#include "platform/base/le.h"
#include "platform/base/log.h"
#include "platform/strings/strings.h"

namespace fs = platform::fs;

void SaveBlock_Create(SAVE_BLOCK* sb, const char* file_name) {
  SaveBlock_FreeEntries(sb);
  sb->file_name = (file_name && *file_name) ? file_name : "Save Block";
}

static bool Fail(std::string* error, const char* what) {
  if (error) *error = what;
  return false;
}

// Smallest record: a NUL, size, count, spare word and one chunk pair.
constexpr size_t kMinRecordBytes = 1 + 4 + 4 + 4 + 8;

enum class RecordRead { kOk, kBadRecord, kBadStructure };

// One directory record. kBadRecord: the record was read whole but its chunks are
// impossible (the records after it can still be read); kBadStructure: the directory cannot
// be followed past this point.
static RecordRead ParseRecord(le::ByteReader& r, u32 data_size, SAVE_ENTRY& e, std::string* error) {
  if (!r.cstring(e.name, SAVE_BLOCK_MAX_NAME)) {
    Fail(error, "entry name too long or unterminated");
    return RecordRead::kBadStructure;
  }
  e.size = r.u32_();
  u32 k = r.u32_();
  r.u32_();  // spare word
  if (!r.ok()) {
    Fail(error, "entry record cut short");
    return RecordRead::kBadStructure;
  }
  if (k == 0) k = 1;
  if (k > r.remaining() / 8) {
    Fail(error, "chunk count larger than the directory");
    return RecordRead::kBadStructure;
  }
  e.chunks.resize(k);
  u64 sum = 0;
  bool outside = false;
  for (SAVE_CHUNK& c : e.chunks) {
    c.size = r.u32_();
    c.offset = r.u32_();
    if (static_cast<u64>(c.offset) + c.size > data_size) outside = true;
    sum += c.size;
  }
  if (!r.ok()) {
    Fail(error, "chunk list cut short");
    return RecordRead::kBadStructure;
  }
  e.from_file = true;
  if (outside) return Fail(error, "chunk outside the data area"), RecordRead::kBadRecord;
  if (sum < e.size) return Fail(error, "chunks shorter than their entry"), RecordRead::kBadRecord;
  // Chunks never overlap in a container this program wrote, so an entry's chunks never
  // add up to more than the data area; larger sums are damage (and would let a small file
  // claim gigabytes).
  if (sum > data_size) return Fail(error, "chunks larger than the data area"), RecordRead::kBadRecord;
  return RecordRead::kOk;
}

// Strict: any damage fails. Salvage: every record that reads whole and sound is kept, up
// to the point where the directory can no longer be followed.
static bool ParseDirectory(const u8* dir, size_t size, u32 data_size, u32* version, std::vector<SAVE_ENTRY>& out,
                           std::string* error, bool salvage) {
  out.clear();
  le::ByteReader r(dir, size);
  u32 v = r.u32_();
  u32 n = r.u32_();
  if (!r.ok()) return Fail(error, "directory cut short");
  if (version) *version = v;
  if (n > r.remaining() / kMinRecordBytes) {
    Fail(error, "entry count larger than the directory");
    if (!salvage) return false;
  }
  bool sound = true;
  for (u32 i = 0; i < n && r.remaining() > 0; ++i) {
    SAVE_ENTRY e;
    const RecordRead got = ParseRecord(r, data_size, e, error);
    if (got == RecordRead::kOk) {
      out.push_back(std::move(e));
      continue;
    }
    sound = false;
    if (!salvage || got == RecordRead::kBadStructure) break;
  }
  if (!salvage && out.size() != n) return false;
  return sound || salvage;
}

bool SaveBlock_ParseDirectory(const u8* dir, size_t size, u32 data_size, u32* version,
                              std::vector<SAVE_ENTRY>& out, std::string* error) {
  if (ParseDirectory(dir, size, data_size, version, out, error, false)) return true;
  out.clear();
  return false;
}

bool SaveBlock_SalvageDirectory(const u8* dir, size_t size, u32 data_size, u32* version,
                                std::vector<SAVE_ENTRY>& out) {
  return ParseDirectory(dir, size, data_size, version, out, nullptr, true);
}

// Reads D and the directory of a container source into sb (no table). False when damaged.
bool SaveBlock_LoadDirectory(SAVE_BLOCK* sb, CPakSource& src) {
  u8 word[4];
  if (!src.ReadAt(0, word, 4)) {
    plog::Printf(plog::Level::Error, "save block %s: shorter than its header", sb->file_name.c_str());
    return false;
  }
  u32 d = le::get32(word);
  if (!src.Contains(4, d)) {
    plog::Printf(plog::Level::Error, "save block %s: data size past the end", sb->file_name.c_str());
    return false;
  }
  std::vector<u8> dir(static_cast<size_t>(src.Size() - 4 - d));
  std::string error;
  if (!src.ReadAt(4 + static_cast<u64>(d), dir.data(), dir.size()) ||
      !SaveBlock_ParseDirectory(dir.data(), dir.size(), d, &sb->version, sb->entries, &error)) {
    plog::Printf(plog::Level::Error, "save block %s: %s", sb->file_name.c_str(),
                 error.empty() ? "directory unreadable" : error.c_str());
    sb->entries.clear();
    return false;
  }
  sb->data_size = d;
  return true;
}

void SaveBlock_SalvageContainer(SAVE_BLOCK* sb, CPakSource& src) {
  sb->entries.clear();
  sb->data_size = 0;
  sb->version = SAVE_BLOCK_VERSION;
  u8 word[4];
  if (!src.ReadAt(0, word, 4)) return;
  const u32 d = le::get32(word);
  if (!src.Contains(4, d)) return;  // the directory cannot be found
  std::vector<u8> dir(static_cast<size_t>(src.Size() - 4 - d));
  if (!src.ReadAt(4 + static_cast<u64>(d), dir.data(), dir.size())) return;
  u32 version = SAVE_BLOCK_VERSION;
  SaveBlock_SalvageDirectory(dir.data(), dir.size(), d, &version, sb->entries);
  // An old container's first entry is dropped by the rewrite: keep that rule only when the
  // version word itself is one of ours.
  sb->version = version == SAVE_BLOCK_VERSION_OLD ? version : SAVE_BLOCK_VERSION;
  sb->data_size = d;
}

bool SaveBlock_OpenReadSource(SAVE_BLOCK* sb, std::unique_ptr<CPakSource> source) {
  SaveBlock_Close(sb);
  if (!source || !SaveBlock_LoadDirectory(sb, *source)) return false;
  sb->source = std::move(source);
  PAK_HashCreate(&sb->table, PAK_HashSlotsFor(static_cast<u32>(sb->entries.size())));
  for (SAVE_ENTRY& e : sb->entries) PAK_HashAdd(&sb->table, e.name, &e);
  sb->has_table = true;
  return true;
}

bool SaveBlock_OpenRead(SAVE_BLOCK* sb) {
  std::unique_ptr<CPakFileSource> src = CPakFileSource::Open(sb->file_name);
  if (!src) {
    SaveBlock_Close(sb);
    return false;
  }
  return SaveBlock_OpenReadSource(sb, std::move(src));
}

static const SAVE_ENTRY* Find(const SAVE_BLOCK* sb, std::string_view name) {
  if (sb->has_table) return static_cast<const SAVE_ENTRY*>(PAK_HashFind(&sb->table, name));
  for (const SAVE_ENTRY& e : sb->entries)
    if (platform::strings::EqualsNoCase(e.name, name)) return &e;
  return nullptr;
}

bool SaveBlock_Read(SAVE_BLOCK* sb, std::string_view name, void* dest, size_t capacity) {
  const SAVE_ENTRY* e = Find(sb, name);
  if (!e || capacity < e->size) return false;
  u8* out = static_cast<u8*>(dest);
  size_t left = e->size;
  for (const SAVE_CHUNK& c : e->chunks) {
    if (left == 0) break;
    size_t n = c.size < left ? c.size : left;
    if (sb->writing) {
      if (static_cast<u64>(c.offset) + n > sb->data.size()) return false;
      std::memcpy(out, sb->data.data() + c.offset, n);
    } else if (!sb->source || !sb->source->ReadAt(4 + static_cast<u64>(c.offset), out, n)) {
      return false;
    }
    out += n;
    left -= n;
  }
  return left == 0;
}

s64 SaveBlock_GetSize(const SAVE_BLOCK* sb, std::string_view name) {
  const SAVE_ENTRY* e = Find(sb, name);
  return e ? static_cast<s64>(e->size) : -1;
}

bool SaveBlock_Exists(const SAVE_BLOCK* sb, std::string_view name) { return Find(sb, name) != nullptr; }

void SaveBlock_Close(SAVE_BLOCK* sb) {
  if (sb->temp) {
    fs::Close(sb->temp);
    fs::DeleteFile(sb->file_name + "DFG");
    sb->temp = 0;
  }
  sb->source.reset();
  sb->writing = false;
  sb->data.clear();
  sb->data.shrink_to_fit();
  sb->entries.clear();
  sb->data_size = 0;
  sb->created_new = false;
  PAK_HashFree(&sb->table);
  sb->has_table = false;
}

void SaveBlock_FreeEntries(SAVE_BLOCK* sb) {
  SaveBlock_Close(sb);
  sb->file_name = "Save Block";
}
