// Private-profile files: the whole file is read, changed line by line and written back.
#include "platform/profile/profile.h"

#include "platform/strings/strings.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace platform::profile {

namespace {

// Treats a profile file as a list of text lines. A call loads the lines, finds the range of the
// wanted section and searches that range for the key; a write then edits the list and stores all
// of it again. Nothing is kept between calls, so a change made on disk is seen by the next one.
// Paths have their backslashes turned into slashes before a file is opened, and a null path
// becomes an empty one.
std::string NativePath(const char* file) {
  std::string p = file ? file : "";
  std::replace(p.begin(), p.end(), '\\', '/');
  return p;
}

// A file that cannot be opened gives no lines, so a read falls back to its default and a write
// starts from an empty list. Binary mode can leave the '\r' of a "\r\n" ending on the line, so it
// is taken off here.
std::vector<std::string> ReadLines(const char* file) {
  std::vector<std::string> lines;
  std::ifstream in(NativePath(file), std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

bool WriteLines(const char* file, const std::vector<std::string>& lines) {
  std::ofstream out(NativePath(file), std::ios::binary | std::ios::trunc);
  for (const std::string& l : lines) out << l << "\r\n";
  // Flushing before the test pushes buffered bytes out, so a failed write shows in the returned
  // state.
  out.flush();
  return static_cast<bool>(out);
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

bool SameText(const std::string& a, const char* b) { return platform::strings::EqualsNoCase(a, b); }

// The section named by a header line, or false when the line is none.
bool SectionOf(const std::string& line, std::string* name) {
  std::string t = Trim(line);
  if (t.size() < 2 || t.front() != '[') return false;
  size_t close = t.find(']');
  if (close == std::string::npos) return false;
  *name = Trim(t.substr(1, close - 1));
  return true;
}

// A key line's key and value; false for comments and lines without '='.
bool KeyOf(const std::string& line, std::string* key, std::string* value) {
  // Only the first '=' splits the line: "a = b = c" gives key "a" and value "b = c".
  std::string t = Trim(line);
  if (t.empty() || t[0] == ';') return false;
  size_t eq = t.find('=');
  if (eq == std::string::npos) return false;
  *key = Trim(t.substr(0, eq));
  if (value) *value = Trim(t.substr(eq + 1));
  return true;
}

// [begin, end) line range of the section's body; begin is npos when it is missing.
void FindSection(const std::vector<std::string>& lines, const char* section, size_t* header, size_t* end) {
  *header = std::string::npos;
  *end = lines.size();
  std::string name;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!SectionOf(lines[i], &name)) continue;
    // The next header of whatever name closes the section: for "[a]", "x=1", "[b]" and section a,
    // header is 0 and end is 2. With no later header, end stays at the line count.
    if (*header != std::string::npos) {
      *end = i;
      return;
    }
    if (SameText(name, section)) *header = i;
  }
}

DWORD CopyOut(const std::string& s, char* out, DWORD size) {
  if (!out || size == 0) return 0;
  // One byte is held back for the NUL: "english" with size 5 copies "engl" and returns 4. The
  // check for size 0 keeps size - 1 from wrapping.
  DWORD n = std::min<DWORD>(static_cast<DWORD>(s.size()), size - 1);
  std::memcpy(out, s.data(), n);
  out[n] = '\0';
  return n;
}

}  // namespace

DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* default_value, char* out,
                               DWORD size, const char* file) {
  std::string result = default_value ? default_value : "";
  if (section && key) {
    std::vector<std::string> lines = ReadLines(file);
    size_t header, end;
    FindSection(lines, section, &header, &end);
    std::string k, v;
    // For a missing section header is npos, and npos + 1 wraps to 0, which would search from the
    // top of the file; starting at end makes the loop empty.
    for (size_t i = header == std::string::npos ? end : header + 1; i < end; ++i) {
      if (KeyOf(lines[i], &k, &v) && SameText(k, key)) {
        // The length test keeps a lone quote, which is both front and back, from counting as a
        // pair.
        if (v.size() >= 2 && ((v.front() == '"' && v.back() == '"') || (v.front() == '\'' && v.back() == '\'')))
          v = v.substr(1, v.size() - 2);
        result = v;
        break;
      }
    }
  }
  return CopyOut(result, out, size);
}

BOOL WritePrivateProfileStringA(const char* section, const char* key, const char* value, const char* file) {
  if (!section || !file) return FALSE;
  std::vector<std::string> lines = ReadLines(file);
  size_t header, end;
  FindSection(lines, section, &header, &end);
  if (!key) {
    // The range runs from the header up to, but not including, the next header, so the section's
    // comments and blank lines go with it.
    if (header != std::string::npos) lines.erase(lines.begin() + static_cast<long>(header), lines.begin() + static_cast<long>(end));
    return WriteLines(file, lines) ? TRUE : FALSE;
  }
  if (header == std::string::npos) {
    // Deleting a key from a section that does not exist succeeds without touching the file.
    if (!value) return TRUE;
    lines.push_back(std::string("[") + section + "]");
    lines.push_back(std::string(key) + "=" + value);
    return WriteLines(file, lines) ? TRUE : FALSE;
  }
  std::string k;
  // Tracks the last line of the section that is not blank, so a new key lands before the blank
  // lines that separate sections. For "[a]", "x=1", "", "[b]" it ends at 1 and the key is inserted
  // at index 2.
  size_t last = header;
  for (size_t i = header + 1; i < end; ++i) {
    if (!Trim(lines[i]).empty()) last = i;
    if (KeyOf(lines[i], &k, nullptr) && SameText(k, key)) {
      if (value)
        lines[i] = std::string(key) + "=" + value;
      else
        lines.erase(lines.begin() + static_cast<long>(i));
      return WriteLines(file, lines) ? TRUE : FALSE;
    }
  }
  if (value) lines.insert(lines.begin() + static_cast<long>(last + 1), std::string(key) + "=" + value);
  return WriteLines(file, lines) ? TRUE : FALSE;
}

DWORD GetPrivateProfileSectionA(const char* section, char* out, DWORD size, const char* file) {
  // Two bytes are the least that can hold the double NUL that ends the list.
  if (!out || size < 2) return 0;
  std::vector<std::string> lines = ReadLines(file);
  size_t header, end;
  FindSection(lines, section ? section : "", &header, &end);
  std::string all;
  std::string k, v;
  // Each entry carries its own NUL, so "x=1" adds 4 bytes. Values keep their quotes here, unlike
  // in the single-key read.
  for (size_t i = header == std::string::npos ? end : header + 1; i < end; ++i)
    if (KeyOf(lines[i], &k, &v)) all += k + "=" + v + '\0';
  DWORD n = std::min<DWORD>(static_cast<DWORD>(all.size()), size - 2);
  std::memcpy(out, all.data(), n);
  out[n] = '\0';
  out[n + 1] = '\0';
  return n;
}

}  // namespace platform::profile
