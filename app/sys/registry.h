// Registry value helpers over keys the caller opened (platform/registry), and the
// in-house tool's key. Used by the editing configuration only; the game configuration
// never calls them.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/base/types.h"
#include "platform/registry/registry.h"

using platform::registry::HKEY;

// S_OK, or E_FAIL when the write fails.
HRESULT RegistryWriteString(HKEY key, std::string_view name, std::string_view text);
HRESULT RegistryWriteDword(HKEY key, std::string_view name, DWORD value);
// S_OK. The value when it can be read and fits buffer_size characters with its NUL,
// else the default; either is cut to buffer_size - 1 characters.
HRESULT RegistryReadString(HKEY key, std::string_view name, std::string& buffer, size_t buffer_size,
                           std::string_view default_text);
// S_OK. On failure value is left unchanged.
HRESULT RegistryReadDword(HKEY key, std::string_view name, DWORD& value);

// The string value "ComInfo" of "Software\Brisom_Studios\OrliCom" (at most 511
// characters; "" when it cannot be read). The key is created when missing.
std::string ReadComInfo();
