// The audio update thread.
//
// The stop flag is an atomic. The stop wakes the thread at once
// (it waits on the stop event rather than sleeping blind), and stopping always waits for
// the thread to end before returning, so the library is never cleaned while an update runs.
#include "app/sound/audio_thread.h"

#include <atomic>

#include "platform/window/msgbox.h"
#include "platform/seltik/seltik.h"
#include "platform/thread/thread.h"

namespace {

constexpr u32 kUpdatePeriodMs = 100;
constexpr u32 kStopWarnAfterMs = 5000;

platform::thread::Thread g_thread;
platform::thread::Event g_stop_event(/*manual_reset=*/true);
std::atomic<bool> g_stop{false};

}  // namespace

void ORV_SOUND_StartUpdateThread() {
  if (g_thread.Running()) return;
  g_thread.Join();  // one that ended by itself is collected first
  g_stop = false;
  g_stop_event.Reset();
  g_thread.Start(ORV_SOUND_UpdateThreadMain);
}

void ORV_SOUND_UpdateThreadMain() {
  while (!g_stop_event.Wait(kUpdatePeriodMs)) {
    SELTIK::sklUpdate();
    if (g_stop) break;
  }
}

void ORV_SOUND_StopUpdateThread() {
  if (!g_thread.Running()) {
    g_thread.Join();
    return;
  }
  g_stop = true;
  g_stop_event.Set();
  if (!g_thread.WaitFor(kStopWarnAfterMs)) {
    platform::window::MessageBox(nullptr, "Failed while killing audio thread", "ORV Doltrin - Error",
                                 platform::window::MB_OK);
    g_thread.Join();  // kept after the box: the library must not be cleaned under it
  }
}

bool ORV_SOUND_UpdateThreadRunning() { return g_thread.Running(); }
