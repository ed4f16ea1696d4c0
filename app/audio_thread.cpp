// The audio update thread.
//
// The stop flag and the measured time are atomics. The stop wakes the thread at once
// (it waits on a condition rather than sleeping blind), and stopping always waits for the
// thread to end before returning, so the library is never cleaned while an update runs.
#include "app/audio_thread.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "app/sound_services.h"
#include "platform/clock/clock.h"
#include "platform/seltik/seltik.h"

namespace {

constexpr auto kUpdatePeriod = std::chrono::milliseconds(100);
constexpr auto kStopWarnAfter = std::chrono::milliseconds(5000);

std::thread g_thread;
std::mutex g_mutex;
std::condition_variable g_wake;
std::atomic<bool> g_stop{false};
std::atomic<bool> g_ended{false};
std::condition_variable g_ended_cv;
std::atomic<u64> g_last_update{0};

}  // namespace

void ORV_SOUND_StartUpdateThread() {
  if (g_thread.joinable()) return;
  g_stop = false;
  g_ended = false;
  g_thread = std::thread(ORV_SOUND_UpdateThreadMain);
}

void ORV_SOUND_UpdateThreadMain() {
  for (;;) {
    {
      std::unique_lock lock(g_mutex);
      if (g_wake.wait_for(lock, kUpdatePeriod, [] { return g_stop.load(); })) break;
    }
    u64 before = platform::clock::Counter();
    SELTIK::sklUpdate();
    g_last_update = platform::clock::Counter() - before;
    if (g_stop) break;
  }
  std::lock_guard lock(g_mutex);
  g_ended = true;
  g_ended_cv.notify_all();
}

void ORV_SOUND_StopUpdateThread() {
  if (!g_thread.joinable()) return;
  {
    std::unique_lock lock(g_mutex);
    g_stop = true;
    g_wake.notify_all();
    if (!g_ended_cv.wait_for(lock, kStopWarnAfter, [] { return g_ended.load(); })) {
      lock.unlock();
      ORV_SOUND_Services().message_box("Failed while killing audio thread", "ORV Doltrin - Error");
    }
  }
  g_thread.join();  // kept even after the box: the library must not be cleaned under it
}

bool ORV_SOUND_UpdateThreadRunning() { return g_thread.joinable(); }

u64 ORV_SOUND_LastUpdateTime() { return g_last_update; }
void ORV_SOUND_ClearUpdateTime() { g_last_update = 0; }
