// The missing-file log of the archive-side lookups.
#include <string>

#include "app/files/archive.h"
#include "app/files/archive_source.h"

namespace fs = platform::fs;

// Holds the path and a flag instead of an open handle: each logged line reopens the file, seeks to
// its end and closes it, and logging stays off unless the opening call could create and close the
// file.
static std::string g_log_path;
static bool g_log_enabled = false;

void PAK_OpenNotFoundLog(std::string_view path) {
  g_log_path.assign(path);
  g_log_enabled = false;
  fs::RawHandle h = fs::Open(path, fs::OpenMode::CreateWrite);
  if (!h) return;
  g_log_enabled = fs::Close(h);
}

bool PAK_LogNotFound(std::string_view path) {
  if (!g_log_enabled) return false;
  fs::RawHandle h = fs::Open(g_log_path, fs::OpenMode::CreateReadWrite);
  if (!h) return false;
  std::string line = "Not Found ";
  line.append(path);
  line += '\n';
  bool ok = fs::SeekTo(h, 0, fs::Seek::End) >= 0 && PAK_WriteFully(h, line.data(), line.size());
  // Close runs first so that the handle is released even when the seek or write failed.
  return fs::Close(h) && ok;
}

void PAK_CloseNotFoundLog() {
  g_log_enabled = false;
  g_log_path.clear();
}
