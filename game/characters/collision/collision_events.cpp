// The collision events and damage, through one place: events go to the script senders,
// damage to the damage by kind.
#include "game/characters/collision/collision_events.h"

#include "game/characters/damage/damage.h"
#include "game/objects/table/io_record.h"
#include "game/objects/table/objects.h"
#include "game/objects/scripts/script_events.h"
#include "platform/strings/strings.h"

// Passes events and damage on for the collision code, noting each in a ring first. Both routes
// check the receiver against the object table, then go through Record, which moves
// collision_outgoing. ORV_COLLISION_StillThere compares that counter to decide whether held
// records need looking up again.
COLLISION_TRACE collision_trace;
u32 collision_outgoing = 0;

namespace {

COLLISION_TRACE_ENTRY& Record(IO_RECORD* sender, IO_RECORD* receiver) {
  ++collision_outgoing;
  COLLISION_TRACE_ENTRY& e = collision_trace.entries[collision_trace.total++ % COLLISION_TRACE_SIZE];
  // The slot may hold an older entry; clearing it leaves damage with event -1 and an event with
  // damage 0.
  e = COLLISION_TRACE_ENTRY{};
  e.sender = sender;
  e.receiver = receiver;
  return e;
}

}  // namespace

bool ORV_COLLISION_StillThere(const IO_RECORD* a, const IO_RECORD* b, u32* seen) {
  // Nothing went out since *seen, so the table lookups are skipped.
  if (*seen == collision_outgoing) return true;
  *seen = collision_outgoing;
  return (!a || ORV_INTERACTIVE_ValidIOAddress(a)) && (!b || ORV_INTERACTIVE_ValidIOAddress(b));
}

s32 ORV_COLLISION_SendEvent(IO_RECORD* sender, IO_RECORD* io, s32 event, const char* params, const char* name) {
  if (!io || !ORV_INTERACTIVE_ValidIOAddress(io)) return -1;
  // Kept on the stack, so nested sends unwind to the right sender.
  IO_RECORD* const previous = event_sender;
  event_sender = sender;
  COLLISION_TRACE_ENTRY& e = Record(sender, io);
  e.event = event;
  // A custom event is traced by its name, which displaces its params.
  platform::strings::CopyBounded(e.params, sizeof e.params, event == 0 && name ? name : (params ? params : ""));
  const s32 answer = ORV_SCRIPT_SendObjectEvent(io, event, params, event == 0 ? name : nullptr);
  event_sender = previous;
  return answer;
}

void ORV_COLLISION_DealDamage(IO_RECORD* target, float amount, IO_RECORD* source, u32 kinds, const HOLVA_VEC3& at) {
  // Written as a negation so that a NaN amount is refused too.
  if (!target || !ORV_INTERACTIVE_ValidIOAddress(target) || !(amount > 0)) return;
  Record(source, target).damage = amount;
  ORV_DAMAGE_DealDamage(ORV_INTERACTIVE_GetIndex(target), amount, ORV_INTERACTIVE_GetIndex(source), kinds, &at);
}
