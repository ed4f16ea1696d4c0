// The posted-event queue: 800 fixed entries, filled at the lowest free index and delivered in
// table order after the frame is drawn, at most queue_limit a pass.
#include <cstdlib>
#include <cstring>

#include "app/base/error_boxes.h"
#include "game/objects/table/objects.h"
#include "game/objects/scripts/script_events.h"

EVENT_QUEUE_ENTRY event_queue[EVENT_QUEUE_SIZE];
s32 queue_limit = EVENT_QUEUE_PER_FRAME;

namespace {

constexpr s32 kUsed = 1, kDelivering = 2;
constexpr s32 kFlushLimit = 9999999;

// Every entry at or past this index is free: the walks stop here. Entries are taken at the
// lowest free index, so it stays near the number of events waiting.
s32 queue_end = 0;

void Shrink() {
  while (queue_end > 0 && !event_queue[queue_end - 1].used) --queue_end;
}

char* CopyOrNull(const char* text) {
  if (!text || !*text) return nullptr;
  const size_t n = std::strlen(text);
  char* copy = static_cast<char*>(ReallocOrFatal(nullptr, n + 1, "Event_Queue_Text"));
  std::memcpy(copy, text, n + 1);
  return copy;
}

void FreeEntry(EVENT_QUEUE_ENTRY* e) {
  std::free(e->params);
  std::free(e->name);
  *e = EVENT_QUEUE_ENTRY{};
}

}  // namespace

void ORV_SCRIPT_PostEvent(IO_RECORD* target, s32 event, const char* params, const char* name) {
  for (s32 i = 0; i < EVENT_QUEUE_SIZE; ++i) {
    EVENT_QUEUE_ENTRY& e = event_queue[i];
    if (e.used) continue;
    if (i >= queue_end) queue_end = i + 1;
    e.sender = event_sender;
    e.used = kUsed;
    e.target = target;
    e.event = event;
    e.params = CopyOrNull(params);
    e.name = CopyOrNull(name);
    return;
  }
}

void ORV_SCRIPT_PostEventToNPCs(s32 event, const char* params) {
  for (s32 i = 0; i < interactive_table.count; ++i) {
    IO_RECORD* io = interactive_table.io[i];
    if (io && (io->object_flags & IO_NPC)) ORV_SCRIPT_PostEvent(io, event, params, nullptr);
  }
}

void ORV_SCRIPT_DeliverQueuedEvents() {
  s32 delivered = 0;
  // Handlers may post meanwhile: the end is read afresh at each entry.
  for (s32 i = 0; i < queue_end && delivered < queue_limit; ++i) {
    EVENT_QUEUE_ENTRY& e = event_queue[i];
    if (e.used != kUsed) continue;
    ++delivered;
    if (!ORV_INTERACTIVE_ValidIOAddress(e.target)) {
      FreeEntry(&e);
      continue;
    }
    // The entry stays taken while its event runs (posts made meanwhile go elsewhere); its
    // texts are this pass's until it is cleared.
    EVENT_QUEUE_ENTRY taken = e;
    e.used = kDelivering;
    e.params = e.name = nullptr;
    event_sender = ORV_INTERACTIVE_ValidIOAddress(taken.sender) ? taken.sender : nullptr;
    ORV_SCRIPT_SendObjectEvent(taken.target, taken.event, taken.params ? taken.params : "", taken.name);
    FreeEntry(&taken);
    e = EVENT_QUEUE_ENTRY{};
  }
  Shrink();
}

void ORV_SCRIPT_FlushEventQueue() {
  queue_limit = kFlushLimit;
  ORV_SCRIPT_DeliverQueuedEvents();
  queue_limit = EVENT_QUEUE_PER_FRAME;
}

void ORV_SCRIPT_ClearEventQueue() {
  for (EVENT_QUEUE_ENTRY& e : event_queue) e = EVENT_QUEUE_ENTRY{};
  queue_end = 0;
}

void ORV_SCRIPT_FreeEventQueue() {
  for (EVENT_QUEUE_ENTRY& e : event_queue) FreeEntry(&e);
  queue_end = 0;
}

void ORV_SCRIPT_DropQueuedEventsOf(IO_RECORD* io) {
  if (!io) return;
  for (s32 i = 0; i < queue_end; ++i) {
    EVENT_QUEUE_ENTRY& e = event_queue[i];
    if (e.used != kUsed) continue;
    if (e.target == io) FreeEntry(&e);
    else if (e.sender == io) e.sender = nullptr;
  }
  Shrink();
}
