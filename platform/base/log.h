// The program's diagnostic log: one line per call on standard error, and to a sink that
// tests may install to see what was said. Thread-safe. This is for developers; what the
// user must see goes through the error boxes.
#pragma once

#include <functional>
#include <string_view>

namespace plog {

enum class Level { Debug, Info, Warn, Error };

void Write(Level level, std::string_view text);
void Printf(Level level, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// Logs text only the first time this key is seen in the process (for "logged once").
void Once(std::string_view key, std::string_view text, Level level = Level::Info);

// Replaces the sink (null restores standard error). Returns the previous one.
using Sink = std::function<void(Level, std::string_view)>;
Sink SetSink(Sink sink);

// Lines below this level are dropped (default Info; ORV_LOG=debug lowers it).
void SetMinLevel(Level level);

}  // namespace plog
