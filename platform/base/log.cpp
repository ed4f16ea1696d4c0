/*
 * Passes each line at or above the minimum level to the installed sink, or to standard error
 * without one. Printf and Once both end in Write, and one mutex guards the sink and the level.
 */
#include "platform/base/log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

namespace plog {
namespace {

std::mutex& Mutex() {
  static std::mutex m;
  return m;
}
Sink& CurrentSink() {
  static Sink s;
  return s;
}
Level& MinLevel() {
  static Level l = [] {
    const char* e = std::getenv("ORV_LOG");
    return (e && std::strcmp(e, "debug") == 0) ? Level::Debug : Level::Info;
  }();
  return l;
}
const char* Tag(Level l) {
  switch (l) {
    case Level::Debug: return "debug";
    case Level::Info: return "info";
    case Level::Warn: return "warning";
    case Level::Error: return "error";
  }
  return "";
}

}  // namespace

void Write(Level level, std::string_view text) {
  std::lock_guard<std::mutex> lock(Mutex());
  if (level < MinLevel()) return;
  if (CurrentSink()) {
    // The mutex is held here and is not recursive, so a sink must not call Write, SetSink or
    // SetMinLevel.
    CurrentSink()(level, text);
    return;
  }
  std::fprintf(stderr, "orv %s: %.*s\n", Tag(level), static_cast<int>(text.size()), text.data());
}

void Printf(Level level, const char* fmt, ...) {
  char buf[2048];
  va_list ap;
  va_start(ap, fmt);
  // Longer text is cut to 2047 characters plus the terminator.
  std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  Write(level, buf);
}

void Once(std::string_view key, std::string_view text, Level level) {
  static std::mutex m;
  static std::set<std::string, std::less<>> seen;
  {
    std::lock_guard<std::mutex> lock(m);
    // The key counts as seen even when Write then drops the line for its level.
    if (!seen.emplace(key).second) return;
  }
  Write(level, text);
}

Sink SetSink(Sink sink) {
  std::lock_guard<std::mutex> lock(Mutex());
  Sink old = std::move(CurrentSink());
  CurrentSink() = std::move(sink);
  return old;
}

void SetMinLevel(Level level) {
  std::lock_guard<std::mutex> lock(Mutex());
  MinLevel() = level;
}

}  // namespace plog
