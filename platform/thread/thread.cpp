#include "platform/thread/thread.h"

#include <chrono>
#include <system_error>

namespace platform::thread {

bool Mutex::LockFor(u32 timeout_ms) {
  if (timeout_ms == kInfinite) {
    m_.lock();
    return true;
  }
  return m_.try_lock_for(std::chrono::milliseconds(timeout_ms));
}

void Event::Set() {
  {
    std::lock_guard<std::mutex> lock(m_);
    set_ = true;
  }
  if (manual_reset_) {
    cv_.notify_all();
  } else {
    cv_.notify_one();
  }
}

void Event::Reset() {
  std::lock_guard<std::mutex> lock(m_);
  set_ = false;
}

bool Event::IsSet() {
  std::lock_guard<std::mutex> lock(m_);
  return set_;
}

bool Event::Wait(u32 timeout_ms) {
  std::unique_lock<std::mutex> lock(m_);
  const auto is_set = [this] { return set_; };
  if (timeout_ms == kInfinite) {
    cv_.wait(lock, is_set);
  } else if (!cv_.wait_for(lock, std::chrono::milliseconds(timeout_ms), is_set)) {
    return false;
  }
  if (!manual_reset_) set_ = false;
  return true;
}

bool Thread::Start(std::function<void()> fn) {
  if (thread_.joinable()) return false;
  auto done = std::make_shared<Event>(true, false);
  // The new thread waits until this object is fully set up, so that it may ask
  // IsCurrent, Running or Join of its own Thread from its first line.
  auto go = std::make_shared<Event>(true, false);
  done_ = done;
  // std::thread reports a failure to create the thread by an exception; the program's
  // own code answers false instead.
  try {
    thread_ = std::thread([fn = std::move(fn), done, go] {
      go->Wait();
      fn();
      done->Set();
    });
  } catch (const std::system_error&) {
    done_.reset();
    return false;
  }
  go->Set();
  return true;
}

void Thread::Join() {
  if (!thread_.joinable() || IsCurrent()) return;
  thread_.join();
}

bool Thread::WaitFor(u32 timeout_ms) {
  if (!thread_.joinable()) return true;
  if (IsCurrent() || !done_->Wait(timeout_ms)) return false;
  thread_.join();
  return true;
}

bool Thread::Running() { return thread_.joinable() && !done_->IsSet(); }

bool Thread::IsCurrent() const { return thread_.joinable() && thread_.get_id() == std::this_thread::get_id(); }

}  // namespace platform::thread
