// Profile files on game paths: read whole, edited as text, written back whole.
#include <mutex>

#include "platform/base/log.h"
#include "platform/fs/fs.h"
#include "platform/profile/profile.h"
#include "platform/profile/profile_internal.h"

namespace platform::profile {
namespace internal {

std::string LoadText(std::string_view game_path) {
  std::vector<u8> bytes;
  if (!platform::fs::ReadFile(game_path, bytes)) return {};
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace internal

namespace {

using internal::LoadText;

std::mutex& WriteLock() {
  static std::mutex m;
  return m;
}

// Reads, edits and writes the file back through a temporary file and a rename, so that
// an interrupted write never leaves a cut file. A file that exists but cannot be read
// is not replaced. A missing file is edited from start_from's text (when given), which is
// only read.
template <typename Edit>
bool Rewrite(std::string_view game_path, Edit edit, std::string_view start_from = {}) {
  std::lock_guard<std::mutex> lock(WriteLock());
  std::vector<u8> bytes;
  if (!platform::fs::ReadFile(game_path, bytes)) {
    if (platform::fs::ResolvePath(game_path)) return false;
    if (!start_from.empty() && !platform::fs::ReadFile(start_from, bytes)) bytes.clear();
  }
  const std::string before(bytes.begin(), bytes.end());
  std::optional<std::string> text = edit(before);
  if (!text) return false;
  if (*text == before) return true;  // nothing changes: the file stays untouched (or absent)
  const std::string tmp = std::string(game_path) + ".tmp";
  if (!platform::fs::WriteFile(tmp, text->data(), text->size())) return false;
  if (!platform::fs::RenameFile(tmp, game_path)) {
    platform::fs::DeleteFile(tmp);
    plog::Printf(plog::Level::Warn, "could not replace %.*s", static_cast<int>(game_path.size()), game_path.data());
    return false;
  }
  return true;
}

}  // namespace

std::string ReadString(std::string_view game_path, std::string_view section, std::string_view key,
                       std::string_view default_value) {
  return GetString(LoadText(game_path), section, key, default_value);
}

s32 ReadInt(std::string_view game_path, std::string_view section, std::string_view key, s32 default_value) {
  return GetInt(LoadText(game_path), section, key, default_value);
}

bool WriteString(std::string_view game_path, std::string_view section, std::string_view key,
                 std::string_view value) {
  return Rewrite(game_path, [&](const std::string& t) { return SetString(t, section, key, value); });
}

bool WriteStrings(std::string_view game_path, const std::vector<Entry>& entries, std::string_view start_from) {
  return Rewrite(
      game_path,
      [&](const std::string& t) -> std::optional<std::string> {
        std::string text = t;
        for (const Entry& e : entries) {
          std::optional<std::string> next = SetString(text, e.section, e.key, e.value);
          if (!next) return std::nullopt;
          text = std::move(*next);
        }
        return text;
      },
      start_from);
}

bool DeleteKey(std::string_view game_path, std::string_view section, std::string_view key) {
  return Rewrite(game_path, [&](const std::string& t) { return std::optional(RemoveKey(t, section, key)); });
}

bool DeleteSection(std::string_view game_path, std::string_view section) {
  return Rewrite(game_path, [&](const std::string& t) { return std::optional(RemoveSection(t, section)); });
}

}  // namespace platform::profile
