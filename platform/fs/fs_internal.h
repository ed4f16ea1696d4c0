// Internals of the game-path file system: the resolver and the listing cache.
// Every function here expects the caller to hold Lock() unless it says otherwise.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/fs.h"

namespace platform::fs::internal {

std::mutex& Lock();

// A game path resolved under the game directory.
struct Resolved {
  std::string native;    // the full native path
  std::string parent;    // native folder holding the last segment (the game directory's own
                         // parent is never used: `relative_count` is 0 for it)
  std::string name;      // the last segment: as on disk when it exists, else as given
  std::string given_name;  // the last segment as the caller spelled it
  size_t relative_count = 0;  // segments below the game directory (0: the game directory)
  bool exists = false;   // the last segment exists (any kind of entry)
  // With ForCreateAll: native paths of the folders that are missing, outermost first.
  std::vector<std::string> missing_dirs;
};

// Resolves under the lock; false when the path leaves the game directory, is malformed,
// or does not satisfy `mode` (see Resolve in fs.h).
bool ResolveLocked(std::string_view game_path, Resolve mode, Resolved& out);

// True when the native path, with every link in the part of it that exists followed, lies in
// the game directory (itself with its links followed). Every change this module makes
// (creating, writing, deleting, renaming) is asked of the entry's real place first, so that a
// link below the game directory never leads a change out of it; a refusal is logged. `what`
// names the change for the log.
bool ChangeStaysInside(const std::string& native, const char* what);

// Keeps the cached listing of `dir` in step with what this module did there.
void CacheAdd(const std::string& dir, const std::string& name);
void CacheRemove(const std::string& dir, const std::string& name);
// Forgets the listings of `dir` and of every folder below it.
void CacheDropTree(const std::string& dir);
// Reads `dir` again into the cache and returns its names (empty when it cannot be read).
std::vector<std::string> CacheReload(const std::string& dir);

// Fills info from the file system (follows links; is_link from the link itself).
bool StatNative(const std::string& native, FileInfo& info);

// 100 ns units since 1601-01-01 from Unix seconds and nanoseconds.
u64 ToFileTime(s64 seconds, u32 nanoseconds);

// True when the test's fault hook (SetFaultHook) wants this call to fail. No lock needed.
bool InjectFault(FaultPoint point);

std::string JoinNative(const std::string& dir, std::string_view name);

}  // namespace platform::fs::internal
