// Private-profile (INI) files: sections in square brackets, "key=value" lines.
//
// Reading, as the game relies on it:
// - section and key names are compared without case, surrounding blanks ignored;
// - lines starting with ';' are comments; a header is "[name]" (a line that starts with
//   '[' but has no ']' is passed over, like blank lines and lines without '='); key lines
//   before the first header belong to no section;
// - a value is the text after the first '=', blanks trimmed, and one pair of enclosing
//   double or single quotes removed (so "\"english\"" reads as english);
// - when a key appears more than once (in one section or in repeated sections of the
//   same name) the first one in the file wins;
// - the default is given only when the key is absent; an empty value reads as "".
// Writing keeps every other line of the file byte for byte, replaces the first
// occurrence of the key, or adds the key at the end of the first section of that name,
// or adds the section at the end of the file. New lines take the file's line ending
// ("\r\n" for a new file). A value is cut at its first line break so that it cannot
// forge lines.
//
// The text functions take the file's bytes (UTF-8 BOM skipped) and return new text; the
// file functions take a game path (platform/fs) and read or rewrite the whole file
// (through a temporary file and a rename). A missing file reads as an empty one, and so does
// one that is not profile text (IsProfileText: empty, binary, another encoding such as
// UTF-16), which a write then replaces as it would create a missing one.
//
// Any thread may call these; writes to files are serialised within the process.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/types.h"

namespace platform::profile {

// ---- Over text ----
// Whether bytes are profile text: at least one section header on a line free of control
// bytes (those below 0x20 other than tab, line feed, carriage return, vertical tab and form
// feed), and control bytes in fewer than one byte in 16. So an empty file, binary data and
// wide encodings (UTF-16) are refused, while a file damaged at a few lines is still read
// (its damaged lines count for nothing); UTF-8 and other 8-bit texts pass.
bool IsProfileText(std::string_view bytes);
// The value of the key, or nothing when the key is absent.
std::optional<std::string> FindValue(std::string_view text, std::string_view section, std::string_view key);
// The value or the default (the default loses its trailing blanks).
std::string GetString(std::string_view text, std::string_view section, std::string_view key,
                      std::string_view default_value);
// The value read as a signed decimal number (leading sign and digits; stops at the first
// other character; no digits gives 0; saturates at the 32-bit range); the default when
// the key is absent or its value is empty.
s32 GetInt(std::string_view text, std::string_view section, std::string_view key, s32 default_value);
// The distinct section names in file order (first spelling), and a section's key names.
std::vector<std::string> SectionNames(std::string_view text);
std::vector<std::string> KeyNames(std::string_view text, std::string_view section);

// Each returns the edited text, or nothing when a name cannot be written (empty or
// holding a line break; a section holding ']'; a key holding '=' or starting with '['
// or ';').
std::optional<std::string> SetString(std::string_view text, std::string_view section, std::string_view key,
                                     std::string_view value);
// Removes every line of the key in every section of that name (a write of a null value).
std::string RemoveKey(std::string_view text, std::string_view section, std::string_view key);
// Removes every section of that name with its lines (a write of a null key).
std::string RemoveSection(std::string_view text, std::string_view section);

// ---- Over files (game paths) ----
// Whether the game path names a regular file that can be read and holds profile text.
bool HoldsProfileText(std::string_view game_path);
std::string ReadString(std::string_view game_path, std::string_view section, std::string_view key,
                       std::string_view default_value);
s32 ReadInt(std::string_view game_path, std::string_view section, std::string_view key, s32 default_value);
// False when the names cannot be written, the folder does not exist or the write fails.
bool WriteString(std::string_view game_path, std::string_view section, std::string_view key,
                 std::string_view value);
// Many keys at once: each entry is set in turn on the text and the file is written once
// (through a temporary file and a rename), whole or not at all. A missing file starts from
// start_from's text (a game path, only read; empty: from nothing), so a file of defaults
// keeps its lines in the file written. False, with the file left as it was and no temporary
// file left behind, when a name cannot be written, the folder does not exist or the write
// fails; `why` (when given) then says what stood in the way, for the caller's message (these
// functions log nothing).
struct Entry {
  std::string section, key, value;
};
bool WriteStrings(std::string_view game_path, const std::vector<Entry>& entries, std::string_view start_from = {},
                  std::string* why = nullptr);
bool DeleteKey(std::string_view game_path, std::string_view section, std::string_view key);
bool DeleteSection(std::string_view game_path, std::string_view section);

// ---- The private-profile calls in their classic shape (file = a game path) ----
// Copies the value (or the default) cut to size - 1 characters and terminated; returns
// the characters copied. A null key lists the section's key names, a null section the
// section names, each terminated, the list ending in a second NUL (returns size - 2 when
// cut).
DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* default_value, char* out,
                               DWORD size, const char* file);
// A null value deletes the key, a null key deletes the section. FALSE when it fails.
BOOL WritePrivateProfileStringA(const char* section, const char* key, const char* value, const char* file);

}  // namespace platform::profile
