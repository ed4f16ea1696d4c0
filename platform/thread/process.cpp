/*
 * Ends the process through std::exit; an atomic flag lets one caller in and sends later ones to
 * _Exit.
 */
#include "platform/thread/process.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace platform::thread {
namespace {
std::atomic<bool> g_exiting{false};
}  // namespace

void ExitProcess(int code) {
  if (g_exiting.exchange(true)) {
    std::fflush(nullptr);
    std::_Exit(code);
  }
  std::exit(code);
}

void AtProcessExit(void (*fn)()) { std::atexit(fn); }

}  // namespace platform::thread
