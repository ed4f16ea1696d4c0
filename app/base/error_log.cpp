/*
 * Keeps the log's path and an on switch, and opens and closes the file for each write, so no
 * handle stays open in between.
 */
#include <string>

#include "app/base/error_boxes.h"
#include "platform/fs/fs.h"

namespace fs = platform::fs;

namespace {
std::string g_log_path;
bool g_log_enabled = false;
}  // namespace

bool OpenErrorLog(const char* path) {
  g_log_path = path ? path : "";
  // An empty path opens nothing, which leaves the log off.
  const fs::RawHandle h = g_log_path.empty() ? 0 : fs::Open(g_log_path, fs::OpenMode::CreateWrite);
  g_log_enabled = h != 0;
  if (h) fs::Close(h);
  return g_log_enabled;
}

bool WriteErrorLog(const char* text) {
  if (!g_log_enabled) return false;
  const fs::RawHandle h = fs::Open(g_log_path, fs::OpenMode::CreateReadWrite);
  if (!h) return false;
  const std::string line = std::string("Error: ") + (text ? text : "") + "\n";
  const bool ok = fs::SeekTo(h, 0, fs::Seek::End) >= 0 &&
                  fs::Write(h, line.data(), line.size()) == static_cast<s64>(line.size());
  // Close comes first so that it runs even after a failed write.
  return fs::Close(h) && ok;
}
