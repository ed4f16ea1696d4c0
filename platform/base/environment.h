// The process environment, read only: the program's switches that come from environment
// variables (profiler, headless runs) are read through here. Thread-safe while nobody
// changes the environment.
#pragma once

namespace platform {

// The variable's value, or null when it is not set. The text stays valid until the
// environment changes.
const char* EnvironmentValue(const char* name);

}  // namespace platform
