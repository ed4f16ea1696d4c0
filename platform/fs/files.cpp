// Whole-file and folder operations on game paths.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/fs/fs_internal.h"
#include "platform/strings/strings.h"

namespace platform::fs {
namespace internal {

// Carries out whole-file and folder operations by turning a game path into a native one and making
// the system call on it. The functions that make, delete or rename entries directly hold the
// module lock throughout, so lookup, disk change and cache update act as one step for other
// threads using that lock. Their order matters: resolve, check that the change stays inside the
// game directory, make the system call, and touch the cache only once it has succeeded. Whole-file
// reading and writing go through the raw handle functions instead and take no lock here.
u64 ToFileTime(s64 seconds, u32 nanoseconds) {
  constexpr s64 kSecondsFrom1601To1970 = 11644473600LL;
  const s64 s = seconds + kSecondsFrom1601To1970;
  // The result is unsigned, so a time before 1601 becomes 0 instead of wrapping to a huge value.
  if (s < 0) return 0;
  // A second holds 10,000,000 units of 100 ns: Unix time 0 with 250 ns gives 116444736000000002,
  // the last 50 ns being dropped.
  return static_cast<u64>(s) * 10000000ull + nanoseconds / 100;
}

// Leaves info.name alone; callers fill it in.
bool StatNative(const std::string& native, FileInfo& info) {
  struct statx link;
  // The first call does not follow a link, since following it would hide that the entry is one; a
  // second call then fetches the target.
  if (statx(AT_FDCWD, native.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &link) != 0)
    return false;
  struct statx target = link;
  info.is_link = S_ISLNK(link.stx_mode);
  if (info.is_link && statx(AT_FDCWD, native.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &target) != 0)
    target = link;  // a dangling link: describe the link itself
  info.is_directory = S_ISDIR(target.stx_mode);
  info.size = info.is_directory ? 0 : target.stx_size;
  info.last_write_time = ToFileTime(target.stx_mtime.tv_sec, target.stx_mtime.tv_nsec);
  // Asking for the birth time does not guarantee it: the returned mask tells whether the file
  // system supplied one.
  info.creation_time = (target.stx_mask & STATX_BTIME)
                           ? ToFileTime(target.stx_btime.tv_sec, target.stx_btime.tv_nsec)
                           : info.last_write_time;
  return true;
}

}  // namespace internal

namespace {

using internal::Lock;
using internal::Resolved;
using internal::ResolveLocked;

// The kind of the entry at a native path: 'f' regular file, 'd' folder, 'o' other,
// 0 missing. Follows links.
char KindOf(const std::string& native) {
  struct stat st;
  // Any failure counts as missing, so a dangling link gives 0 as well.
  if (stat(native.c_str(), &st) != 0) return 0;
  if (S_ISREG(st.st_mode)) return 'f';
  if (S_ISDIR(st.st_mode)) return 'd';
  return 'o';
}

bool IsRealDirectory(const std::string& native) {  // a folder, not a link to one
  struct stat st;
  return lstat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string RealPathForMessage(std::string_view game_path) {
  if (auto native = ResolvePath(game_path, Resolve::ForCreate)) return *native;
  return std::string(game_path);
}

bool FileExists(std::string_view game_path) {
  auto native = ResolvePath(game_path);
  return native && KindOf(*native) == 'f';
}

bool DirectoryExists(std::string_view game_path) {
  auto native = ResolvePath(game_path);
  return native && KindOf(*native) == 'd';
}

bool CreateDirectory(std::string_view game_path) {
  std::lock_guard<std::mutex> lock(Lock());
  Resolved r;
  // A relative_count of 0 means the game directory itself, which is never created, deleted or
  // renamed here.
  if (!ResolveLocked(game_path, Resolve::ForCreate, r) || r.exists || r.relative_count == 0) return false;
  if (!internal::ChangeStaysInside(r.native, "the new folder")) return false;
  if (mkdir(r.native.c_str(), 0777) != 0) return false;
  internal::CacheAdd(r.parent, r.name);
  return true;
}

bool CreateDirectories(std::string_view game_path) {
  std::lock_guard<std::mutex> lock(Lock());
  Resolved r;
  if (!ResolveLocked(game_path, Resolve::ForCreateAll, r)) return false;
  if (!r.exists) {
    if (!internal::ChangeStaysInside(r.native, "the new folder")) return false;
    // mkdir makes one level at a time, so the requested folder goes last, after its missing
    // parents.
    r.missing_dirs.push_back(r.native);
    for (const std::string& dir : r.missing_dirs) {
      // Another program may have made the folder since the lookup, so EEXIST is no failure; the
      // final KindOf check catches a plain file of that name.
      if (mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) return false;
      const size_t slash = dir.rfind('/');
      // Splits "/home/u/a" into "/home/u" and "a"; for "/a" the parent keeps its slash, as it
      // would otherwise be empty.
      internal::CacheAdd(dir.substr(0, slash == 0 ? 1 : slash), dir.substr(slash + 1));
    }
  }
  return KindOf(r.native) == 'd';
}

bool ChangesStayInside(std::string_view game_path) {
  std::lock_guard<std::mutex> lock(Lock());
  Resolved r;
  // ForCreateAll lets the question be asked of a path that does not exist yet.
  return ResolveLocked(game_path, Resolve::ForCreateAll, r) && internal::ChangeStaysInside(r.native, "changing");
}

bool DeleteFile(std::string_view game_path) {
  std::lock_guard<std::mutex> lock(Lock());
  Resolved r;
  if (!ResolveLocked(game_path, Resolve::Existing, r) || r.relative_count == 0) return false;
  // The entry itself goes (a link, not what it points at), so its folder must be ours.
  if (!internal::ChangeStaysInside(r.parent, "deleting in the folder")) return false;
  // A link to a folder is not a real directory here, so the link itself is unlinked; real folders
  // are left to RemoveDirectory.
  if (IsRealDirectory(r.native) || unlink(r.native.c_str()) != 0) return false;
  internal::CacheRemove(r.parent, r.name);
  return true;
}

bool RemoveDirectory(std::string_view game_path) {
  std::lock_guard<std::mutex> lock(Lock());
  Resolved r;
  if (!ResolveLocked(game_path, Resolve::Existing, r) || r.relative_count == 0) return false;
  if (!internal::ChangeStaysInside(r.parent, "removing a folder in")) return false;
  if (rmdir(r.native.c_str()) != 0) return false;
  internal::CacheRemove(r.parent, r.name);
  internal::CacheDropTree(r.native);
  return true;
}

bool RenameFile(std::string_view from, std::string_view to) {
  std::lock_guard<std::mutex> lock(Lock());
  Resolved a, b;
  if (!ResolveLocked(from, Resolve::Existing, a) || a.relative_count == 0) return false;
  if (!ResolveLocked(to, Resolve::ForCreate, b) || b.relative_count == 0) return false;
  // Both entries themselves move (a link, not what it points at): their folders must be ours.
  if (!internal::ChangeStaysInside(a.parent, "renaming out of") || !internal::ChangeStaysInside(b.parent, "renaming into"))
    return false;
  std::string target = b.native;
  std::string target_name = b.name;
  // Renaming "save.dat" to "SAVE.dat" finds the same entry for both paths, so b.native still has
  // the old spelling and renaming to it would change nothing.
  if (b.exists && b.native == a.native) {
    if (b.given_name == a.name) return true;  // the same entry, same spelling
    // Only the case changes: take the caller's spelling.
    target_name = b.given_name;
    target = internal::JoinNative(b.parent, target_name);
  }
  // Must be asked before the rename, after which the old path no longer names the entry.
  const bool was_dir = IsRealDirectory(a.native);
  if (internal::InjectFault(FaultPoint::Rename)) return false;
  if (rename(a.native.c_str(), target.c_str()) != 0) return false;
  internal::CacheRemove(a.parent, a.name);
  internal::CacheAdd(b.parent, target_name);
  if (was_dir) internal::CacheDropTree(a.native);
  if (b.exists) internal::CacheDropTree(b.native);  // a folder it replaced
  return true;
}

std::optional<FileInfo> GetFileInfo(std::string_view game_path) {
  std::lock_guard<std::mutex> lock(Lock());
  Resolved r;
  if (!ResolveLocked(game_path, Resolve::Existing, r)) return std::nullopt;
  FileInfo info;
  if (!internal::StatNative(r.native, info)) return std::nullopt;
  // The game directory has no last segment in the game path, so its name comes from the native
  // path: "/home/u/orv" gives "orv".
  if (r.relative_count == 0) {
    const size_t slash = r.native.rfind('/');
    info.name = r.native.substr(slash + 1);
  } else {
    info.name = r.name;
  }
  return info;
}

bool MatchesPattern(std::string_view name, std::string_view pattern) {
  namespace ps = platform::strings;
  // Tries the pattern without its ".*" first: "SAVE.*" becomes "SAVE" and matches "save", and
  // "*.*" becomes "*".
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
      MatchesPattern(name, pattern.substr(0, pattern.size() - 2)))
    return true;
  // Wildcard match with one backtracking point (the last "*" seen).
  size_t n = 0, p = 0, star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    // Tested before the literal comparison, so a star stays a wildcard even where the name
    // contains one.
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || ps::ToLowerAscii(pattern[p]) == ps::ToLowerAscii(name[n]))) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      // Lets the last star swallow one more character and retries. For "aab" against "*ab", the
      // "b" fails on the second "a", so matching resumes there and succeeds.
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::vector<FileInfo> ListDirectory(std::string_view dir_game_path, std::string_view pattern) {
  std::vector<FileInfo> out;
  std::lock_guard<std::mutex> lock(Lock());
  Resolved r;
  if (!ResolveLocked(dir_game_path, Resolve::Existing, r) || KindOf(r.native) != 'd') return out;
  if (pattern.empty()) pattern = "*";
  for (const std::string& name : internal::CacheReload(r.native)) {
    if (!MatchesPattern(name, pattern)) continue;
    FileInfo info;
    // An entry that vanished after the folder was read is skipped.
    if (!internal::StatNative(internal::JoinNative(r.native, name), info)) continue;
    info.name = name;
    out.push_back(std::move(info));
  }
  std::sort(out.begin(), out.end(), [](const FileInfo& x, const FileInfo& y) {
    const int c = platform::strings::CompareNoCase(x.name, y.name);
    // Names differing only by case compare equal above; byte order then puts "Save" before "save",
    // keeping the order fixed.
    return c != 0 ? c < 0 : x.name < y.name;
  });
  return out;
}

bool ReadFile(std::string_view game_path, std::vector<u8>& out) {
  out.clear();
  RawHandle h = Open(game_path, OpenMode::Read);
  if (!h) return false;
  const s64 size = FileSize(h);
  // The size is only a hint for the allocation; the loop reads until the end, so a file that grows
  // meanwhile is still read on.
  if (size > 0) out.reserve(static_cast<size_t>(size));
  u8 buf[65536];
  bool ok = true;
  for (;;) {
    const s64 n = Read(h, buf, sizeof buf);
    if (n < 0) ok = false;
    if (n <= 0) break;
    out.insert(out.end(), buf, buf + n);
  }
  Close(h);
  // A failed read hands back no partial contents.
  if (!ok) out.clear();
  return ok;
}

bool WriteFile(std::string_view game_path, const void* data, size_t size) {
  RawHandle h = Open(game_path, OpenMode::CreateWrite);
  if (!h) return false;
  const bool ok = Write(h, data, size) == static_cast<s64>(size);
  // Close comes first in the condition so that the handle is released even after a short write.
  return Close(h) && ok;
}

}  // namespace platform::fs
