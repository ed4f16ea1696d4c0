// The private-profile calls in their classic shape, over the text functions.
#include <cstring>

#include "platform/profile/profile.h"
#include "platform/profile/profile_internal.h"
#include "platform/strings/strings.h"

namespace platform::profile {
namespace {

DWORD CopyOut(std::string_view s, char* out, DWORD size) {
  if (!out || size == 0) return 0;
  return static_cast<DWORD>(platform::strings::CopyBounded(out, size, s.substr(0, size - 1)));
}

// Writes NUL-terminated entries and a final NUL; entries that do not fit are cut, and
// the count is then size - 2, as the classic calls report it.
DWORD CopyList(const std::vector<std::string>& entries, char* out, DWORD size) {
  if (!out || size == 0) return 0;
  if (size == 1) {
    out[0] = '\0';
    return 0;
  }
  std::string all;
  for (const std::string& e : entries) all.append(e).push_back('\0');
  if (all.size() + 1 <= size) {
    std::memcpy(out, all.data(), all.size());
    out[all.size()] = '\0';
    return static_cast<DWORD>(all.empty() ? 0 : all.size());
  }
  std::memcpy(out, all.data(), size - 2);
  out[size - 2] = '\0';
  out[size - 1] = '\0';
  return size - 2;
}

}  // namespace

DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* default_value, char* out,
                               DWORD size, const char* file) {
  const std::string text = internal::LoadText(file ? file : "");
  if (!section) return CopyList(SectionNames(text), out, size);
  if (!key) return CopyList(KeyNames(text, section), out, size);
  return CopyOut(GetString(text, section, key, default_value ? default_value : ""), out, size);
}

BOOL WritePrivateProfileStringA(const char* section, const char* key, const char* value, const char* file) {
  if (!section || !file) return FALSE;
  bool ok;
  if (!key)
    ok = DeleteSection(file, section);
  else if (!value)
    ok = DeleteKey(file, section, key);
  else
    ok = WriteString(file, section, key, value);
  return ok ? TRUE : FALSE;
}

}  // namespace platform::profile
