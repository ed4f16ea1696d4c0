// Path standardisation, splitting and rebuilding, and the small text helpers.
#include "app/sys/paths.h"

#include <cstring>

#include "app/base/root_directory.h"
#include "platform/strings/strings.h"

namespace ps = platform::strings;

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

struct SplitPath {
  std::string drive, dir, name, ext;
};

// Cuts from the left: drive, then directory, then the name at its last dot. "c:\a.b\n.txt" gives
// "c:", "\a.b\", "n" and ".txt"; the directory goes first, so a dot in a folder name is not taken
// for an extension. The parts joined give back the input.
SplitPath Split(std::string_view path) {
  SplitPath s;
  if (path.size() >= 2 && path[1] == ':') {
    s.drive = path.substr(0, 2);
    path.remove_prefix(2);
  }
  const size_t slash = path.find_last_of("\\/");
  if (slash != std::string_view::npos) {
    s.dir = path.substr(0, slash + 1);
    path.remove_prefix(slash + 1);
  }
  const size_t dot = path.rfind('.');
  s.name = path.substr(0, dot);
  if (dot != std::string_view::npos) s.ext = path.substr(dot);
  return s;
}

// An empty directory gets no separator, so "c:" with "n" stays "c:n" and does not turn into a path
// from the drive's root.
std::string Make(const SplitPath& s) {
  std::string out = s.drive;
  out += s.dir;
  if (!s.dir.empty() && !IsSeparator(s.dir.back())) out += '\\';
  out += s.name;
  if (!s.ext.empty() && s.ext[0] != '.') out += '.';
  out += s.ext;
  return out;
}

}  // namespace

std::string MakeRootPath(std::string_view relative) { return KREPA_RootDirectory + std::string(relative); }

void MakeRootPath(std::string& destination, std::string_view relative) { destination = MakeRootPath(relative); }

std::string PathStandardize(std::string_view source) {
  // 1. Upper case; a run of separators after the first character keeps its last one.
  std::string p;
  p.reserve(source.size());
  for (size_t i = 0; i < source.size(); ++i) {
    // Moves i to the run's last separator, which is then appended below. Index 0 is left out, so
    // three leading backslashes become two: the first, and the last of the remaining run.
    if (i > 0 && IsSeparator(source[i])) {
      while (i + 1 < source.size() && IsSeparator(source[i + 1])) ++i;
    }
    p += ps::ToUpperAscii(source[i]);
  }
  // 2. "\.." steps, each removal starting the scan again from the beginning.
  size_t from = 0;
  for (;;) {
    const size_t at = p.find("\\..", from);
    if (at == std::string::npos) break;
    // With at == 0, at - 1 would wrap round and rfind would search the whole text, finding a
    // backslash that is not before the step.
    const size_t before = at == 0 ? std::string::npos : p.rfind('\\', at - 1);
    if (before == std::string::npos) {
      // Moving past the kept step is what ends the loop; the same match would otherwise be found
      // again.
      from = at + 1;  // no earlier backslash: kept, go on after it
      continue;
    }
    // In "C:\GAME\DATA/X\..\Y" at is 14 and before is 7, so 10 characters go and "C:\GAME\Y"
    // remains.
    p.erase(before, at + 3 - before);
    // Steps can follow one another: "\A\B\..\.." first becomes "\A\..", then the empty text.
    from = 0;
  }
  return p;
}

void PathStandardize(std::string_view source, std::string& destination) {
  std::string result = PathStandardize(source);  // source may view destination
  destination = std::move(result);
}

std::string PathBaseName(std::string_view path) { return std::string(PathBaseNameView(path)); }

// Makes the same cuts as Split without allocating. The result points into the caller's text and
// must not outlive it; with no dot, rfind gives npos and substr takes the whole name.
std::string_view PathBaseNameView(std::string_view path) {
  if (path.size() >= 2 && path[1] == ':') path.remove_prefix(2);
  const size_t slash = path.find_last_of("\\/");
  if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
  return path.substr(0, path.rfind('.'));
}

std::string PathExtension(std::string_view path) { return Split(path).ext; }

void PathSetExtension(std::string& path, std::string_view extension) {
  SplitPath s = Split(path);
  s.ext = extension;
  path = Make(s);
}

void PathAppendToBaseName(std::string& path, std::string_view suffix) {
  SplitPath s = Split(path);
  s.name += suffix;
  path = Make(s);
}

void PathDirectory(std::string& path) {
  SplitPath s = Split(path);
  s.name.clear();
  s.ext.clear();
  path = Make(s);
}

bool PathIsOneName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("\\/:") == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

// Compares whole segments, so "a..b" and "..." pass while "a\.." fails at its second segment.
bool PathStaysBelow(std::string_view path) {
  if (path.empty()) return true;
  if (path[0] == '\\' || path[0] == '/' || path.find(':') != std::string_view::npos) return false;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find_first_of("\\/", start);
    // The last segment ends at the text's end; start then becomes size + 1, which stops the loop.
    if (end == std::string_view::npos) end = path.size();
    if (path.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

void StrUpper(std::string& text) { ps::UpperAsciiInPlace(text); }
void StrUpper(char* text) { ps::UpperAsciiInPlace(text); }

bool StringContains(std::string_view text, std::string_view pattern) {
  return text.find(pattern) != std::string_view::npos;
}

bool StringContainsNoCase(std::string_view text, std::string_view pattern) {
  return ps::FindNoCase(text, pattern) != std::string_view::npos;
}

// The destination needs room for n + 1 bytes, as a source of exactly n characters is copied with
// its NUL: "abcd" with n = 4 writes 5 bytes.
void StringCopyN(char* destination, const char* source, size_t n) {
  const size_t len = std::strlen(source);
  if (len > n) {
    std::memcpy(destination, source, n);
  } else {
    std::memcpy(destination, source, len + 1);
  }
}
