// Lookup modes, the root prefix and the file operations over loose files and archives.
#include "app/files/lookup.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "app/files/archive.h"
#include "app/files/archive_source.h"
#include "app/sys/files.h"
#include "platform/fs/fs.h"
#include "platform/strings/strings.h"

namespace fs = platform::fs;

int PAK_LookupMode = PAK_MODE_LOOSE_ONLY;
bool PAK_ArchivesOnly = false;

constexpr size_t kMaxRootPrefix = 511;
// The archive-side lookups below answer "not found" for a longer relative part without asking the
// manager.
constexpr size_t kMaxPackedFilePath = 255;  // the file tests' relative part
constexpr size_t kMaxPackedDirPath = 259;   // the directory test's relative part

static std::string g_root_prefix;

// The view points into g_root_prefix, so it goes stale at the next PAK_AddArchive or
// PAK_ResetLookup.
std::string_view PAK_RootPrefix() { return g_root_prefix; }

void PAK_ResetLookup() {
  // Archive handles still held in a PAK_FILE are refused from here on, but each PAK_FILE must
  // still be closed to free it.
  PAK_ManagerDestroy();
  PAK_LookupMode = PAK_MODE_LOOSE_ONLY;
  PAK_ArchivesOnly = false;
  g_root_prefix.clear();
}

void PAK_AddArchive(std::string_view archive_path, const char* root_prefix) {
  // The mode and the prefix change even when the archive is missing or fails to mount; lookups
  // then simply find nothing on the archive side.
  PAK_LookupMode = PAK_MODE_LOOSE_FIRST;
  if (!archive_path.empty() && fs::FileExists(archive_path)) {
    PAK_ManagerCreate();
    // Removing an earlier mount of the same path first means that mounting twice moves the archive
    // to the end of the search order instead of listing it twice. On a first mount there is
    // nothing to remove, so the result is ignored.
    PAK_ManagerRemove(archive_path);
    PAK_ManagerAdd(archive_path);
  }
  g_root_prefix.assign(root_prefix ? root_prefix : "");
  if (g_root_prefix.size() > kMaxRootPrefix) g_root_prefix.resize(kMaxRootPrefix);
}

static bool SameSeparatorNoCase(char a, char b) {
  if (a == '/') a = '\\';
  if (b == '/') b = '\\';
  return platform::strings::ToLowerAscii(a) == platform::strings::ToLowerAscii(b);
}

// The archive-side relative path of a full path: what follows the root prefix. The prefix
// is removed only when the path really starts with it (compared without case, either
// separator); a path that does not, or that is no longer than the prefix, is never looked
// up in the archives.
static bool RelativePart(std::string_view path, std::string_view& rel) {
  // Refusing equal lengths too keeps path[i] in range below and means rel is never empty on
  // success. With the prefix "C:\game\" (8 characters), "c:/GAME/graph\x.ftl" gives "graph\x.ftl".
  // An empty prefix passes every non-empty path through unchanged.
  if (g_root_prefix.size() >= path.size()) return false;
  for (size_t i = 0; i < g_root_prefix.size(); ++i)
    if (!SameSeparatorNoCase(g_root_prefix[i], path[i])) return false;
  rel = path.substr(g_root_prefix.size());
  return true;
}

// ---- Archive side ----

int PAK_PackedFileExists(std::string_view path) {
  std::string_view rel;
  // A path outside the prefix is not logged as a miss; one with an overlong relative part is.
  if (!RelativePart(path, rel)) return 0;
  if (rel.size() <= kMaxPackedFilePath && PAK_ManagerFileExists(rel)) return 1;
  PAK_LogNotFound(path);
  return 0;
}

void* PAK_PackedLoadMalloc(std::string_view path, size_t* out_size) {
  if (out_size) *out_size = 0;
  std::string_view rel;
  if (!RelativePart(path, rel)) return nullptr;
  void* buf = rel.size() <= kMaxPackedFilePath ? PAK_ManagerReadAlloc(rel, out_size) : nullptr;
  if (!buf) PAK_LogNotFound(path);
  return buf;
}

void* PAK_PackedLoadMallocText(std::string_view path, size_t* out_size) {
  if (out_size) *out_size = 0;
  std::string_view rel;
  if (!RelativePart(path, rel) || rel.size() > kMaxPackedFilePath) return nullptr;
  // The size is needed before the read, to make room for the two extra bytes. An entry of size 0
  // counts as not found, so an empty text file gives null here.
  s64 size = PAK_ManagerGetSize(rel);
  if (size <= 0) return nullptr;
  u8* buf = static_cast<u8*>(std::malloc(static_cast<size_t>(size) + 2));
  if (!buf) return nullptr;
  if (!PAK_ManagerReadInto(rel, buf, static_cast<size_t>(size))) {
    std::free(buf);
    return nullptr;
  }
  // For 10 bytes of content, 12 are allocated, bytes 10 and 11 become zero and *out_size is 12.
  buf[size] = 0;
  buf[size + 1] = 0;
  if (out_size) *out_size = static_cast<size_t>(size) + 2;
  return buf;
}

PAK_ARCHIVE_HANDLE PAK_PackedOpen(std::string_view path) {
  std::string_view rel;
  if (!RelativePart(path, rel) || rel.size() > kMaxPackedFilePath) return 0;
  return PAK_ManagerFopen(rel);
}

int PAK_PackedDirectoryExists(std::string_view path) {
  std::string_view rel;
  if (!RelativePart(path, rel) || rel.size() > kMaxPackedDirPath) return 0;
  std::string dir(rel);
  // Directories are looked up with a closing backslash. back() has a character to read because
  // RelativePart never succeeds with an empty part.
  if (dir.back() != '\\') dir += '\\';
  return PAK_ManagerFindDirectories(dir).empty() ? 0 : 1;
}

// ---- Loose side ----
// Loose files are the system utilities' (a failed load is silent: its error box at level 4
// answers Ignore without showing).

static void* LooseLoad(std::string_view path, size_t extra, size_t* out_size) {
  // extra only selects the text loader; its value is not used as a byte count.
  return extra ? FileLoadMallocText(path, out_size) : FileLoadMalloc(path, out_size);
}

// ---- Mode dispatch ----

enum class Order { None, LooseOnly, ArchivesOnly, ArchivesFirst, LooseFirst };

// Evaluated afresh at each lookup, so a change of mode or override takes effect at the next call.
// The override matters in loose-first mode alone; a mode value outside the four gives None, and
// nothing is found.
static Order CurrentOrder() {
  switch (PAK_LookupMode) {
    case PAK_MODE_LOOSE_ONLY: return Order::LooseOnly;
    case PAK_MODE_ARCHIVES_ONLY: return Order::ArchivesOnly;
    case PAK_MODE_ARCHIVES_FIRST: return Order::ArchivesFirst;
    case PAK_MODE_LOOSE_FIRST: return PAK_ArchivesOnly ? Order::ArchivesOnly : Order::LooseFirst;
    default: return Order::None;
  }
}

// The loose and the archive side in the mode's order: the first answer that is not 0/null.
template <typename Loose, typename Packed>
static auto InModeOrder(Loose loose, Packed packed) -> decltype(loose()) {
  // The second side runs only when the first gives 0 or null, so in loose-first mode a loose hit
  // never reaches the archives or logs a miss there. Both callables must return the same type,
  // with its zero value meaning a miss.
  switch (CurrentOrder()) {
    case Order::LooseOnly: return loose();
    case Order::ArchivesOnly: return packed();
    case Order::ArchivesFirst: {
      auto r = packed();
      return r ? r : loose();
    }
    case Order::LooseFirst: {
      auto r = loose();
      return r ? r : packed();
    }
    case Order::None: break;
  }
  return {};
}

int PAK_FileExists(std::string_view path) {
  return InModeOrder([&] { return LooseFileExists(path) ? 1 : 0; }, [&] { return PAK_PackedFileExists(path); });
}

static void* Load(std::string_view path, size_t* out_size, bool text) {
  // Cleared up front so that the None case also leaves 0 behind.
  if (out_size) *out_size = 0;
  const size_t extra = text ? 2 : 0;
  auto packed = [&]() { return text ? PAK_PackedLoadMallocText(path, out_size) : PAK_PackedLoadMalloc(path, out_size); };
  switch (CurrentOrder()) {
    case Order::LooseOnly: return LooseLoad(path, extra, out_size);
    case Order::ArchivesOnly: return packed();
    case Order::ArchivesFirst: {
      void* buf = packed();
      // The loose loader is tried only when one of the sides reports the file, which includes an
      // archive entry that exists but could not be read. The check asks the archives again, so a
      // miss can be logged a second time.
      if (!buf && PAK_FileExists(path)) buf = LooseLoad(path, extra, out_size);
      return buf;
    }
    case Order::LooseFirst: {
      void* buf = LooseLoad(path, extra, out_size);
      return buf ? buf : packed();
    }
    case Order::None: break;
  }
  return nullptr;
}

void* PAK_FileLoadMalloc(std::string_view path, size_t* out_size) { return Load(path, out_size, false); }
void* PAK_FileLoadMallocText(std::string_view path, size_t* out_size) { return Load(path, out_size, true); }

int PAK_DirectoryExists(std::string_view path) {
  return InModeOrder([&] { return LooseDirectoryExists(path) ? 1 : 0; },
                     [&] { return PAK_PackedDirectoryExists(path); });
}

std::string PAK_WhereFileLies(std::string_view path) {
  auto loose = [&]() -> std::string { return LooseFileExists(path) ? fs::RealPathForMessage(path) : std::string(); };
  // Goes through the archives itself because the message has to name the one holding the entry;
  // mount order makes that the first that has it. The entry is looked up, not read, and a miss is
  // not logged here.
  auto packed = [&]() -> std::string {
    std::string_view rel;
    if (!RelativePart(path, rel)) return {};
    for (const PAK_ARCHIVE* a : PAK_ManagerArchives())
      if (PAK_ArchiveFindEntry(a, rel)) return fs::RealPathForMessage(a->path) + ", its entry " + std::string(rel);
    return {};
  };
  std::string where;
  switch (CurrentOrder()) {
    case Order::LooseOnly: where = loose(); break;
    case Order::ArchivesOnly: where = packed(); break;
    case Order::ArchivesFirst: where = packed(); if (where.empty()) where = loose(); break;
    case Order::LooseFirst: where = loose(); if (where.empty()) where = packed(); break;
    case Order::None: break;
  }
  return where.empty() ? fs::RealPathForMessage(path) : where;
}

// ---- Open files ----

struct PAK_FILE {
  // Set at opening and never changed: it tells which of the two handles below is in use, while the
  // other stays 0.
  bool archived = false;
  fs::RawHandle loose = 0;
  PAK_ARCHIVE_HANDLE handle = 0;
};

static PAK_FILE* OpenLoose(std::string_view path, const char* mode) {
  std::string_view m = mode ? mode : "rb";
  bool plus = m.find('+') != std::string_view::npos;
  fs::OpenMode om = fs::OpenMode::Read;
  bool append = false;
  // The letters are tested in the order w, a, then plus: "wb" gives CreateWrite, "ab"
  // CreateReadWrite, "r+b" ReadWrite, and "rb" or a null mode Read.
  if (m.find('w') != std::string_view::npos) {
    om = fs::OpenMode::CreateWrite;
  } else if (m.find('a') != std::string_view::npos) {
    om = fs::OpenMode::CreateReadWrite;
    append = true;
  } else if (plus) {
    om = fs::OpenMode::ReadWrite;
  }
  fs::RawHandle h = fs::Open(path, om);
  if (!h) return nullptr;
  if (append) fs::SeekTo(h, 0, fs::Seek::End);
  auto* f = new PAK_FILE;
  f->loose = h;
  return f;
}

static PAK_FILE* OpenPacked(std::string_view path) {
  PAK_ARCHIVE_HANDLE h = PAK_PackedOpen(path);
  // Null, not an empty PAK_FILE, lets InModeOrder go on to the loose side in archives-first mode.
  if (!h) return nullptr;
  auto* f = new PAK_FILE;
  f->archived = true;
  f->handle = h;
  return f;
}

PAK_FILE* PAK_Open(std::string_view path, const char* mode) {
  return InModeOrder([&] { return OpenLoose(path, mode); }, [&] { return OpenPacked(path); });
}

size_t PAK_Read(void* buffer, size_t size, size_t count, PAK_FILE* f) {
  if (!f) return 0;
  if (f->archived) return PAK_ManagerFread(buffer, size, count, f->handle);
  // Zero sizes are caught before the division, and the division catches a product that would
  // overflow size_t.
  if (size == 0 || count == 0 || count > SIZE_MAX / size) return 0;
  // Stream semantics: read what is there, answer the whole items.
  u8* p = static_cast<u8*>(buffer);
  size_t want = size * count, got = 0;
  while (got < want) {
    s64 n = fs::Read(f->loose, p + got, want - got);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  // An incomplete last item is not counted, though its bytes were read: asking for 3 items of 4
  // bytes with 10 left answers 2 and leaves the position 10 bytes further on.
  return got / size;
}

int PAK_Seek(PAK_FILE* f, s64 offset, int origin) {
  if (!f) return -1;
  // origin is passed on unchanged, and the two sides read 2 differently: for 10 bytes before the
  // end, pass -10 for a loose file and 10 for an archived one.
  if (f->archived) return PAK_ManagerFseek(f->handle, offset, origin);
  fs::Seek from;
  switch (origin) {
    case 0: from = fs::Seek::Set; break;
    case 1: from = fs::Seek::Current; break;
    case 2: from = fs::Seek::End; break;
    default: return -1;
  }
  return fs::SeekTo(f->loose, offset, from) < 0 ? -1 : 0;
}

s64 PAK_Tell(PAK_FILE* f) {
  if (!f) return -1;
  if (f->archived) return PAK_ManagerFtell(f->handle);
  // A seek of 0 from the current position moves nothing and answers where the file stands.
  return fs::SeekTo(f->loose, 0, fs::Seek::Current);
}

int PAK_Close(PAK_FILE* f) {
  if (!f) return -1;
  // Worked out before the delete, since it reads f. If the archive was unmounted meanwhile, the
  // manager answers -1 and f is freed all the same.
  int rc = f->archived ? PAK_ManagerFclose(f->handle) : (fs::Close(f->loose) ? 0 : -1);
  delete f;
  return rc;
}
