// The archive's own tools, reached by no game path: writing a subtree to disk, and the same
// with every file read a second time through a handle in pieces of random length.
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <vector>

#include "app/files/archive.h"
#include "platform/fs/fs.h"
#include "platform/random/random.h"
#include "platform/window/msgbox.h"

namespace fs = platform::fs;
namespace win = platform::window;

bool PAK_SafeSegment(std::string_view s) {
  return !s.empty() && s != "." && s != ".." && s.find('/') == std::string_view::npos &&
         s.find('\\') == std::string_view::npos && s.find('\0') == std::string_view::npos &&
         s.find(':') == std::string_view::npos;
}

namespace {

void Box(const std::string& text, const char* caption) { win::MessageBox(nullptr, text.c_str(), caption, win::MB_OK); }

// The node's path from the archive's root (segments with their backslashes), or false when
// a segment is unsafe to write.
bool NodePath(const PAK_DIRECTORY* d, std::string& out) {
  std::vector<const PAK_DIRECTORY*> chain;
  for (; d && d->parent; d = d->parent) chain.push_back(d);
  out.clear();
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    std::string_view seg = (*it)->name;
    if (!seg.empty() && seg.back() == '\\') seg.remove_suffix(1);
    if (!PAK_SafeSegment(seg)) return false;
    out.append(seg);
    out += '\\';
  }
  return true;
}

// Reads the entry again through a handle, in pieces of random length; false (with its box
// shown) when a handle cannot be opened or a piece comes back short or different.
bool ReadInPieces(PAK_ARCHIVE* a, const std::string& path, const u8* whole, size_t size, std::ostream& out) {
  const PAK_ARCHIVE_HANDLE h = PAK_ArchiveFopen(a, path, "rb");
  if (!h) {
    Box(path, "ERROR fopen!!");
    return false;
  }
  std::vector<u8> piece;
  size_t done = 0;
  bool ok = true;
  while (done < size) {
    const size_t left = size - done;
    size_t want = left > 49 ? static_cast<size_t>(platform::random::Rand()) % left : left;
    if (want == 0) want = 1;
    piece.resize(want);
    const size_t got = PAK_ArchiveFread(a, piece.data(), 1, want, h);
    if (got != want || std::memcmp(piece.data(), whole + done, want) != 0) {
      Box(path, "ERROR fread!!");
      ok = false;
      break;
    }
    done += want;
    out << (size - done) << "\r";
  }
  out << (size - done) << "\n";
  PAK_ArchiveFclose(a, h);
  return ok;
}

int WriteTree(PAK_ARCHIVE* a, std::string_view target, const PAK_DIRECTORY* node, bool check, std::ostream& out,
              std::ostream& err) {
  if (!a->root || !node) return 1;
  std::string base(target);
  if (!base.empty() && base.back() != '\\' && base.back() != '/') base += '\\';
  int failures = 0;
  auto visit = [&](auto& self, const PAK_DIRECTORY* d) -> void {
    std::string rel;
    if (!NodePath(d, rel)) {
      std::string shown;
      PAK_DirectoryBuildPath(d, shown);
      err << "skipped unsafe directory \"" << shown << "\"\n";
      ++failures;
      return;
    }
    const std::string folder = base + rel;
    if (!folder.empty() && !fs::CreateDirectories(folder)) {
      err << "cannot create " << folder << "\n";
      ++failures;
      return;
    }
    for (const PAK_ENTRY* e : PAK_DirectoryFiles(d)) {
      const std::string path = rel + e->name;
      if (!PAK_SafeSegment(e->name)) {
        err << "skipped unsafe name \"" << path << "\"\n";
        ++failures;
        continue;
      }
      size_t size = 0;
      void* buf = PAK_ArchiveReadAlloc(a, path, &size);
      if (!buf) {
        err << "cannot read \"" << path << "\" (damaged entry)\n";
        Box(path, "No Found!!");
        ++failures;
        continue;
      }
      const std::string file = folder + e->name;
      if (!fs::WriteFile(file, buf, size)) {
        err << "cannot write " << file << "\n";
        ++failures;
      } else {
        out << file << "\n";
        if (check && !ReadInPieces(a, path, static_cast<const u8*>(buf), size, out)) ++failures;
      }
      std::free(buf);
    }
    for (const PAK_DIRECTORY* c : PAK_DirectoryChildren(d)) self(self, c);
  };
  visit(visit, node);
  return failures;
}

}  // namespace

int PAK_ArchiveExtractTree(PAK_ARCHIVE* a, std::string_view target, const PAK_DIRECTORY* node, std::ostream& out,
                           std::ostream& err) {
  return WriteTree(a, target, node, false, out, err);
}

int PAK_ArchiveCheckTree(PAK_ARCHIVE* a, std::string_view target, const PAK_DIRECTORY* node, std::ostream& out,
                         std::ostream& err) {
  return WriteTree(a, target, node, true, out, err);
}
