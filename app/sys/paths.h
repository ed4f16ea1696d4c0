// Path and text helpers on game paths (backslash paths, compared without case).
//
// Paths split as the game's platform splits them: an optional drive ("c:"), the directory
// up to and including the last '\' or '/', the file name, and the extension from the
// file name's last '.' (with its dot). Rebuilding puts a '\' after a directory that lacks
// one and a '.' before an extension that lacks one.
//
// Results are returned as new texts or edited in place; no length limit applies. Any
// thread may call these (they keep no state; MakeRootPath reads the root directory).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The root directory followed by the relative path ("%s%s").
std::string MakeRootPath(std::string_view relative);
void MakeRootPath(std::string& destination, std::string_view relative);

// Upper-cases the path (ASCII) and collapses each run of '\' and '/' that does not start
// at the first character into the run's last character (a leading "\\" stays double).
// Then the parent steps: repeatedly, the first "\.." that has a '\' somewhere before it
// loses the text from the nearest such '\' up to and including its dots, and the scan
// starts again; a "\.." with no '\' before it stays ("X\..\Y" is kept as it is). Only
// '\' counts in that step: "c:\game\\data/x\..\y" gives "C:\GAME\Y".
std::string PathStandardize(std::string_view source);
void PathStandardize(std::string_view source, std::string& destination);  // destination may be the source

// The file name without directory and extension.
std::string PathBaseName(std::string_view path);
// The same as a view into the path (no copy).
std::string_view PathBaseNameView(std::string_view path);
// The extension with its dot ("" when there is none).
std::string PathExtension(std::string_view path);
// Rebuilds the path with another extension ("" removes it; the dot is optional).
void PathSetExtension(std::string& path, std::string_view extension);
// Rebuilds the path with suffix added to the file name, before the extension.
void PathAppendToBaseName(std::string& path, std::string_view suffix);
// Cuts the path to its drive and directory (the trailing backslash stays).
void PathDirectory(std::string& path);

// Whether a relative path read from a file stays below the folder it is taken from: not
// absolute ('\' or '/' first), no drive (no ':' anywhere), no ".." segment. An empty path
// stays. Every path from game data is checked with this before a root is put in front.
bool PathStaysBelow(std::string_view path);

// Whether a name read from a file or the settings can stand as one segment of a path: not
// empty, no '\' or '/', no drive (no ':'), no NUL, and neither "." nor "..".
bool PathIsOneName(std::string_view name);

// Upper-cases in place (ASCII only).
void StrUpper(std::string& text);
void StrUpper(char* text);
// Substring tests; an empty pattern is always found.
bool StringContains(std::string_view text, std::string_view pattern);
bool StringContainsNoCase(std::string_view text, std::string_view pattern);

// When src is longer than n characters, copies exactly n characters and adds NO
// terminator; otherwise copies src with its NUL. Kept for callers that fill fixed fields
// themselves; every caller that needs a terminated text uses
// platform::strings::CopyBounded (platform/strings/strings.h), which always terminates.
void StringCopyN(char* destination, const char* source, size_t n);
