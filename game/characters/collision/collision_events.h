// The collision code's one way to the script senders and to the damage, and the record of
// what went that way. Damage goes on to the damage by kind (ORV_DAMAGE_DealDamage).
// Main thread only.
#pragma once

#include "app/math/vector.h"
#include "platform/base/types.h"

struct IO_RECORD;

// Sends event (a custom one by name when event is 0) to io with sender as the event's
// sender; the sender's previous value is restored afterwards. -1 when refused.
s32 ORV_COLLISION_SendEvent(IO_RECORD* sender, IO_RECORD* io, s32 event, const char* params, const char* name);
// Deals contact damage of the given kinds to target from source at a point.
void ORV_COLLISION_DealDamage(IO_RECORD* target, float amount, IO_RECORD* source, u32 kinds, const HOLVA_VEC3& at);

// Counts every event and damage that went out: a caller holding records across a send looks
// them up again (they may have been released) only when it moved.
extern u32 collision_outgoing;
// a and b (either may be null) are still objects of the table after whatever went out since
// *seen was taken; *seen is brought up to date.
bool ORV_COLLISION_StillThere(const IO_RECORD* a, const IO_RECORD* b, u32* seen);

// The last events and damages that went out, oldest first (a ring of COLLISION_TRACE_SIZE):
// what the collision tests and the debugger read.
struct COLLISION_TRACE_ENTRY {
  IO_RECORD* sender = nullptr;
  IO_RECORD* receiver = nullptr;
  s32 event = -1;        // -1 for damage
  char params[16] = {};  // the parameter text, cut to fit
  float damage = 0;
};
constexpr s32 COLLISION_TRACE_SIZE = 64;
struct COLLISION_TRACE {
  COLLISION_TRACE_ENTRY entries[COLLISION_TRACE_SIZE];
  s32 total = 0;  // entries ever recorded; the ring holds the last COLLISION_TRACE_SIZE
};
extern COLLISION_TRACE collision_trace;
