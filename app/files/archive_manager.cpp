/*
 * Keeps one process-wide list of open archives and presents it as a single file source. Path calls
 * try the archives in the order they were added and stop at the first that delivers, so an earlier
 * archive hides later ones. Handle calls instead look for the archive that gave the handle out.
 * With no manager the list is empty and these calls give their failure values. Removing an archive
 * or destroying the manager ends its handles and the tree pointers taken from it.
 */
#include "app/files/archive_manager.h"
#include "platform/strings/strings.h"

#include <memory>

struct PAK_MANAGER {
  std::vector<std::unique_ptr<PAK_ARCHIVE>> archives;
};

static std::unique_ptr<PAK_MANAGER> g_manager;

void PAK_ManagerCreate() {
  if (!g_manager) g_manager = std::make_unique<PAK_MANAGER>();
}

void PAK_ManagerDestroy() {
  if (!g_manager) return;
  for (auto& a : g_manager->archives) PAK_ArchiveClose(a.get());
  g_manager.reset();
}

bool PAK_ManagerAdd(std::string_view path) {
  PAK_ManagerCreate();
  std::unique_ptr<PAK_ARCHIVE> a = PAK_ArchiveCreate();
  // An archive joins the list only once it has a root, so searches meet no half-opened one.
  if (!PAK_ArchiveOpen(a.get(), path) || !a->root) {
    PAK_ArchiveClose(a.get());
    return false;
  }
  g_manager->archives.push_back(std::move(a));
  return true;
}

// Paths are compared without case against the stored path. If one was added twice, only the older
// copy goes.
bool PAK_ManagerRemove(std::string_view path) {
  if (!g_manager) return false;
  auto& list = g_manager->archives;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (platform::strings::EqualsNoCase((*it)->path, path)) {
      PAK_ArchiveClose(it->get());
      list.erase(it);
      return true;
    }
  }
  return false;
}

// A fresh list of borrowed pointers, in search order; they last until the archive is removed or
// the manager destroyed.
std::vector<PAK_ARCHIVE*> PAK_ManagerArchives() {
  std::vector<PAK_ARCHIVE*> out;
  if (g_manager)
    for (auto& a : g_manager->archives) out.push_back(a.get());
  return out;
}

// Entry paths are relative, so one leading backslash is dropped; a second one would stay.
static std::string_view SkipBackslash(std::string_view path) {
  if (!path.empty() && path.front() == '\\') path.remove_prefix(1);
  return path;
}

bool PAK_ManagerReadInto(std::string_view path, void* buffer, size_t capacity) {
  path = SkipBackslash(path);
  // A damaged entry, or one larger than capacity, counts as a miss, so a later archive may still
  // fill the buffer.
  for (PAK_ARCHIVE* a : PAK_ManagerArchives())
    if (PAK_ArchiveReadInto(a, path, buffer, capacity)) return true;
  return false;
}

void* PAK_ManagerReadAlloc(std::string_view path, size_t* out_size) {
  if (out_size) *out_size = 0;
  path = SkipBackslash(path);
  for (PAK_ARCHIVE* a : PAK_ManagerArchives())
    if (void* buf = PAK_ArchiveReadAlloc(a, path, out_size)) return buf;
  return nullptr;
}

s64 PAK_ManagerGetSize(std::string_view path) {
  path = SkipBackslash(path);
  for (PAK_ARCHIVE* a : PAK_ManagerArchives()) {
    s64 size = PAK_ArchiveGetSize(a, path);
    // Size 0 is passed over like -1, so an empty entry does not end the search and gives -1 if no
    // later archive has a larger one.
    if (size > 0) return size;
  }
  return -1;
}

PAK_ARCHIVE_HANDLE PAK_ManagerFopen(std::string_view path) {
  path = SkipBackslash(path);
  // An archive with no free slot also answers 0, so the search moves on to the next.
  for (PAK_ARCHIVE* a : PAK_ManagerArchives())
    if (PAK_ARCHIVE_HANDLE h = PAK_ArchiveFopen(a, path, "rb")) return h;
  return 0;
}

bool PAK_ManagerFileExists(std::string_view path) {
  // Unlike the other path calls, this one also drops a leading forward slash.
  if (!path.empty() && (path.front() == '\\' || path.front() == '/')) path.remove_prefix(1);
  // Only the directory tree is consulted, so an entry whose data cannot be read still exists here.
  for (PAK_ARCHIVE* a : PAK_ManagerArchives())
    if (PAK_ArchiveFindEntry(a, path)) return true;
  return false;
}

// Handles carry an id unique to each opening, so at most one archive matches.
static PAK_ARCHIVE* OwnerOf(PAK_ARCHIVE_HANDLE h) {
  for (PAK_ARCHIVE* a : PAK_ManagerArchives())
    if (PAK_ArchiveOwns(a, h)) return a;
  return nullptr;
}

size_t PAK_ManagerFread(void* buffer, size_t size, size_t count, PAK_ARCHIVE_HANDLE h) {
  PAK_ARCHIVE* a = OwnerOf(h);
  return a ? PAK_ArchiveFread(a, buffer, size, count, h) : 0;
}

int PAK_ManagerFseek(PAK_ARCHIVE_HANDLE h, s64 offset, int origin) {
  PAK_ARCHIVE* a = OwnerOf(h);
  return a ? PAK_ArchiveFseek(a, h, offset, origin) : 1;
}

s64 PAK_ManagerFtell(PAK_ARCHIVE_HANDLE h) {
  PAK_ARCHIVE* a = OwnerOf(h);
  return a ? PAK_ArchiveFtell(a, h) : -1;
}

int PAK_ManagerFclose(PAK_ARCHIVE_HANDLE h) {
  PAK_ARCHIVE* a = OwnerOf(h);
  return a ? PAK_ArchiveFclose(a, h) : -1;
}

// Gives one node per archive that has the directory, unmerged and in search order; "" gives every
// archive's root.
std::vector<PAK_DIRECTORY*> PAK_ManagerFindDirectories(std::string_view path) {
  path = SkipBackslash(path);
  std::vector<PAK_DIRECTORY*> out;
  for (PAK_ARCHIVE* a : PAK_ManagerArchives())
    if (PAK_DIRECTORY* d = PAK_ArchiveFindDirectory(a, path)) out.push_back(d);
  return out;
}
