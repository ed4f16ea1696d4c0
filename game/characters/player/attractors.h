// Attractors: objects that pull the player towards themselves (positive power) or push it
// away (negative) while it is within their radius, switched by the scripts. A fixed table of
// 16 entries, emptied at start-up and by the full reset. Main thread only.
#pragma once

#include "app/math/vector.h"
#include "platform/base/types.h"

struct IO_RECORD;

constexpr s32 ATTRACTOR_COUNT = 16;
struct ATTRACTOR_ENTRY {
  s32 object = -1;  // table index; -1 a free entry
  float power = 0;  // negative repels
  float radius = 0;
};
extern ATTRACTOR_ENTRY attractors[ATTRACTOR_COUNT];

void ORV_ATTRACTOR_ClearAll();
void ORV_ATTRACTOR_Remove(s32 object);  // frees every entry of the object
// Power 0 removes the object's entries. An existing entry of the object (the first) takes
// the new power and radius (false); else the first free entry (true); none free: false.
bool ORV_ATTRACTOR_Set(s32 object, float power, float radius);
// The pull on an object this frame: the last applying entry in table order gives it.
void ORV_ATTRACTOR_ComputePull(const IO_RECORD* io, HOLVA_VEC3* out);
