// What the damage's and the strikes' files share: the percent roll, object lookups that stay
// safe across script events, and the damage report (ON OUCH). Main thread only.
#pragma once

#include "app/math/vector.h"
#include "game/objects/table/objects.h"
#include "platform/base/types.h"
#include "platform/random/random.h"

namespace damage_detail {

// A percent roll: the program's generator scaled to 0..100.
inline float Roll() { return platform::random::RandUnit() * 100.0f; }
// The object at a valid index, else null.
inline IO_RECORD* At(s32 index) { return ORV_INTERACTIVE_ValidIONum(index) ? ORV_INTERACTIVE_Get(index) : nullptr; }
inline IO_RECORD* PlayerObject() { return ORV_INTERACTIVE_Get(0); }
inline bool IsPlayer(const IO_RECORD* io) { return io && io == PlayerObject(); }
inline bool HasClassScript(const IO_RECORD* io) { return io->class_script.text && io->class_script.size > 0; }
// The poisonous state of an object: a level and charges (-1 unlimited).
inline bool Poisonous(const IO_RECORD* io) { return io && io->poison_amount != 0 && io->poison_count != 0; }

// An object held across script events: still the same record in the table afterwards.
struct HELD {
  IO_RECORD* io;
  u32 serial;
  explicit HELD(IO_RECORD* o) : io(o), serial(o ? o->serial : 0) {}
  bool Alive() const { return io && ORV_INTERACTIVE_StillInTable(io, serial); }
};

// Adds the damage to the object's sum; when more than 500 ms passed since its last report,
// the sender becomes `sender`, the object receives ON OUCH with the sum ("%5.2f", then the
// suffix when given) and the sum returns to 0. Returns whether it reported, the sum reported
// in *reported and the event's answer in *answer (both untouched otherwise).
bool Report(IO_RECORD* io, float damage, IO_RECORD* sender, const char* suffix, float* reported, s32* answer);

// A strike's material sound (kept in strike_sounds).
void StrikeSound(const char* sound_class, const char* material, float volume, const HOLVA_VEC3& at, IO_RECORD* source);

}  // namespace damage_detail
