// The registry store: a private-profile text file in the user's configuration folder.
#include "platform/registry/registry.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>

#include "platform/profile/profile.h"
#include "platform/registry/registry_values.h"

namespace platform::registry {

struct Key {
  std::string path;
};

namespace {

std::mutex& Mutex() {
  static std::mutex m;
  return m;
}

std::string ConfigHome() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') return xdg;  // relative values are ignored, as the convention says
  const char* home = std::getenv("HOME");
  if (home && home[0]) return std::string(home) + "/.config";
  return {};
}

// The store's text: empty when the file does not exist yet; nothing when it exists but is
// not a regular file or cannot be read, so that a write never replaces values it could not
// see (and a pipe in its place never blocks the program).
std::optional<std::string> Load(const std::string& file) {
  struct stat st;
  if (stat(file.c_str(), &st) != 0) return errno == ENOENT ? std::optional<std::string>(std::string()) : std::nullopt;
  if (!S_ISREG(st.st_mode)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text{std::istreambuf_iterator<char>(in), {}};
  if (in.bad()) return std::nullopt;
  return text;
}

bool Store(const std::string& file, const std::string& text) {
  const std::string dir = file.substr(0, file.rfind('/'));
  const std::string parent = dir.substr(0, dir.rfind('/'));
  mkdir(parent.c_str(), 0700);  // the configuration folder itself may be missing
  mkdir(dir.c_str(), 0700);
  const std::string tmp = file + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out.flush()) return false;
  }
  if (std::rename(tmp.c_str(), file.c_str()) != 0) {
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

std::optional<std::string> Read(HKEY key, std::string_view name) {
  if (!key) return std::nullopt;
  std::lock_guard<std::mutex> lock(Mutex());
  const std::string file = StorePath();
  if (file.empty()) return std::nullopt;
  const std::optional<std::string> text = Load(file);
  if (!text) return std::nullopt;
  return platform::profile::FindValue(*text, key->path, name);
}

template <typename Edit>
bool Write(HKEY key, Edit edit) {
  if (!key) return false;
  std::lock_guard<std::mutex> lock(Mutex());
  const std::string file = StorePath();
  if (file.empty()) return false;
  const std::optional<std::string> old = Load(file);
  if (!old) return false;
  std::optional<std::string> text = edit(*old);
  return text && Store(file, *text);
}

}  // namespace

std::string StorePath() {
  const std::string home = ConfigHome();
  return home.empty() ? std::string() : home + "/orv/registry.txt";
}

HKEY CreateKey(std::string_view path) {
  if (StorePath().empty() || path.empty()) return nullptr;
  return new Key{std::string(path)};
}

void CloseKey(HKEY key) { delete key; }

bool SetString(HKEY key, std::string_view name, std::string_view text) {
  return Write(key, [&](const std::string& t) { return platform::profile::SetString(t, key->path, name, EncodeString(text)); });
}

bool SetDword(HKEY key, std::string_view name, DWORD value) {
  const std::string v = EncodeDword(value);
  return Write(key, [&](const std::string& t) { return platform::profile::SetString(t, key->path, name, v); });
}

std::optional<std::string> GetString(HKEY key, std::string_view name) {
  auto v = Read(key, name);
  return v ? DecodeString(*v) : std::nullopt;
}

std::optional<DWORD> GetDword(HKEY key, std::string_view name) {
  auto v = Read(key, name);
  return v ? DecodeDword(*v) : std::nullopt;
}

}  // namespace platform::registry
