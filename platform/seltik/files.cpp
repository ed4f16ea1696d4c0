// Paths, the file source, resource packs, and finding a named file's bytes.
#include <cstdio>

#include "platform/base/log.h"
#include "platform/seltik/internal.h"

namespace platform::seltik {
namespace detail {
namespace {

// Turns the name a caller gives into a file's bytes. LoadNamed normalises the name and tries it
// under the path for its kind, then directly under the root; LoadRelative looks for each candidate
// in the resource packs, then in the caller's file source or on disk. Names are kept with
// backslashes throughout, and only ReadNative turns them into slashes.
constexpr long kMaxFileBytes = 256L << 20;  // no sound file of the game comes near this

// An empty file succeeds with no bytes. After a short read the buffer may already be resized, so
// use it only when this returns true.
bool ReadNative(const char* path, std::vector<u8>* out, void*) {
  std::string native(path);
  for (char& c : native)
    if (c == '\\') c = '/';
  std::FILE* f = std::fopen(native.c_str(), "rb");
  if (!f) return false;
  bool ok = std::fseek(f, 0, SEEK_END) == 0;
  long size = ok ? std::ftell(f) : -1;
  ok = ok && size >= 0 && size <= kMaxFileBytes && std::fseek(f, 0, SEEK_SET) == 0;
  if (ok) {
    out->resize(static_cast<size_t>(size));
    ok = std::fread(out->data(), 1, out->size(), f) == out->size();
  }
  std::fclose(f);
  return ok;
}

// A path as the library keeps it: backslashes, with a trailing one unless empty.
std::string DirPath(const char* path) {
  std::string p = path ? path : "";
  for (char& c : p)
    if (c == '/') c = '\\';
  // The trailing separator lets paths be joined by plain appending: "sfx/steps" becomes
  // "sfx\steps\".
  if (!p.empty() && p.back() != '\\') p += '\\';
  return p;
}

// A relative name that stays under the root: no "..", no drive or leading separator.
bool SafeRelative(const std::string& name) {
  if (name.empty() || name[0] == '\\' || name.find(':') != std::string::npos) return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('\\', start);
    if (end == std::string::npos) end = name.size();
    // Only a whole part equal to ".." is refused: "a\..\b" fails, while "a..b" passes.
    if (name.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

const std::string& KindPath(Kind kind) {
  State& s = S();
  switch (kind) {
    case Kind::Ambiance: return s.ambiance_path;
    case Kind::Environment: return s.environment_path;
    default: return s.sample_path;
  }
}

bool LoadRelative(const std::string& rel, std::vector<u8>* out) {
  State& s = S();
  if (!SafeRelative(rel)) return false;
  // Packs are asked in the order they were added and the first hit wins over a loose file. They
  // get the relative name, without the root.
  if ((s.enabled & SKL_FLAG_RESOURCE_PACKS) && s.files.read_pack_file)
    for (const Pack& p : s.packs)
      if (s.files.read_pack_file(p.handle, rel.c_str(), out, s.files.user)) return true;
  std::string full = s.root + rel;
  return s.files.read_file ? s.files.read_file(full.c_str(), out, s.files.user) : ReadNative(full.c_str(), out, nullptr);
}

}  // namespace

// With sample path "sfx\", the name "step.wav" is tried as "sfx\step.wav" and then as "step.wav".
// The second try also finds names that already contain the kind's path.
bool LoadNamed(Kind kind, const char* name, std::vector<u8>* out) {
  State& s = S();
  if (!name || !*name) return false;
  std::string n = DirPath(name);
  n.pop_back();  // DirPath added a trailing separator
  // A full path under the root is cut down to a relative one, since SafeRelative would refuse its
  // drive.
  if (!s.root.empty() && platform::strings::StartsWithNoCase(n, s.root)) n.erase(0, s.root.size());
  std::string in_kind = KindPath(kind) + n;
  if (LoadRelative(in_kind, out)) return true;
  return in_kind != n && LoadRelative(n, out);
}

void ClosePacks() {
  State& s = S();
  if (s.files.close_pack)
    for (Pack& p : s.packs) s.files.close_pack(p.handle, s.files.user);
  s.packs.clear();
}

}  // namespace detail

using namespace detail;

void sklSetFileSource(const sklFileSource* source) {
  auto lock = Lock();
  State& s = S();
  ClosePacks();  // the packs were opened by the previous source
  s.files = source ? *source : sklFileSource{};
}

namespace {
// Needs an initialised library, as sklClean clears these paths. An empty path is allowed and
// clears the field; null is an error.
sklError SetPath(std::string State::*field, const char* path) {
  auto lock = Lock();
  State& s = S();
  if (!s.initialised) return SKL_ERROR_NOT_READY;
  if (!path) return SKL_ERROR;
  s.*field = DirPath(path);
  return SKL_OK;
}
}  // namespace

sklError sklSetRootPath(const char* path) { return SetPath(&State::root, path); }
sklError sklSetSamplePath(const char* path) { return SetPath(&State::sample_path, path); }
sklError sklSetAmbiancePath(const char* path) { return SetPath(&State::ambiance_path, path); }
sklError sklSetEnvironmentPath(const char* path) { return SetPath(&State::environment_path, path); }

sklError sklAddResourcePack(const char* path) {
  auto lock = Lock();
  State& s = S();
  if (!s.initialised) return SKL_ERROR_NOT_READY;
  // Packs need a file source that can both open and read them. A pack may be added while the
  // resource pack switch is off, but is not searched until it is on.
  if (!path || !*path || !s.files.open_pack || !s.files.read_pack_file) return SKL_ERROR;
  void* handle = s.files.open_pack(path, s.files.user);
  if (!handle) {
    plog::Printf(plog::Level::Warn, "seltik: cannot open resource pack %s", path);
    return SKL_ERROR_FILE;
  }
  s.packs.push_back(Pack{path, handle});
  return SKL_OK;
}

}  // namespace platform::seltik
