// Private-profile (INI) files: sections in square brackets, key=value lines, looked up without
// case. Writes keep every other line of the file as it was.
//
// Stand-in with the calls the settings need, until the full private-profile layer lands; the
// file is a native path in which backslashes are taken as folder separators.
// Main thread only.
#pragma once

#include "platform/base/types.h"

namespace platform::profile {

// The value of section/key with surrounding blanks and one pair of enclosing quotes removed,
// cut to size - 1 characters, else the default. Returns the number of characters copied.
DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* default_value, char* out,
                               DWORD size, const char* file);
// Writes section/key=value: replaces the key's line, else adds it after the section's last
// line, else adds the section at the end of the file (created when missing). A null value
// removes the key; a null key removes the section. FALSE when the file cannot be written.
BOOL WritePrivateProfileStringA(const char* section, const char* key, const char* value, const char* file);
// The section's lines as "key=value\0...\0\0" (cut to size); returns the characters copied
// without the final terminator, 0 for a missing or empty section.
DWORD GetPrivateProfileSectionA(const char* section, char* out, DWORD size, const char* file);

}  // namespace platform::profile
