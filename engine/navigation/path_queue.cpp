// The request queue and the worker thread that answers it.
#include "engine/navigation/path_queue.h"

#include <cstdlib>
#include <memory>

#include "engine/background/background.h"
#include "platform/clock/clock.h"
#include "platform/thread/thread.h"

namespace {

PATH_QUEUE_HOOKS hooks;

platform::thread::Mutex queue_mutex;
std::unique_ptr<platform::thread::Thread> worker;
platform::thread::Event wake(true, false);  // set by a stop: ends the worker's waits
std::atomic<bool> stop_flag{false};
std::atomic<bool> held{false};
std::atomic<s32> worker_state{0};
std::atomic<IO_RECORD*> solving{nullptr};
PATH_REQUEST* head = nullptr;
BKG_GRID* worker_grid = nullptr;

void Answer(s32* count, s32 value) {
  if (count) std::atomic_ref<s32>(*count).store(value, std::memory_order_release);
}

void FreeEntries() {
  while (head) {
    PATH_REQUEST* next = head->next;
    std::free(head);
    head = next;
  }
}

// A wait of up to ms for the mutex, polling it every millisecond (the polling keeps the lock
// visible to the thread checkers, which do not see timed locks); the worker's wait also ends
// as soon as a stop is asked for.
bool LockWithin(u32 ms, bool for_worker) {
  const double until = platform::clock::NowMsDouble() + ms;
  for (;;) {
    if (for_worker && stop_flag.load(std::memory_order_acquire)) return false;
    if (queue_mutex.TryLock()) return true;
    if (platform::clock::NowMsDouble() >= until) return false;
    platform::clock::Sleep(1);
  }
}
bool WorkerLock() { return LockWithin(PATH_QUEUE_WAIT_MS, true); }
bool Lock() { return LockWithin(PATH_QUEUE_WAIT_MS, false); }

void Solve(PathFinder& finder, const PATH_REQUEST& r) {
  PATH_CHARACTER c;
  if (!hooks.character(r.object, &c)) return Answer(r.count_out, 0);
  finder.SetHeuristic(0.5f);
  finder.SetCylinder(c.radius, c.height);
  u32 flags = 0;
  if (c.behaviour & (PATH_BEHAVE_HIDE | PATH_BEHAVE_SNEAK)) flags |= PATH_LIGHT_AVOIDING;
  if (c.behaviour & PATH_BEHAVE_FLAG_100) flags |= 0x2;
  const BKG_GRID* g = worker_grid;
  auto anchor_pos = [&](s32 i) { return (i >= 0 && i < g->anchor_count) ? g->anchors[i].pos : HOLVA_VEC3{0, 0, 0}; };
  enum { kNone, kMove, kWander, kFlee, kLook } kind = kNone;
  float d = 0.0f;
  if (c.behaviour & (PATH_BEHAVE_MOVE | PATH_BEHAVE_GO_TO)) {
    const HOLVA_VEC3 a = anchor_pos(r.from), b = anchor_pos(r.to);
    kind = kMove, d = HOLVA_FastDistance(&a, &b);
  } else if (c.behaviour & PATH_BEHAVE_WANDER) {
    kind = kWander, d = c.behaviour_distance;
  } else if (c.behaviour & (PATH_BEHAVE_FLEE | PATH_BEHAVE_HIDE)) {
    kind = kFlee, d = c.behaviour_distance;
  } else if (c.behaviour & PATH_BEHAVE_LOOK_FOR) {
    kind = kLook, d = HOLVA_FastDistance(&c.position, &c.target_position);
  }
  if (kind == kNone) return Answer(r.count_out, 0);
  // The weight rises from 0.2 for a short request to the default 0.5 at 5000 and beyond.
  if (d < 5000.0f) finder.SetHeuristic(0.2f + (0.5f - 0.2f) * d / 5000.0f);
  switch (kind) {
    case kMove: finder.Move(flags, r.from, r.to, r.count_out, r.list_out); break;
    case kWander: finder.WanderAround(flags, r.from, c.behaviour_distance, r.count_out, r.list_out); break;
    case kFlee: {
      const float safe = HOLVA_FastDistance(&c.target_position, &c.position) + c.behaviour_distance;
      finder.Flee(flags, r.from, c.target_position, safe, r.count_out, r.list_out);
      break;
    }
    case kLook: finder.LookFor(flags, r.from, c.target_position, c.behaviour_distance, r.count_out, r.list_out); break;
    case kNone: break;
  }
}

void WorkerMain(BKG_GRID* grid) {
  s32 light_count = 0;
  const PATH_LIGHT* const* lights = hooks.static_lights(&light_count);
  PathFinder finder(grid ? grid->anchor_count : 0, grid ? grid->anchors : nullptr, light_count, lights, 0, nullptr);
  finder.SetCancel(&stop_flag);
  while (!stop_flag.load(std::memory_order_acquire)) {
    if (!WorkerLock()) continue;
    worker_state = 1;
    PATH_REQUEST r;
    if (!held.load(std::memory_order_acquire) && HOLVA_PathQueuePop(&r)) {
      if (!r.active) {
        Answer(r.count_out, 0);
      } else {
        solving = r.object;
        worker_state = 2;
        Solve(finder, r);
      }
    }
    solving = nullptr;
    worker_state = 0;
    queue_mutex.Unlock();
    wake.Wait(PATH_QUEUE_PAUSE_MS);
  }
  worker_state = 0;
}

}  // namespace

PATH_QUEUE_HOOKS& HOLVA_PathQueueHooks() { return hooks; }

void HOLVA_PathQueueStart(BKG_GRID* grid) {
  HOLVA_PathQueueStop();
  solving = nullptr;
  stop_flag = false;
  wake.Reset();
  worker_grid = grid;
  worker = std::make_unique<platform::thread::Thread>();
  if (!worker->Start([grid] { WorkerMain(grid); })) worker.reset();
}

void HOLVA_PathQueueStopOnGrid(BKG_GRID* grid) {
  if (worker && grid == worker_grid) HOLVA_PathQueueStop();
}

void HOLVA_PathQueueStop() {
  if (!worker) return;
  solving = nullptr;
  // The search in progress is abandoned and the worker's waits end, so the stop never waits
  // out a long solve or a 5-second lock timeout.
  stop_flag = true;
  wake.Set();
  while (!Lock()) platform::clock::Sleep(1);
  solving = nullptr;
  FreeEntries();
  worker->Join();
  worker.reset();
  queue_mutex.Unlock();
  worker_grid = nullptr;
}

bool HOLVA_PathQueueRunning() { return worker != nullptr; }

bool HOLVA_PathQueueAdd(s32 active, s32 from, s32 to, s32* count_out, IO_RECORD* object, s16** list_out) {
  if (!worker) return false;
  if (!Lock()) return false;
  PATH_REQUEST* same = head;
  while (same && same->object != object) same = same->next;
  if (same && same->valid && same != head) {
    // The replaced request is answered as failed, so every request queued gets exactly one
    // answer and its requester can tell when the pathfinder has let go of its answer box.
    Answer(same->count_out, 0);
    same->valid = 0;
    same->active = active, same->from = from, same->to = to;
    same->count_out = count_out, same->object = object, same->list_out = list_out;
    same->valid = 1;
    queue_mutex.Unlock();
    return true;
  }
  auto* e = static_cast<PATH_REQUEST*>(std::malloc(sizeof(PATH_REQUEST)));
  if (!e) {
    queue_mutex.Unlock();
    return false;
  }
  *e = PATH_REQUEST{active, from, to, count_out, object, list_out, nullptr, 1};
  PATH_CHARACTER c;
  const bool urgent = hooks.character(object, &c) &&
                      (c.behaviour & (PATH_BEHAVE_MOVE | PATH_BEHAVE_FLEE | PATH_BEHAVE_LOOK_FOR));
  if (!head) {
    head = e;
  } else if (urgent && head->next) {
    e->next = head->next;
    head->next = e;
  } else {
    PATH_REQUEST* tail = head;
    while (tail->next) tail = tail->next;
    tail->next = e;
  }
  queue_mutex.Unlock();
  return true;
}

s32 HOLVA_PathQueueCount() {
  if (!Lock()) return -1;
  s32 n = 0;
  for (const PATH_REQUEST* e = head; e; e = e->next) ++n;
  queue_mutex.Unlock();
  return n;
}

void HOLVA_PathQueueWithdraw(IO_RECORD* object) {
  if (!worker || !object) return;
  // The worker holds the mutex for a whole solve, so taking it waits that solve out.
  while (!Lock()) platform::clock::Sleep(1);
  PATH_REQUEST** link = &head;
  while (*link) {
    PATH_REQUEST* e = *link;
    if (e->object == object) {
      *link = e->next;
      std::free(e);
    } else {
      link = &e->next;
    }
  }
  queue_mutex.Unlock();
}

void HOLVA_PathQueueClear(bool take_lock) {
  if (take_lock && !Lock()) return;
  solving = nullptr;
  FreeEntries();
  if (take_lock) queue_mutex.Unlock();
}

s32 HOLVA_PathQueuePop(PATH_REQUEST* out) {
  if (!head || !head->valid) return 0;
  PATH_REQUEST* e = head;
  head = e->next;
  PATH_CHARACTER c;
  if (hooks.character(e->object, &c) && c.behaviour == 1) {
    Answer(e->count_out, 0);  // dropped, but answered: nobody waits for it
    std::free(e);
    return 0;
  }
  *out = *e;
  out->next = nullptr;
  std::free(e);
  return 1;
}

void HOLVA_PathQueueHold(bool hold) { held.store(hold, std::memory_order_release); }

IO_RECORD* HOLVA_PathQueueSolvingObject() { return solving.load(); }
s32 HOLVA_PathQueueState() { return worker_state.load(); }
