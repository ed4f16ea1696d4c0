// The current user's registry keys that the editing configuration keeps between runs:
// string and 32-bit values under key paths such as "Software\Brisom_Studios\Krepa".
//
// They live in one small text file, "$XDG_CONFIG_HOME/orv/registry.txt" (XDG_CONFIG_HOME
// defaults to "$HOME/.config"), one section per key and one line per value:
//     [Software\Brisom_Studios\Krepa]
//     LastWorkingDir=sz:"c:\orv\"
//     WND_IO_DlgProc_POSX=dword:0
// Key paths and value names are compared without case. The file is read at every call
// and rewritten whole (through a temporary file and a rename) at every write, so a
// change made by another run is seen. The location is taken from the environment at
// every call (tests point XDG_CONFIG_HOME at a folder of their own).
//
// Any thread may call these; calls are serialised within the process.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/base/types.h"

namespace platform::registry {

struct Key;
using HKEY = Key*;

// Opens a key of the current user, creating it when missing; null when the store has no
// location (neither XDG_CONFIG_HOME nor HOME is set). The caller closes it.
HKEY CreateKey(std::string_view path);
void CloseKey(HKEY key);

// False when the store cannot be written or the name is unusable (empty, holding '=', a
// line break, or starting with '[' or ';'). A string is kept up to its first NUL.
bool SetString(HKEY key, std::string_view name, std::string_view text);
bool SetDword(HKEY key, std::string_view name, DWORD value);
// Nothing when the value is missing or holds the other kind.
std::optional<std::string> GetString(HKEY key, std::string_view name);
std::optional<DWORD> GetDword(HKEY key, std::string_view name);

// The store's native path at this moment ("" when it has no location).
std::string StorePath();

}  // namespace platform::registry
