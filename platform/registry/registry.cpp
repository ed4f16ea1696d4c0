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

namespace platform::registry {

struct Key {
  std::string path;
};

namespace {

constexpr std::string_view kStringTag = "sz:";
constexpr std::string_view kDwordTag = "dword:";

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

// Strings are written between quotes with "\\", "\r" and "\n" escaped, so that blanks at
// their ends and line breaks survive the profile format.
std::string Encode(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  std::string out(kStringTag);
  out.push_back('"');
  for (char c : text) {
    if (c == '\\') out += "\\\\";
    else if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else out.push_back(c);
  }
  out.push_back('"');
  return out;
}

std::optional<std::string> Decode(std::string_view v) {
  if (v.substr(0, kStringTag.size()) != kStringTag) return std::nullopt;
  v.remove_prefix(kStringTag.size());
  if (v.size() < 2 || v.front() != '"' || v.back() != '"') return std::nullopt;
  v = v.substr(1, v.size() - 2);
  std::string out;
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i] != '\\' || i + 1 == v.size()) {
      out.push_back(v[i]);
      continue;
    }
    const char e = v[++i];
    out.push_back(e == 'r' ? '\r' : e == 'n' ? '\n' : e);
  }
  return out;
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
  return Write(key, [&](const std::string& t) { return platform::profile::SetString(t, key->path, name, Encode(text)); });
}

bool SetDword(HKEY key, std::string_view name, DWORD value) {
  const std::string v = std::string(kDwordTag) + std::to_string(value);
  return Write(key, [&](const std::string& t) { return platform::profile::SetString(t, key->path, name, v); });
}

std::optional<std::string> GetString(HKEY key, std::string_view name) {
  auto v = Read(key, name);
  return v ? Decode(*v) : std::nullopt;
}

std::optional<DWORD> GetDword(HKEY key, std::string_view name) {
  auto v = Read(key, name);
  if (!v || v->substr(0, kDwordTag.size()) != kDwordTag) return std::nullopt;
  const std::string digits = v->substr(kDwordTag.size());
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  const unsigned long long n = std::strtoull(digits.c_str(), nullptr, 10);
  if (n > 0xFFFFFFFFull) return std::nullopt;
  return static_cast<DWORD>(n);
}

bool DeleteValue(HKEY key, std::string_view name) {
  return Write(key, [&](const std::string& t) { return std::optional(platform::profile::RemoveKey(t, key->path, name)); });
}

}  // namespace platform::registry
