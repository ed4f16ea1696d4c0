// The editing configuration's registry values.
#include <algorithm>
#include <cstring>

#include "app/base/build_config.h"
#include "shell/core/krepa.h"
#include "platform/registry/registry.h"

namespace reg = platform::registry;

namespace {

constexpr const char* kKey = "Software\\Brisom_Studios\\KREPA";

// Cuts the text to size - 1 characters and ends it: with size 4, "abcdef" gives n = min(6, 3) = 3,
// so "abc". Null text gives an empty string; a null buffer or size 0 writes nothing.
void CopyBounded(char* out, const char* text, size_t size) {
  if (!out || size == 0) return;
  const size_t n = text ? std::min(std::strlen(text), size - 1) : 0;
  if (n) std::memcpy(out, text, n);
  out[n] = '\0';
}

}  // namespace

void KREPA_RegWriteInt(const char* name, DWORD value) {
  if (KREPA_IsGameConfiguration() || !name) return;
  if (reg::HKEY key = reg::CreateKey(kKey)) {
    reg::SetDword(key, name, value);
    reg::CloseKey(key);
  }
}

void KREPA_RegWriteString(const char* name, const char* text) {
  if (KREPA_IsGameConfiguration() || !name) return;
  if (reg::HKEY key = reg::CreateKey(kKey)) {
    // Null text is stored as an empty string, so the value still exists afterwards.
    reg::SetString(key, name, text ? text : "");
    reg::CloseKey(key);
  }
}

void KREPA_RegReadInt(const char* name, DWORD* out, DWORD default_value) {
  if (KREPA_IsGameConfiguration() || !out) return;
  // A null name shares the path of a key that cannot be opened, so the caller still gets the
  // default.
  reg::HKEY key = name ? reg::CreateKey(kKey) : nullptr;
  if (!key) {
    *out = default_value;
    return;
  }
  *out = reg::GetDword(key, name).value_or(default_value);
  reg::CloseKey(key);
}

void KREPA_RegReadString(const char* name, char* out, const char* default_text, size_t size) {
  if (KREPA_IsGameConfiguration() || !out) return;
  reg::HKEY key = name ? reg::CreateKey(kKey) : nullptr;
  if (!key) {
    CopyBounded(out, default_text, size);
    return;
  }
  // The named local keeps the string alive while its characters are copied; a value that cannot be
  // read falls back to default_text.
  const auto value = reg::GetString(key, name);
  CopyBounded(out, value ? value->c_str() : default_text, size);
  reg::CloseKey(key);
}
