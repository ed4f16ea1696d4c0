// The script timers: the table, the lookups and frees, the start of a timer and the pass
// that fires them once per frame.
#include "game/objects/scripts/script_timers.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/base/error_boxes.h"
#include "app/base/game_clock.h"
#include "game/objects/scripts/script_wander.h"
#include "game/objects/table/objects.h"
#include "game/objects/scripts/script_run.h"
#include "platform/strings/strings.h"

// Entries keep their index from start to free, and a freed one is reset in place for reuse. The
// active count must match the used flags, because the lookup for an object and the frame pass
// return early when it is 0.
SCRIPT_TIMER* script_timers = nullptr;
s32 script_timer_count = 0;
s32 timers_active = 0;

namespace {

namespace ps = platform::strings;

constexpr s32 kMinimumTimers = 100;

bool Used(s32 i) { return script_timers[i].used != 0; }
// A null name on either side matches nothing, not even another null.
bool Named(const SCRIPT_TIMER& t, const char* name) { return t.name && name && ps::EqualsNoCase(t.name, name); }

// Frees every used timer the test picks.
template <typename Test> void FreeWhere(Test test) {
  // Freeing during the walk is possible because a free resets the slot and moves no other entry.
  for (s32 i = 0; i < script_timer_count; ++i)
    if (Used(i) && test(script_timers[i])) ORV_TIMER_Free(i);
}

// Times are worked out in 64 bits and brought back to the unsigned 32-bit field here, held at its
// limits instead of wrapping round.
u32 ClampToTime(s64 t) { return t < 0 ? 0u : t > 0xFFFFFFFFll ? 0xFFFFFFFFu : static_cast<u32>(t); }

}  // namespace

// The entries own their names, so they are cleared before the table itself is freed. On the first
// call the count is 0 and the clearing does nothing.
void ORV_TIMER_InitTable(s32 n) {
  ORV_TIMER_ClearAll();
  std::free(script_timers);
  script_timer_count = n > kMinimumTimers ? n : kMinimumTimers;
  script_timers = static_cast<SCRIPT_TIMER*>(
      ReallocOrFatal(nullptr, sizeof(SCRIPT_TIMER) * static_cast<size_t>(script_timer_count), "Script_Timers"));
  // The new memory is raw; the used flags must be set before anything reads them.
  for (s32 i = 0; i < script_timer_count; ++i) script_timers[i] = SCRIPT_TIMER{};
  timers_active = 0;
}

s32 ORV_TIMER_FindFreeSlot() {
  for (s32 i = 0; i < script_timer_count; ++i)
    if (!Used(i)) return i;
  return -1;
}

s32 ORV_TIMER_FindByName(const char* name) {
  for (s32 i = 0; i < script_timer_count; ++i)
    if (Used(i) && Named(script_timers[i], name)) return i;
  return -1;
}

// Names are tested against the whole table, whatever the object. Each used timer can block one
// number at most, so the search ends by the table's count plus 1, provided that out holds the full
// name.
void ORV_TIMER_MakeFreeName(char* out, s32 size) {
  for (s32 n = 1;; ++n) {
    std::snprintf(out, static_cast<size_t>(size), "TIMER_%d", n);
    if (ORV_TIMER_FindByName(out) < 0) return;
  }
}

s32 ORV_TIMER_FindForObject(const IO_RECORD* io, const char* name) {
  if (timers_active == 0) return -1;
  for (s32 i = 0; i < script_timer_count; ++i)
    if (Used(i) && script_timers[i].object == io && Named(script_timers[i], name)) return i;
  return -1;
}

// An index out of range or an unused slot is ignored, so a second free of the same slot does not
// lower the active count again.
void ORV_TIMER_Free(s32 index) {
  if (index < 0 || index >= script_timer_count || !Used(index)) return;
  std::free(script_timers[index].name);
  script_timers[index] = SCRIPT_TIMER{};
  --timers_active;
}

void ORV_TIMER_FreeNamed(const char* name, const IO_RECORD* io) {
  FreeWhere([&](const SCRIPT_TIMER& t) { return t.object == io && Named(t, name); });
}

// Tells the timers apart by the address of the instance script; those the object's other scripts
// made keep running.
void ORV_TIMER_FreeLocal(IO_RECORD* io) {
  if (!io) return;
  FreeWhere([&](const SCRIPT_TIMER& t) { return t.object == io && t.script == &io->instance_script; });
}

// Script and name do not matter here, so the wandering timer goes too. A null object picks the
// timers that have none.
void ORV_TIMER_ClearForObject(const IO_RECORD* io) {
  FreeWhere([&](const SCRIPT_TIMER& t) { return t.object == io; });
}

void ORV_TIMER_ClearAll() {
  FreeWhere([](const SCRIPT_TIMER&) { return true; });
}

s32 ORV_TIMER_GetActiveCount() { return timers_active; }

s32 ORV_TIMER_Start(IO_RECORD* io, SCRIPT_RECORD* script, const char* name, s32 count, s32 interval_ms,
                    s32 position, bool paused_outside) {
  char made[32];
  if (!name || !*name) {
    ORV_TIMER_MakeFreeName(made, sizeof made);
    name = made;
  }
  // Done before the slot search, so that replacing a timer works in a full table as well: the old
  // entry leaves its slot free.
  ORV_TIMER_FreeNamed(name, io);
  const s32 slot = ORV_TIMER_FindFreeSlot();
  if (slot < 0) return -1;
  SCRIPT_TIMER& t = script_timers[slot];
  const size_t length = std::strlen(name);
  t.name = static_cast<char*>(ReallocOrFatal(nullptr, length + 1, "Script_Timer_Name"));
  std::memcpy(t.name, name, length + 1);
  t.name_size = static_cast<s32>(length + 1);
  t.used = 1;
  t.object = io;
  t.script = script;
  t.interval = interval_ms;
  t.position = position;
  // Counting from now puts the first firing one interval away.
  t.start = ORV_TIME_GetUInt();
  t.count = count;
  // Waiting depends on the object's zone flag, so a timer without an object never waits.
  t.paused_outside = paused_outside && io ? 1 : 0;
  ++timers_active;
  return slot;
}

void ORV_SCRIPT_RunTimers() {
  if (timers_active == 0) return;
  // One clock reading serves the whole pass, in 64 bits so that start plus interval can't wrap.
  const s64 now = ORV_TIME_GetUInt();
  // Handlers run here start and stop timers: each entry is read afresh.
  for (s32 i = 0; i < script_timer_count; ++i) {
    SCRIPT_TIMER& t = script_timers[i];
    if (!t.used) continue;
    // The address is checked before the flags are read; an object no longer valid counts as out of
    // the zone.
    if (t.paused_outside && !(ORV_INTERACTIVE_ValidIOAddress(t.object) && (t.object->state_flags & IO_STATE_IN_ZONE))) {
      // Waiting out of the treat zone: its start follows the clock by whole intervals, so that
      // back in the zone it fires once at most. An interval of 0 or less just restarts it.
      const s64 start = t.start, interval = t.interval;
      if (now > start + interval) {
        if (interval <= 0) {
          t.start = ClampToTime(now);
        } else if (start + 2 * interval < now) {
          // Rounds up to the fewest intervals that leave the start at most two behind the clock.
          // With start 1000, interval 100 and now 1350, (350 - 200 + 99) / 100 = 2 gives 1200: one
          // firing is due at 1300, and the next only at 1400.
          const s64 steps = (now - start - 2 * interval + interval - 1) / interval;
          t.start = ClampToTime(start + steps * interval);
        }
      }
      continue;
    }
    if (now < static_cast<s64>(t.start) + t.interval) continue;
    // When the wandering step answers false, the count and the start are left alone here and the
    // timer is tried again next pass.
    if (!t.script && Named(t, TIMER_WANDER_NAME) && !ORV_TIMER_RandomWander(&t)) continue;
    // Copied out because the free below resets the entry and the handler may reuse the slot.
    IO_RECORD* const io = t.object;
    SCRIPT_RECORD* const script = t.script;
    const s32 position = t.position;
    if (t.count == 1) {
      ORV_TIMER_Free(i);
    } else {
      if (t.count != 0) --t.count;
      // Moves on from the planned time, not from now, so a late frame does not shift the rhythm.
      t.start = ClampToTime(static_cast<s64>(t.start) + t.interval);
    }
    // A timer without a script has done its work by now and runs no event.
    if (script && ORV_INTERACTIVE_ValidIOAddress(io)) {
      // The handler runs without a sender; the earlier one is put back for whatever code was using
      // it.
      IO_RECORD* const sender = event_sender;
      event_sender = nullptr;
      ORV_SCRIPT_RunEvent(script, SM_RESUME, "", io, nullptr, position);
      event_sender = sender;
    }
  }
}
