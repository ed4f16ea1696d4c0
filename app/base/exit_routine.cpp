#include "app/base/exit_routine.h"

#include <mutex>
#include <string>
#include <vector>

#include "app/base/base_hooks.h"
#include "platform/base/log.h"
#include "platform/thread/process.h"

namespace {

constexpr UINT kWmClose = 0x0010;
constexpr UINT kWmQuit = 0x0012;

struct ShutdownStep {
  std::string name;
  KREPA_ShutdownRoutine routine;
  bool claimed;  // started (or done); never run again
};

std::mutex g_mutex;
std::vector<ShutdownStep> g_steps;
bool g_registered_at_exit = false;

// Takes the latest routine nobody has started, or null. The lock is not held while the
// routine runs, so a routine may register, run the shutdown or end the program itself.
KREPA_ShutdownRoutine ClaimNext(std::string& name) {
  std::lock_guard<std::mutex> lock(g_mutex);
  for (auto it = g_steps.rbegin(); it != g_steps.rend(); ++it) {
    if (!it->claimed) {
      it->claimed = true;
      name = it->name;
      return it->routine;
    }
  }
  return nullptr;
}

void SendToMainWindow(UINT message) {
  const BASE_HOOKS& hooks = KREPA_BaseHooks();
  if (!hooks.application_exists()) return;
  if (HWND window = hooks.main_window()) hooks.send_window_message(window, message);
}

}  // namespace

bool KREPA_RegisterShutdown(const char* name, KREPA_ShutdownRoutine routine) {
  if (!routine) return false;
  std::lock_guard<std::mutex> lock(g_mutex);
  for (const ShutdownStep& s : g_steps) {
    if (s.routine == routine) return false;
  }
  g_steps.push_back({name ? name : "", routine, false});
  if (!g_registered_at_exit) {
    g_registered_at_exit = true;
    platform::thread::AtProcessExit(KREPA_RunShutdown);  // returning from main runs them too
  }
  return true;
}

void KREPA_RunShutdown() {
  std::string name;
  while (KREPA_ShutdownRoutine routine = ClaimNext(name)) {
    plog::Printf(plog::Level::Debug, "shutdown: %s", name.c_str());
    routine();
  }
}

void KREPA_Exit(int code) {
  KREPA_RunShutdown();
  platform::thread::ExitProcess(code);
}

void KREPA_Quit() {
  SendToMainWindow(kWmQuit);
  KREPA_Exit(1);
}

void QuitProgram(int exit_code) {
  SendToMainWindow(kWmClose);
  KREPA_Exit(exit_code);
}
