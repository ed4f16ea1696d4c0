// Threads, mutexes and events, thin over the standard library.
//
// Timeouts are in milliseconds; kInfinite waits for ever. Every object here may be used
// from any thread; none may be copied. Destroying a Thread whose function still runs waits
// for it (a thread is never left running detached).
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/base/types.h"

namespace platform::thread {

constexpr u32 kInfinite = 0xFFFFFFFFu;

// A mutex that its owner may lock again (each Lock needs its Unlock), with timed waits.
class Mutex {
 public:
  Mutex() = default;
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  void Lock() { m_.lock(); }
  bool TryLock() { return m_.try_lock(); }
  // True when the mutex was taken within timeout_ms (kInfinite: always true).
  bool LockFor(u32 timeout_ms);
  void Unlock() { m_.unlock(); }

  // For std::lock_guard / std::unique_lock.
  void lock() { Lock(); }
  bool try_lock() { return TryLock(); }
  void unlock() { Unlock(); }

 private:
  std::recursive_timed_mutex m_;
};

using MutexLock = std::lock_guard<Mutex>;

// A signal that threads wait for. A manual-reset event stays set until Reset and releases
// every waiter; an auto-reset event releases one waiter and clears itself.
class Event {
 public:
  explicit Event(bool manual_reset = false, bool initially_set = false)
      : manual_reset_(manual_reset), set_(initially_set) {}
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  void Set();
  void Reset();
  bool IsSet();
  // True when the event was set within timeout_ms (0: only tests it).
  bool Wait(u32 timeout_ms = kInfinite);

 private:
  std::mutex m_;
  std::condition_variable cv_;
  const bool manual_reset_;
  bool set_;
};

// One thread of the program. Start runs fn on a new thread; Join or WaitFor learns when
// it has returned.
class Thread {
 public:
  Thread() = default;
  ~Thread() { Join(); }
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // False when a thread already runs here (join it first) or none could be created.
  bool Start(std::function<void()> fn);
  // Waits for the function to return; nothing when no thread was started. A thread may
  // not join itself (answers at once).
  void Join();
  // True when the function has returned within timeout_ms; the thread is then joined.
  bool WaitFor(u32 timeout_ms);
  // Started and its function has not returned yet.
  bool Running();
  // True on the thread this object started.
  bool IsCurrent() const;

 private:
  std::thread thread_;
  std::shared_ptr<Event> done_;
};

}  // namespace platform::thread
