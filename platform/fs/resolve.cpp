// The game directory, the cache of folder listings and the case-insensitive resolution
// of game paths.
#include <dirent.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <unordered_map>

#include "platform/base/log.h"
#include "platform/fs/fs_internal.h"
#include "platform/strings/strings.h"

namespace platform::fs {
namespace internal {
namespace {

namespace ps = platform::strings;

// A listing read less than this long after the folder last changed may have missed an
// entry made in the same tick of the file system's clock; a miss reads it again.
constexpr s64 kRacySeconds = 2;

struct Listing {
  // Lower-cased name -> the names on disk that fold to it, sorted byte-wise.
  std::unordered_map<std::string, std::vector<std::string>> names;
  timespec mtime{};
  bool racy = true;
};

struct State {
  std::string game_dir;                  // native, absolute, no trailing '/' (but "/")
  std::vector<std::string> game_segments;  // its segments, for matching absolute game paths
  std::unordered_map<std::string, Listing> cache;  // native folder -> listing
};

State& S() {
  static State s;
  return s;
}

std::vector<std::string> SplitNative(const std::string& dir) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < dir.size()) {
    size_t j = dir.find('/', i);
    if (j == std::string::npos) j = dir.size();
    if (j > i) out.emplace_back(dir.substr(i, j - i));
    i = j + 1;
  }
  return out;
}

void SetGameDirLocked(const std::string& native) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(native.empty() ? "." : native, ec);
  if (ec) p = native;
  const std::string s = p.lexically_normal().string();
  size_t len = s.size();
  while (len > 1 && s[len - 1] == '/') --len;
  State& st = S();
  st.game_dir = len ? s.substr(0, len) : std::string(1, '/');
  st.game_segments = SplitNative(st.game_dir);
  st.cache.clear();
}

void EnsureGameDir() {
  if (!S().game_dir.empty()) return;
  char buf[4096];
  SetGameDirLocked(getcwd(buf, sizeof buf) ? std::string(buf) : std::string("."));
}

bool DirMtime(const std::string& dir, timespec& out) {
  struct stat st;
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  out = st.st_mtim;
  return true;
}

bool ReadListing(const std::string& dir, Listing& out) {
  timespec mtime;
  if (!DirMtime(dir, mtime)) return false;
  DIR* d = opendir(dir.c_str());
  if (!d) return false;
  Listing l;
  l.mtime = mtime;
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  l.racy = now.tv_sec - mtime.tv_sec < kRacySeconds;
  while (dirent* e = readdir(d)) {
    std::string_view n = e->d_name;
    if (n == "." || n == "..") continue;
    l.names[ps::LowerAscii(n)].emplace_back(n);
  }
  closedir(d);
  for (auto& [key, v] : l.names) std::sort(v.begin(), v.end());
  out = std::move(l);
  return true;
}

// The cached listing of dir, read now when it is not cached (then *just_read is set).
Listing* GetListing(const std::string& dir, bool* just_read = nullptr) {
  State& st = S();
  auto it = st.cache.find(dir);
  if (just_read) *just_read = it == st.cache.end();
  if (it != st.cache.end()) return &it->second;
  Listing l;
  if (!ReadListing(dir, l)) return nullptr;
  return &st.cache.emplace(dir, std::move(l)).first->second;
}

// The on-disk spelling of `segment` in `dir`: the exact spelling when it exists, else
// the first that folds to it. Empty when there is none (or `dir` is not a folder).
std::string FindInDir(const std::string& dir, const std::string& segment) {
  const std::string key = ps::LowerAscii(segment);
  for (int attempt = 0; attempt < 2; ++attempt) {
    bool just_read = false;
    Listing* l = GetListing(dir, &just_read);
    if (!l) return {};
    auto it = l->names.find(key);
    if (it != l->names.end() && !it->second.empty()) {
      const auto& v = it->second;
      return std::find(v.begin(), v.end(), segment) != v.end() ? segment : v.front();
    }
    if (attempt == 1 || just_read) break;
    // A miss: read the folder again when it changed behind our back.
    timespec m;
    if (!DirMtime(dir, m)) {
      S().cache.erase(dir);
      return {};
    }
    if (!l->racy && m.tv_sec == l->mtime.tv_sec && m.tv_nsec == l->mtime.tv_nsec) break;
    S().cache.erase(dir);
  }
  return {};
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Splits a game path into segments below the game directory, applying "." and "..". A
// relative path starts from the game directory. False when the result lies outside the
// game directory (a path that steps out and back in is inside) or names a drive.
bool RelativeSegments(std::string_view path, std::vector<std::string>& out) {
  if (path.find('\0') != std::string_view::npos) return false;
  const auto& game = S().game_segments;
  const bool absolute = !path.empty() && IsSeparator(path[0]);
  std::vector<std::string> stack;
  if (!absolute) stack = game;
  bool first = true;
  size_t i = 0;
  while (i < path.size()) {
    size_t j = i;
    while (j < path.size() && !IsSeparator(path[j])) ++j;
    std::string_view seg = path.substr(i, j - i);
    i = j + 1;
    if (seg.empty() || seg == ".") continue;
    // A drive ("c:") names another file system than ours.
    if (first && !absolute && seg.size() == 2 && seg[1] == ':') return false;
    first = false;
    if (seg == "..") {
      if (!stack.empty()) stack.pop_back();  // above the file system's root stays there
      continue;
    }
    stack.emplace_back(seg);
  }
  if (stack.size() < game.size()) return false;
  for (size_t k = 0; k < game.size(); ++k)
    if (!ps::EqualsNoCase(stack[k], game[k])) return false;
  out.assign(std::make_move_iterator(stack.begin() + static_cast<std::ptrdiff_t>(game.size())),
             std::make_move_iterator(stack.end()));
  return true;
}

// The real path of a native path: the longest part of it that exists with its links
// followed, then the rest as given (it does not exist, so no link is in it). Empty when a part
// that exists cannot be followed (a dangling link, which a write would follow wherever it
// points, or a loop), or not even the root can be resolved.
std::string RealPath(const std::string& native) {
  std::string head = native, tail;
  for (;;) {
    if (char* real = realpath(head.c_str(), nullptr)) {
      std::string out(real);
      std::free(real);
      if (!tail.empty()) out = JoinNative(out, tail);
      return out;
    }
    struct stat st;
    if (lstat(head.c_str(), &st) == 0) return {};  // there, but not to be followed
    const size_t slash = head.rfind('/');
    if (slash == std::string::npos || head.size() <= 1) return {};
    const std::string last = head.substr(slash + 1);
    tail = tail.empty() ? last : last + "/" + tail;
    head = slash == 0 ? std::string("/") : head.substr(0, slash);
  }
}

}  // namespace

bool ChangeStaysInside(const std::string& native, const char* what) {
  EnsureGameDir();
  const std::string game = RealPath(S().game_dir), real = RealPath(native);
  const bool inside = !game.empty() && !real.empty() &&
                      (real == game || (real.compare(0, game.size(), game) == 0 &&
                                        (game.back() == '/' || real[game.size()] == '/')));
  if (!inside)
    plog::Printf(plog::Level::Warn, "fs: %s %s is refused: a link leads it out of the game directory", what,
                 native.c_str());
  return inside;
}

std::mutex& Lock() {
  static std::mutex m;
  return m;
}

std::string JoinNative(const std::string& dir, std::string_view name) {
  std::string out = dir;
  if (out.empty() || out.back() != '/') out.push_back('/');
  out.append(name);
  return out;
}

bool ResolveLocked(std::string_view game_path, Resolve mode, Resolved& out) {
  EnsureGameDir();
  std::vector<std::string> segs;
  if (!RelativeSegments(game_path, segs)) return false;
  out = Resolved{};
  out.relative_count = segs.size();
  std::string cur = S().game_dir;
  if (segs.empty()) {
    out.native = cur;
    out.exists = true;
    return true;
  }
  bool missing = false;
  for (size_t k = 0; k < segs.size(); ++k) {
    const bool last = k + 1 == segs.size();
    std::string actual = missing ? std::string() : FindInDir(cur, segs[k]);
    if (actual.empty()) {
      if (mode == Resolve::Existing) return false;
      if (mode == Resolve::ForCreate && !last) return false;
      // ForCreate needs an existing parent folder: a missing last segment is only
      // creatable inside a readable folder.
      if (mode == Resolve::ForCreate && !GetListing(cur)) return false;
      missing = true;
      actual = segs[k];
    }
    if (last) {
      out.parent = cur;
      out.name = actual;
      out.given_name = segs[k];
      out.exists = !missing;
    }
    cur = JoinNative(cur, actual);
    if (missing && !last) out.missing_dirs.push_back(cur);
  }
  out.native = cur;
  return true;
}

void CacheAdd(const std::string& dir, const std::string& name) {
  auto it = S().cache.find(dir);
  if (it == S().cache.end()) return;
  auto& v = it->second.names[ps::LowerAscii(name)];
  if (std::find(v.begin(), v.end(), name) == v.end()) {
    v.push_back(name);
    std::sort(v.begin(), v.end());
  }
}

void CacheRemove(const std::string& dir, const std::string& name) {
  auto it = S().cache.find(dir);
  if (it == S().cache.end()) return;
  auto n = it->second.names.find(ps::LowerAscii(name));
  if (n == it->second.names.end()) return;
  auto& v = n->second;
  v.erase(std::remove(v.begin(), v.end(), name), v.end());
  if (v.empty()) it->second.names.erase(n);
}

void CacheDropTree(const std::string& dir) {
  auto& c = S().cache;
  const std::string prefix = dir + "/";
  for (auto it = c.begin(); it != c.end();) {
    if (it->first == dir || it->first.compare(0, prefix.size(), prefix) == 0)
      it = c.erase(it);
    else
      ++it;
  }
}

std::vector<std::string> CacheReload(const std::string& dir) {
  S().cache.erase(dir);
  std::vector<std::string> names;
  Listing* l = GetListing(dir);
  if (!l) return names;
  for (const auto& [key, v] : l->names) names.insert(names.end(), v.begin(), v.end());
  return names;
}

}  // namespace internal

void SetGameDirectory(const std::string& native_dir) {
  std::lock_guard<std::mutex> lock(internal::Lock());
  internal::SetGameDirLocked(native_dir);
}

std::string GameDirectory() {
  std::lock_guard<std::mutex> lock(internal::Lock());
  internal::EnsureGameDir();
  return internal::S().game_dir;
}

std::string CurrentDirectoryGamePath() {
  std::string s = GameDirectory();
  std::replace(s.begin(), s.end(), '/', '\\');
  if (s.empty() || s.back() != '\\') s.push_back('\\');
  return s;
}

std::optional<std::string> ResolvePath(std::string_view game_path, Resolve mode) {
  std::lock_guard<std::mutex> lock(internal::Lock());
  internal::Resolved r;
  if (!internal::ResolveLocked(game_path, mode, r)) return std::nullopt;
  return r.native;
}

void InvalidateCache() {
  std::lock_guard<std::mutex> lock(internal::Lock());
  internal::S().cache.clear();
}

}  // namespace platform::fs
