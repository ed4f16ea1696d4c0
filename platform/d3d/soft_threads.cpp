// The rasteriser's worker threads: a fixed pool started on first use, which splits an index
// range between the workers and the calling thread. Only the drawing thread starts work,
// and one job runs at a time: starting one first completes the job still outstanding. The
// pool ends with the process. Each job's processor time (every thread's share, waiting
// excluded) is summed, so that the thread count is fitted to the work itself.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <time.h>

#include "platform/d3d/soft_device.h"

namespace platform::d3d {
namespace {

std::atomic<int> g_requested{0};
std::atomic<int> g_usedMost{0};  // the most threads a job used since TakeRasterThreadsUsed

struct Pool {
  std::mutex m;
  std::condition_variable wake, done;
  std::vector<std::thread> workers;
  u64 job = 0;  // grows with every ParallelFor
  int active = 0;  // workers wanted for the current job
  int running = 0;
  void (*fn)(void*, int) = nullptr;
  void* ctx = nullptr;
  int count = 0;
  std::atomic<int> next{0};
  bool quit = false;
  u64 outstanding = 0;  // job started by ParallelStart and not finished yet
  std::atomic<u64> busyNs{0};  // processor time of the current job's calls, all threads
  double lastBusyMs = 0;       // the same for the job finished last

  ~Pool() {
    {
      std::lock_guard<std::mutex> l(m);
      quit = true;
    }
    wake.notify_all();
    for (std::thread& t : workers) t.join();
  }

  // Runs indices until none is left; a thread that finds one adds its processor time for
  // them (read from its own clock: a thread preempted meanwhile adds nothing for the wait).
  void Work() {
    int i = next.fetch_add(1);
    if (i >= count) return;
    const u64 start = ThreadCpuNs();
    for (; i < count; i = next.fetch_add(1)) fn(ctx, i);
    busyNs.fetch_add(ThreadCpuNs() - start, std::memory_order_relaxed);
  }

  static u64 ThreadCpuNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<u64>(t.tv_sec) * 1000000000ull + static_cast<u64>(t.tv_nsec);
  }

  void Loop(int id) {
    u64 seen = 0;
    std::unique_lock<std::mutex> l(m);
    for (;;) {
      wake.wait(l, [&] { return quit || (job != seen && id < active); });
      if (quit) return;
      seen = job;
      ++running;
      l.unlock();
      Work();
      l.lock();
      if (--running == 0) done.notify_all();
    }
  }

  void Grow(int n) {
    while (static_cast<int>(workers.size()) < n) {
      int id = static_cast<int>(workers.size());
      workers.emplace_back([this, id] { Loop(id); });
    }
  }
};

Pool& ThePool() {
  static Pool pool;
  return pool;
}

}  // namespace

void SetRasterThreadCount(int threads) { g_requested = std::max(0, threads); }
int RasterThreadCount() { return soft::EffectiveThreads(); }
int TakeRasterThreadsUsed() { return g_usedMost.exchange(0, std::memory_order_relaxed); }

namespace soft {

namespace {

// Processor time of one pixel box (ns per pixel of the summed boxes), learnt from the frames
// rendered so far: the tiles' own processor time, so that threads that start late or are
// preempted make a frame take longer without making it look like more work.
std::atomic<float> g_nsPerPixel{4.0f};
// A frame is given as few threads as render it within this time, which leaves the rest of a
// frame at 60 Hz (16.7 ms) to the game's own work and the presentation. Every thread added
// costs processor time of its own (tiles rendered side by side take longer: the threads share
// caches and memory), so a frame that one thread renders in time stays on one.
constexpr double kBudgetMs = 12.0;
constexpr u64 kLearnArea = 20000;  // smaller frames teach nothing: their time is mostly overhead

}  // namespace

int ThreadsFor(u64 area) {
  if (g_requested.load() > 0) return EffectiveThreads();
  const int most = EffectiveThreads();
  const double ms = static_cast<double>(area) * g_nsPerPixel.load(std::memory_order_relaxed) * 1e-6;
  return std::clamp(static_cast<int>(std::ceil(ms / kBudgetMs)), 1, most);
}

void RenderingOn(int threads) {
  if (threads > g_usedMost.load(std::memory_order_relaxed)) g_usedMost.store(threads, std::memory_order_relaxed);
}

void RenderedIn(u64 area, double busyMs) {
  if (area < kLearnArea || !(busyMs > 0)) return;
  const float ns = static_cast<float>(busyMs * 1e6 / static_cast<double>(area));
  const float old = g_nsPerPixel.load(std::memory_order_relaxed);
  g_nsPerPixel.store(old + (ns - old) * 0.25f, std::memory_order_relaxed);
}

int EffectiveThreads() {
  const int n = g_requested.load();
  if (n > 0) return std::clamp(n, 1, 64);
  // Asked for at every flush: the environment and the processor count (which reads a file) are
  // looked at once.
  static const int fallback = [] {
    const char* env = std::getenv("ORV_D3D_THREADS");
    int t = env && *env ? std::atoi(env) : 0;
    if (t <= 0) t = static_cast<int>(std::min(8u, std::max(1u, std::thread::hardware_concurrency())));
    return std::clamp(t, 1, 64);
  }();
  return fallback;
}

namespace {

// Helps with the current job, then waits until it is done.
void FinishCurrent(Pool& p) {
  p.Work();
  std::unique_lock<std::mutex> l(p.m);
  // Workers that have not started yet may still pick the job up; wait until every index is
  // taken and every worker that took one has finished.
  p.done.wait(l, [&] { return p.running == 0 && p.next.load() >= p.count; });
  p.active = 0;
  p.outstanding = 0;
  p.lastBusyMs = static_cast<double>(p.busyNs.load(std::memory_order_relaxed)) * 1e-6;
}

u64 Start(Pool& p, int count, int workers, void (*fn)(void* ctx, int i), void* ctx) {
  if (p.outstanding) FinishCurrent(p);
  {
    std::lock_guard<std::mutex> l(p.m);
    p.Grow(workers);
    p.fn = fn;
    p.ctx = ctx;
    p.count = count;
    p.next = 0;
    p.busyNs = 0;
    p.active = workers;
    ++p.job;
  }
  p.wake.notify_all();
  return p.job;
}

}  // namespace

u64 ParallelStart(int count, int threads, void (*fn)(void* ctx, int i), void* ctx) {
  Pool& p = ThePool();
  p.outstanding = Start(p, count, std::max(1, threads), fn, ctx);
  return p.outstanding;
}

void ParallelFinish(u64 ticket) {
  Pool& p = ThePool();
  if (ticket && p.outstanding == ticket) FinishCurrent(p);
}

double LastJobBusyMs() { return ThePool().lastBusyMs; }

void ParallelFor(int count, int threads, void (*fn)(void* ctx, int i), void* ctx) {
  threads = std::min(threads, count);
  Pool& p = ThePool();
  if (threads <= 1) {
    if (p.outstanding) FinishCurrent(p);
    const u64 start = Pool::ThreadCpuNs();
    for (int i = 0; i < count; ++i) fn(ctx, i);
    p.lastBusyMs = static_cast<double>(Pool::ThreadCpuNs() - start) * 1e-6;
    return;
  }
  Start(p, count, threads - 1, fn, ctx);
  FinishCurrent(p);
}

}  // namespace soft
}  // namespace platform::d3d
