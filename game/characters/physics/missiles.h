// Missiles: the script-launched fireballs, a fixed table of 100 straight-line flights with a
// light and a trail of flames that explode on the background, in water, against an object or
// near the player. The table is process-wide and not saved. Main thread only.
#pragma once

#include "app/math/vector.h"
#include "platform/base/types.h"

struct IO_RECORD;

constexpr s32 MAX_MISSILES = 100;
constexpr s32 MISSILE_FIREBALL = 1;  // the only type that flies; others only wait for their end
constexpr s32 MISSILE_FIREBALL_LIFETIME = 6000;
constexpr float MISSILE_FIREBALL_SPEED = 0.8f;  // units per ms
constexpr s32 MISSILE_LIGHT_FADE_MS = 150;

struct MISSILE_SLOT {
  s32 type = 0;  // 0 free
  HOLVA_VEC3 start{}, velocity{}, position{};  // velocity per ms; position at the last update
  s32 launched = 0, updated = 0, lifetime = 0;  // game ms
  s32 light = -1;  // dynamic light, -1 none
  s32 owner = -1;  // the launcher's table index, -1 none
};
extern MISSILE_SLOT missiles[MAX_MISSILES];
// The collision tests of flights; on at start-up, changed only by the editor. Off, fireballs
// fly through everything until they expire.
extern bool missile_collisions;

// Launches a missile of *type from start towards target in the first free slot (its index;
// -1 when all are in use and nothing happens). A target at the start has no direction: the
// missile explodes there at once and no slot is kept (-1).
s32 ORV_MISSILE_Launch(IO_RECORD* owner, const s32* type, const HOLVA_VEC3* start, const HOLVA_VEC3* target);
// Frees the slot; a fireball's light fades out over the 150 ms from now.
void ORV_MISSILE_Kill(s32 slot);

// The fireballs' flight each frame, and every missile ended.
void ORV_MISSILE_UpdateAll();
void ORV_MISSILE_ClearAll();
