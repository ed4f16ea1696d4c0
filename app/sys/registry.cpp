/*
 * Turns the registry layer's answers into HRESULTs and fallback values. Both reads return S_OK
 * even when no value was found, so a caller learns of a missing value only through the default
 * text or an unchanged number.
 */
#include "app/sys/registry.h"

namespace reg = platform::registry;

HRESULT RegistryWriteString(HKEY key, std::string_view name, std::string_view text) {
  return reg::SetString(key, name, text) ? S_OK : E_FAIL;
}

HRESULT RegistryWriteDword(HKEY key, std::string_view name, DWORD value) {
  return reg::SetDword(key, name, value) ? S_OK : E_FAIL;
}

HRESULT RegistryReadString(HKEY key, std::string_view name, std::string& buffer, size_t buffer_size,
                           std::string_view default_text) {
  // Must stay alive until the assign below, because text may view its characters.
  const auto v = reg::GetString(key, name);
  // A value that does not fit with its NUL cannot be read, as with a short buffer.
  const std::string_view text = v && v->size() < buffer_size ? std::string_view(*v) : default_text;
  // A size of 0 gives an empty text instead of wrapping in the subtraction; with size 4, a default
  // of "abcdef" is cut to "abc".
  buffer.assign(text.substr(0, buffer_size ? buffer_size - 1 : 0));
  return S_OK;
}

HRESULT RegistryReadDword(HKEY key, std::string_view name, DWORD& value) {
  if (const auto v = reg::GetDword(key, name)) value = *v;
  return S_OK;
}

std::string ReadComInfo() {
  constexpr size_t kComInfoSize = 512;
  std::string info;
  HKEY key = reg::CreateKey("Software\\Brisom_Studios\\OrliCom");
  RegistryReadString(key, "ComInfo", info, kComInfoSize, "");
  reg::CloseKey(key);
  return info;
}
