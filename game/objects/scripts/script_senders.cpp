// The senders: an event run at once on an object's two scripts, the initialisation order,
// the event to every object, re-initialisation, the per-frame main event and the counters.
#include <cstring>

#include "app/base/game_clock.h"
#include "game/objects/object_hooks.h"
#include "game/objects/table/objects.h"
#include "game/objects/scripts/script.h"
#include "game/objects/scripts/script_run.h"
#include "platform/strings/strings.h"

// Table slot at which the next frame's main events go on. It is kept between calls and can lie
// past the end once objects are gone, so ORV_SCRIPT_SendMainEvents compares it with the count
// before indexing.
s32 main_event_cursor = 0;

namespace {

// Slots looked at per frame, not events sent: an empty slot or an object outside the zone uses up
// a turn too.
constexpr s32 kMainEventsPerFrame = 10;

bool HasText(const SCRIPT_RECORD& s) { return s.text && s.size > 0; }

// Still an object of the table: the slot it was found in, else a search.
bool InTable(const IO_RECORD* io, s32 slot) {
  // The slot counts only while it still holds this very pointer; slot -1 goes straight to the
  // search.
  if (slot >= 0 && slot < interactive_table.count && interactive_table.io[slot] == io) return true;
  return ORV_INTERACTIVE_ValidIOAddress(io);
}

// Puts event_sender back after the run, because sends nested in the handler share it. The second
// script of a pair so sees the same sender as the first.
s32 Run(SCRIPT_RECORD* script, IO_RECORD* io, s32 event, const char* params, const char* name) {
  IO_RECORD* const sender = event_sender;
  const s32 r = ORV_SCRIPT_RunEvent(script, event, params, io, name, 0);
  event_sender = sender;
  return r;
}

// Answers with the class script's result when that refused, when the object is gone or when the
// instance script has no text; otherwise the instance script's result counts.
s32 ClassFirst(IO_RECORD* io, s32 slot, s32 event, const char* params, const char* name) {
  const s32 r = Run(&io->class_script, io, event, params, name);
  if (r == SCRIPT_REFUSED || !InTable(io, slot) || !HasText(io->instance_script)) return r;
  return Run(&io->instance_script, io, event, params, name);
}

// The sender for an object known to be in the table (at slot when slot is not -1).
s32 Send(IO_RECORD* io, s32 slot, s32 event, const char* params, const char* name) {
  // The two initialisation events go to the class script first. Other events start with the
  // instance script, whose refusal keeps them from the class script.
  if (event == SM_INIT || event == SM_INITEND) return ClassFirst(io, slot, event, params, name);
  s32 r = SCRIPT_ACCEPTED;
  if (HasText(io->instance_script)) {
    r = Run(&io->instance_script, io, event, params, name);
    if (r == SCRIPT_REFUSED) return r;
  }
  // The instance handler may have released the object (DESTROY SELF, REPLACEME): its class
  // script is gone with it.
  if (!InTable(io, slot)) return r;
  // The class script's answer replaces the instance script's: accepted there and refused here is a
  // refusal.
  return Run(&io->class_script, io, event, params, name);
}

}  // namespace

s32 ORV_SCRIPT_SendObjectEvent(IO_RECORD* io, s32 event, const char* params, const char* name) {
  if (!ORV_INTERACTIVE_ValidIOAddress(io)) return SCRIPT_REFUSED;
  return Send(io, -1, event, params, name);
}

s32 ORV_SCRIPT_SendObjectEventClassFirst(IO_RECORD* io, s32 event, const char* params, const char* name) {
  if (!ORV_INTERACTIVE_ValidIOAddress(io)) return SCRIPT_REFUSED;
  return ClassFirst(io, -1, event, params, name);
}

// Both scripts get SM_INIT before either gets SM_INITEND, the class script first each time. A
// refusal does not stop the sequence, and the handlers' answers are dropped.
s32 ORV_SCRIPT_SendInitEvents(IO_RECORD* io) {
  IO_RECORD* const sender = event_sender;
  event_sender = nullptr;
  for (s32 event : {SM_INIT, SM_INITEND}) {
    for (SCRIPT_RECORD* s : {&io->class_script, &io->instance_script}) {
      // A handler may release its object: nothing more runs on it then.
      if (!ORV_INTERACTIVE_ValidIOAddress(io)) break;
      if (s == &io->instance_script && !HasText(*s)) continue;
      ORV_SCRIPT_RunEvent(s, event, "", io, nullptr, 0);
    }
  }
  event_sender = sender;
  return SCRIPT_ACCEPTED;
}

s32 ORV_SCRIPT_SendEventToAll(s32 event, const char* params) {
  bool refused = false;
  // The count and the slot are read afresh on each pass, since a handler can change the table. A
  // refusal is remembered but the remaining objects still get the event.
  for (s32 i = 0; i < interactive_table.count; ++i) {
    IO_RECORD* io = interactive_table.io[i];
    if (io && Send(io, i, event, params, nullptr) == SCRIPT_REFUSED) refused = true;
  }
  return refused ? SCRIPT_REFUSED : SCRIPT_ACCEPTED;
}

s32 ORV_SCRIPT_SendAndResetOnDie(IO_RECORD* io, s32 event) {
  // Only a refusal is passed back; SCRIPT_STACK_FAULT ends as SCRIPT_ACCEPTED.
  if (ORV_SCRIPT_SendObjectEvent(io, event, "", nullptr) == SCRIPT_REFUSED) return SCRIPT_REFUSED;
  if (event == SM_DIE && ORV_INTERACTIVE_ValidIOAddress(io)) {
    io->ir_color[0] = 0.0f;
    io->ir_color[1] = 0.0f;
    io->ir_color[2] = 1.0f;
  }
  return SCRIPT_ACCEPTED;
}

void ORV_SCRIPT_ReinitObject(IO_RECORD* io, bool send_init) {
  if (!ORV_INTERACTIVE_ValidIOAddress(io)) return;
  if (HasText(io->class_script)) {
    io->class_script.disabled_events = 0;
    if (send_init) Run(&io->class_script, io, SM_INIT, "", nullptr);
    if (!ORV_INTERACTIVE_ValidIOAddress(io)) return;
    // Sits between the two SM_INIT runs: a main event chosen by the class script's handler goes
    // back to MAIN, one chosen by the instance script's handler stays.
    ORV_SCRIPT_SetMainEvent(io, "MAIN");
  }
  if (HasText(io->instance_script)) {
    io->instance_script.disabled_events = 0;
    if (send_init) Run(&io->instance_script, io, SM_INIT, "", nullptr);
  }
  if (send_init) {
    for (SCRIPT_RECORD* s : {&io->class_script, &io->instance_script})
      if (ORV_INTERACTIVE_ValidIOAddress(io) && HasText(*s)) Run(s, io, SM_INITEND, "", nullptr);
  }
  if (ORV_INTERACTIVE_ValidIOAddress(io)) io->state_flags = static_cast<u16>(io->state_flags & ~IO_STATE_NEW);
}

void ORV_SCRIPT_FreeObjectVars(IO_RECORD* io, bool send_init) {
  if (!io) return;
  ORV_SCRIPT_FreeVariables(&io->class_script.locals, &io->class_script.local_count);
  ORV_SCRIPT_FreeVariables(&io->instance_script.locals, &io->instance_script.local_count);
  // An object with a non-zero spawned loses its variables but is not initialised again.
  if (io->spawned == 0) ORV_SCRIPT_ReinitObject(io, send_init);
}

void ORV_SCRIPT_FreeAllObjectVars(bool send_init) {
  for (s32 i = 0; i < interactive_table.count; ++i) {
    IO_RECORD* io = interactive_table.io[i];
    // Spawned objects are passed over before the call, so here they keep their variables.
    if (io && io->spawned == 0) ORV_SCRIPT_FreeObjectVars(io, send_init);
  }
}

void ORV_SCRIPT_SetMainEvent(IO_RECORD* io, const char* name) {
  if (!io) return;
  if (!name || platform::strings::EqualsNoCase(name, "MAIN")) {
    // An empty name stands for MAIN: ORV_SCRIPT_SendMainEvents then sends SM_MAIN instead of
    // SM_NULL with a name.
    io->main_event[0] = '\0';
    return;
  }
  platform::strings::CopyBounded(io->main_event, sizeof io->main_event, name);
}

void ORV_SCRIPT_SendMainEvents() {
  if (ORV_OBJECTS_Hooks().editing_mode() || GameClock.held) return;
  event_sender = nullptr;
  const s32 n = interactive_table.count < kMainEventsPerFrame ? interactive_table.count : kMainEventsPerFrame;
  for (s32 i = 0; i < n; ++i) {
    // Reaching the end finishes the frame early. With 25 objects, three frames cover slots 0 to 9,
    // 10 to 19 and 20 to 24, and the fourth starts at 0 again.
    if (main_event_cursor >= interactive_table.count) {
      main_event_cursor = 0;
      return;
    }
    const s32 slot = main_event_cursor++;
    IO_RECORD* io = interactive_table.io[slot];
    if (!io || !(io->state_flags & IO_STATE_IN_ZONE)) continue;
    if (io->main_event[0]) {
      char name[IO_NAME_SIZE];  // the handler may change or release it
      platform::strings::CopyBounded(name, sizeof name, io->main_event);
      Send(io, slot, SM_NULL, "", name);
    } else {
      Send(io, slot, SM_MAIN, "", nullptr);
    }
  }
}

void ORV_SCRIPT_ResetEventStats() {
  events_total = 0;
  for (s32 i = 0; i < interactive_table.count; ++i)
    if (IO_RECORD* io = interactive_table.io[i]) io->events_received = io->events_sent = 0;
}

namespace {
IO_RECORD* MostActive(s16 IO_RECORD::*count) {
  IO_RECORD* best = nullptr;
  for (s32 i = 0; i < interactive_table.count; ++i) {
    IO_RECORD* io = interactive_table.io[i];
    // The strict comparison lets the lowest slot win a tie; with no count above 0 the answer is
    // null.
    if (io && io->*count > 0 && (!best || io->*count > best->*count)) best = io;
  }
  return best;
}
}  // namespace

IO_RECORD* ORV_SCRIPT_MostActiveObject() { return MostActive(&IO_RECORD::events_received); }
IO_RECORD* ORV_SCRIPT_MostActiveObject2() { return MostActive(&IO_RECORD::events_sent); }
