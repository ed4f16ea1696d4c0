// Opening an archive, whole-entry reads and the read handles.
#include "app/files/archive.h"

#include <cstdlib>
#include <cstring>

#include "platform/base/le.h"
#include "platform/base/log.h"
#include "platform/dcl/dcl.h"

namespace dcl = platform::dcl;

static u32 g_next_archive_id = 1;

std::unique_ptr<PAK_ARCHIVE> PAK_ArchiveCreate() { return std::make_unique<PAK_ARCHIVE>(); }

// Drops whatever a half-finished open has built and returns false, so a caller can report and
// leave in one statement. The path and id were already cleared by the close at the start of the
// open.
static bool OpenFailed(PAK_ARCHIVE* a, std::string_view name, const char* why) {
  plog::Printf(plog::Level::Error, "archive %.*s: %s", static_cast<int>(name.size()), name.data(), why);
  a->file.reset();
  a->root.reset();
  a->directory.clear();
  return false;
}

// Closes the archive first, so a failed open also loses the previous contents and invalidates its
// handles. The path and id are set only at the very end; until then the id is 0 and no handle can
// match.
bool PAK_ArchiveOpenSource(PAK_ARCHIVE* a, std::unique_ptr<CPakSource> source, std::string_view name) {
  PAK_ArchiveClose(a);
  if (!source) return false;
  a->file = std::move(source);
  CPakSource& f = *a->file;

  // Offsets and sizes are checked against the file before anything is allocated.
  u8 word[4];
  if (!f.ReadAt(0, word, 4)) return OpenFailed(a, name, "shorter than its header");
  // Held in 64 bits so that adding 4 below cannot wrap. With an offset of 100, the directory size
  // is at 100 to 103 and the directory itself starts at 104.
  u64 dir_offset = le::get32(word);
  // The directory follows the header: an offset inside it (a file of zeros) is damage,
  // not an empty archive.
  if (dir_offset < 4) return OpenFailed(a, name, "directory offset inside the header");
  if (!f.Contains(dir_offset, 4) || !f.ReadAt(dir_offset, word, 4))
    return OpenFailed(a, name, "directory offset past the end");
  u64 dir_size = le::get32(word);
  if (!f.Contains(dir_offset + 4, dir_size)) return OpenFailed(a, name, "directory size past the end");
  a->directory.resize(dir_size);
  if (!f.ReadAt(dir_offset + 4, a->directory.data(), dir_size)) return OpenFailed(a, name, "directory unreadable");
  // Applied in place, and it has to come before the parser reads the directory.
  PAK_Scramble(a->directory.data(), a->directory.size());

  std::vector<PAK_DIR_BLOCK> blocks;
  std::string error;
  if (!PAK_ParseDirectory(a->directory.data(), a->directory.size(), blocks, &error))
    return OpenFailed(a, name, error.c_str());

  a->root = PAK_DirectoryCreate(nullptr, "");
  for (PAK_DIR_BLOCK& b : blocks) {
    PAK_DIRECTORY* node = a->root.get();
    if (!b.path.empty()) {
      PAK_DirectoryAddPath(node, b.path);
      node = PAK_DirectoryFind(node, b.path);
    }
    if (!node) continue;  // unreachable: the path was just added
    u32 n = static_cast<u32>(b.files.size());
    // The table is sized from the first block that brings files to this directory; a later block
    // for the same path reuses it.
    if (!node->has_table && n > 0) {
      PAK_HashCreate(&node->table, PAK_HashSlotsFor(n));
      node->has_table = true;
    }
    for (PAK_FILE_RECORD& r : b.files) {
      PAK_ENTRY* e = PAK_DirectoryAddFile(node, nullptr, r.name);
      if (!e) continue;  // a repeated name: the first record is kept
      e->offset = r.offset;
      e->flags = r.flags;
      e->uncompressed_size = r.uncompressed_size;
      e->stored_size = r.stored_size;
    }
  }
  a->path.assign(name);
  a->id = g_next_archive_id++;
  // Id 0 marks a closed archive, so the counter skips it when it wraps.
  if (g_next_archive_id == 0) g_next_archive_id = 1;
  return true;
}

bool PAK_ArchiveOpen(PAK_ARCHIVE* a, std::string_view path) {
  // Closing here as well means that the old archive is gone even when the new file cannot be
  // opened.
  PAK_ArchiveClose(a);
  std::unique_ptr<CPakFileSource> src = CPakFileSource::Open(path);
  if (!src) return false;
  return PAK_ArchiveOpenSource(a, std::move(src), path);
}

void PAK_ArchiveClose(PAK_ARCHIVE* a) {
  a->path.clear();
  a->file.reset();
  a->root.reset();
  a->directory.clear();
  a->directory.shrink_to_fit();
  a->id = 0;
  // The slots point at entries of the tree just dropped, so they are emptied too. Their
  // generations are kept and go on counting in the next archive.
  for (PAK_HANDLE_SLOT& s : a->slots) {
    s.in_use = false;
    s.entry = nullptr;
  }
}

PAK_DIRECTORY* PAK_ArchiveFindDirectory(const PAK_ARCHIVE* a, std::string_view path) {
  if (!a->root) return nullptr;
  return PAK_DirectoryFind(a->root.get(), path);
}

// The result points into the archive's directory tree and must not be used after the archive is
// closed.
const PAK_ENTRY* PAK_ArchiveFindEntry(const PAK_ARCHIVE* a, std::string_view path) {
  if (!a->root) return nullptr;
  PAK_DIRECTORY* dir = a->root.get();
  std::string dir_part;
  if (PAK_PathDirectoryPart(path, dir_part)) {
    dir_part += '\\';
    dir = PAK_DirectoryFind(dir, dir_part);
  }
  if (!dir || dir->files.empty()) return nullptr;
  return PAK_DirectoryFindFile(dir, PAK_PathFilePart(path));
}

// Answers -1 when the archive is closed or the directory or file is not found, but 0 for an
// existing directory that holds no files.
s64 PAK_ArchiveGetSize(const PAK_ARCHIVE* a, std::string_view path) {
  if (!a->root) return -1;
  PAK_DIRECTORY* dir = a->root.get();
  std::string dir_part;
  if (PAK_PathDirectoryPart(path, dir_part)) {
    dir_part += '\\';
    dir = PAK_DirectoryFind(dir, dir_part);
  }
  if (!dir) return -1;
  if (dir->files.empty()) return 0;
  const PAK_ENTRY* e = PAK_DirectoryFindFile(dir, PAK_PathFilePart(path));
  return e ? static_cast<s64>(PAK_EntrySize(*e)) : -1;
}

// ---- Reading entry content ----

// The one explode work area of the archive reader (distinct from the compression
// wrapper's). Main thread only.
static u8* ExplodeWork() {
  static std::vector<u8> work(dcl::kExplodeWorkSize);
  return work.data();
}

// Explode state: the stream is read straight from the archive, bounded by the entry's
// stored bytes; the output is counted, and bytes [skip, skip + want) are copied out.
struct ExplodeJob {
  CPakSource* file;
  u64 in_pos;
  u64 in_left;
  bool read_error;
  u64 produced;
  u64 limit;  // the entry's uncompressed size: more output is damage
  u64 skip;
  u8* dst;
  size_t want;
  size_t copied;
};

static u32 ExplodeRead(u8* buf, u32 size, void* param) {
  auto* j = static_cast<ExplodeJob*>(param);
  // A request is cut to the stored bytes left, so the decoder cannot read into the next entry; 0
  // tells it that the input has ended.
  u32 n = static_cast<u32>(j->in_left < size ? j->in_left : size);
  if (n == 0) return 0;
  if (!j->file->ReadAt(j->in_pos, buf, n)) {
    // The decoder sees a failed read as the end of input, so the flag is what tells the two apart
    // afterwards. Clearing in_left makes later calls return 0 as well.
    j->read_error = true;
    j->in_left = 0;
    return 0;
  }
  j->in_pos += n;
  j->in_left -= n;
  return n;
}

static bool ExplodeWrite(const u8* buf, u32 size, void* param) {
  auto* j = static_cast<ExplodeJob*>(param);
  // Since produced never exceeds limit, the subtraction cannot wrap, whereas adding size first
  // might.
  if (size > j->limit - j->produced) return false;  // would exceed the entry's size
  u64 start = j->produced;
  u64 end = start + size;
  j->produced = end;
  // Copies the overlap of this block with the wanted range. With skip 100 and want 50, a block
  // covering 64 to 128 gives 28 bytes from buf + 36 to dst, and the next block gives the other 22
  // to dst + 28. Blocks outside the range are still counted, so the total can be checked.
  u64 from = start > j->skip ? start : j->skip;
  u64 to = j->skip + j->want;
  if (to > end) to = end;
  if (from < to) {
    std::memcpy(j->dst + (from - j->skip), buf + (from - start), static_cast<size_t>(to - from));
    j->copied += static_cast<size_t>(to - from);
  }
  return true;
}

// True when the entry's bytes lie inside the archive and its claimed size is possible.
static bool EntryPlausible(const PAK_ARCHIVE* a, const PAK_ENTRY* e) {
  if (!a->file->Contains(e->offset, e->stored_size)) return false;
  if ((e->flags & PAK_FLAG_IMPLODED) && e->uncompressed_size > PAK_MaxExplodedSize(e->stored_size)) return false;
  return true;
}

// Copies bytes [skip, skip + want) of the entry's content into dst. For an imploded entry
// the whole stream is exploded and must succeed with exactly the uncompressed size.
static bool ReadEntryRange(PAK_ARCHIVE* a, const PAK_ENTRY* e, u64 skip, void* dst, size_t want) {
  if (!EntryPlausible(a, e)) return false;
  // Stored content is read directly. The callers keep skip + want within PAK_EntrySize; no check
  // against it is made here.
  if (!(e->flags & PAK_FLAG_IMPLODED)) return a->file->ReadAt(e->offset + skip, dst, want);
  ExplodeJob j{a->file.get(), e->offset, e->stored_size, false, 0, e->uncompressed_size,
               skip, static_cast<u8*>(dst), want, 0};
  u32 rc = dcl::Explode(ExplodeRead, ExplodeWrite, ExplodeWork(), &j);
  // On failure dst may already hold part of the data, so its contents must not be used.
  return rc == dcl::CMP_NO_ERROR && !j.read_error && j.produced == e->uncompressed_size && j.copied == want;
}

bool PAK_ArchiveReadInto(PAK_ARCHIVE* a, std::string_view path, void* buffer, size_t capacity) {
  const PAK_ENTRY* e = PAK_ArchiveFindEntry(a, path);
  if (!e) return false;
  u32 size = PAK_EntrySize(*e);
  if (capacity < size) return false;
  return ReadEntryRange(a, e, 0, buffer, size);
}

void* PAK_ArchiveReadAlloc(PAK_ARCHIVE* a, std::string_view path, size_t* out_size) {
  if (out_size) *out_size = 0;
  const PAK_ENTRY* e = PAK_ArchiveFindEntry(a, path);
  // Tested before the allocation, so that a damaged entry cannot ask for an absurd amount of
  // memory.
  if (!e || !EntryPlausible(a, e)) return nullptr;
  u32 size = PAK_EntrySize(*e);
  // An empty entry still gets one byte, so null always means failure. The caller releases the
  // buffer with free.
  void* buf = std::malloc(size ? size : 1);
  if (!buf) return nullptr;
  if (!ReadEntryRange(a, e, 0, buf, size)) {
    std::free(buf);
    return nullptr;
  }
  if (out_size) *out_size = size;
  return buf;
}

// ---- Handles ----
// A handle: archive id in the high 32 bits, slot generation in bits 8..31, slot + 1 in
// the low 8 bits.

static PAK_ARCHIVE_HANDLE MakeHandle(u32 id, u32 generation, int slot) {
  // Id 2, generation 5 and slot 7 give 0x200000508. Storing slot + 1 keeps the low byte nonzero,
  // which leaves 0 free to mean no handle.
  return (static_cast<u64>(id) << 32) | (static_cast<u64>(generation & 0xFFFFFFu) << 8) | static_cast<u64>(slot + 1);
}

// Gives the slot only if the handle belongs to this opening of the archive and the slot has not
// been closed or reused since; otherwise null. The handle functions below rely on it to refuse
// stale handles.
static PAK_HANDLE_SLOT* SlotOf(const PAK_ARCHIVE* a, PAK_ARCHIVE_HANDLE h) {
  if (a->id == 0 || (h >> 32) != a->id) return nullptr;
  int slot = static_cast<int>(h & 0xFF) - 1;
  if (slot < 0 || slot >= PAK_MAX_HANDLES) return nullptr;
  auto* s = const_cast<PAK_HANDLE_SLOT*>(&a->slots[slot]);
  if (!s->in_use || (s->generation & 0xFFFFFFu) != ((h >> 8) & 0xFFFFFFu)) return nullptr;
  return s;
}

bool PAK_ArchiveOwns(const PAK_ARCHIVE* a, PAK_ARCHIVE_HANDLE h) { return SlotOf(a, h) != nullptr; }

PAK_ARCHIVE_HANDLE PAK_ArchiveFopen(PAK_ARCHIVE* a, std::string_view path, const char* /*mode*/) {
  const PAK_ENTRY* e = PAK_ArchiveFindEntry(a, path);
  if (!e) return 0;
  // Takes the highest free slot; when all are in use the result is 0, as for an entry that is not
  // found.
  for (int i = PAK_MAX_HANDLES - 1; i >= 0; --i) {
    PAK_HANDLE_SLOT& s = a->slots[i];
    if (s.in_use) continue;
    s.in_use = true;
    // Each reuse changes the generation, so a handle from the slot's earlier use no longer
    // matches.
    s.generation = (s.generation + 1) & 0xFFFFFFu;
    s.position = 0;
    s.entry = e;
    return MakeHandle(a->id, s.generation, i);
  }
  return 0;
}

// Returns the number of bytes read, not the number of items as fread does.
size_t PAK_ArchiveFread(PAK_ARCHIVE* a, void* buffer, size_t size, size_t count, PAK_ARCHIVE_HANDLE h) {
  PAK_HANDLE_SLOT* s = SlotOf(a, h);
  if (!s || size == 0 || count == 0) return 0;
  u64 entry_size = PAK_EntrySize(*s->entry);
  if (s->position >= entry_size) return 0;
  u64 want = entry_size - s->position;
  // Dividing avoids overflow in size * count. With 10 bytes left and size 4, a count of 2 reads 8
  // bytes, while a count of 3 reads all 10, including a partial item.
  if (count <= want / size) want = static_cast<u64>(size) * count;  // else clamped to the end
  // An imploded entry is exploded from its beginning on each call, so many small reads are costly.
  // The position moves only after success.
  if (!ReadEntryRange(a, s->entry, s->position, buffer, static_cast<size_t>(want))) return 0;
  s->position += static_cast<u32>(want);
  return static_cast<size_t>(want);
}

// Answers 0 on success and 1 on refusal, which leaves the position unchanged. Seeking exactly to
// the end is allowed.
int PAK_ArchiveFseek(PAK_ARCHIVE* a, PAK_ARCHIVE_HANDLE h, s64 offset, int origin) {
  PAK_HANDLE_SLOT* s = SlotOf(a, h);
  if (!s) return 1;
  u64 size = PAK_EntrySize(*s->entry);
  switch (origin) {
    case 0:
      // A negative offset becomes a huge unsigned value and is refused by the same comparison.
      if (static_cast<u64>(offset) > size) return 1;
      s->position = static_cast<u32>(offset);
      return 0;
    case 1: {
      // Bounding the offset first keeps the addition below from overflowing.
      if (offset < -static_cast<s64>(s->position) || offset > static_cast<s64>(size)) return 1;
      s64 pos = static_cast<s64>(s->position) + offset;
      if (static_cast<u64>(pos) > size) return 1;
      s->position = static_cast<u32>(pos);
      return 0;
    }
    case 2:
      if (static_cast<u64>(offset) > size) return 1;
      // The offset counts backwards from the end: 10 in an entry of 100 bytes gives position 90,
      // where fseek would take -10.
      s->position = static_cast<u32>(size - static_cast<u64>(offset));
      return 0;
    default:
      return 0;
  }
}

s64 PAK_ArchiveFtell(const PAK_ARCHIVE* a, PAK_ARCHIVE_HANDLE h) {
  const PAK_HANDLE_SLOT* s = SlotOf(a, h);
  return s ? static_cast<s64>(s->position) : -1;
}

int PAK_ArchiveFclose(PAK_ARCHIVE* a, PAK_ARCHIVE_HANDLE h) {
  PAK_HANDLE_SLOT* s = SlotOf(a, h);
  if (!s) return -1;
  // The generation stays as it is; the cleared flag alone makes the handle invalid until
  // PAK_ArchiveFopen raises the generation on reuse.
  s->in_use = false;
  s->entry = nullptr;
  return 0;
}
