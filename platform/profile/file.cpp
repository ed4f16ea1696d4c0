// Profile files on game paths: read whole, edited as text, written back whole.
#include <cerrno>
#include <cstring>
#include <mutex>

#include "platform/fs/fs.h"
#include "platform/profile/profile.h"
#include "platform/profile/profile_internal.h"

namespace platform::profile {
namespace internal {

std::string LoadText(std::string_view game_path) {
  std::vector<u8> bytes;
  if (!platform::fs::ReadFile(game_path, bytes)) return {};
  std::string text(bytes.begin(), bytes.end());
  if (!IsProfileText(text)) return {};
  return text;
}

}  // namespace internal

namespace {

using internal::LoadText;

std::mutex& WriteLock() {
  static std::mutex m;
  return m;
}

void Say(std::string* why, const std::string& text) {
  if (why) *why = text;
}

// What the system said of the call that just failed.
std::string SystemReason() { return errno ? std::strerror(errno) : "the system refused it"; }

// Reads, edits and writes the file back through a temporary file and a rename, so that
// an interrupted write never leaves a cut file, and a failed one leaves the file as it was
// with no temporary file beside it. A file that exists but cannot be read (or is no file)
// is not replaced. A missing file, or one that is not profile text, is edited from
// start_from's text (when given), which is only read.
template <typename Edit>
bool Rewrite(std::string_view game_path, Edit edit, std::string_view start_from = {}, std::string* why = nullptr) {
  std::lock_guard<std::mutex> lock(WriteLock());
  std::vector<u8> bytes;
  if (!platform::fs::ReadFile(game_path, bytes)) {
    if (platform::fs::ResolvePath(game_path)) {
      Say(why, platform::fs::FileExists(game_path) ? "it cannot be read, so it is not replaced"
                                                   : "something that is not a file stands in its place");
      return false;
    }
    bytes.clear();
  }
  std::string before(bytes.begin(), bytes.end());
  const bool usable = IsProfileText(before);
  if (!usable && !start_from.empty() && !platform::fs::ReadFile(start_from, bytes)) bytes.clear();
  std::string start = usable ? before : std::string(bytes.begin(), bytes.end());
  if (!usable && !IsProfileText(start)) start.clear();
  std::optional<std::string> text = edit(start);
  if (!text) {
    Say(why, "a name cannot be written");
    return false;
  }
  if (*text == before) return true;  // nothing changes: the file stays untouched (or absent)
  if (!usable && text->empty()) return true;  // nothing to write in its place
  const std::string tmp = std::string(game_path) + ".tmp";
  errno = 0;
  if (!platform::fs::WriteFile(tmp, text->data(), text->size())) {
    const std::string reason = SystemReason();
    Say(why, platform::fs::ResolvePath(game_path, platform::fs::Resolve::ForCreate) ? reason
                                                                                   : "its folder does not exist");
    platform::fs::DeleteFile(tmp);  // a cut or empty temporary file helps nobody
    return false;
  }
  errno = 0;
  if (!platform::fs::RenameFile(tmp, game_path)) {
    Say(why, "it could not be replaced: " + SystemReason());
    platform::fs::DeleteFile(tmp);
    return false;
  }
  return true;
}

}  // namespace

bool HoldsProfileText(std::string_view game_path) {
  std::vector<u8> bytes;
  return platform::fs::ReadFile(game_path, bytes) &&
         IsProfileText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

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

bool WriteStrings(std::string_view game_path, const std::vector<Entry>& entries, std::string_view start_from,
                  std::string* why) {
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
      start_from, why);
}

bool DeleteKey(std::string_view game_path, std::string_view section, std::string_view key) {
  return Rewrite(game_path, [&](const std::string& t) { return std::optional(RemoveKey(t, section, key)); });
}

bool DeleteSection(std::string_view game_path, std::string_view section) {
  return Rewrite(game_path, [&](const std::string& t) { return std::optional(RemoveSection(t, section)); });
}

}  // namespace platform::profile
