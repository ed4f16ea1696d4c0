// The fire of objects: catching fire, the upkeep of a burning object as it is drawn (its
// particles, flickering light and crackling loop), fire spreading to lights and objects near
// it, and torches burning out. Fire lives in an object's `ignition` (above 0 while burning,
// at most 100), with its light and sample in `ignition_light` and `ignition_sound`. Main
// thread only.
#pragma once

#include "app/math/vector.h"
#include "platform/base/types.h"

struct IO_RECORD;

constexpr float IGNITION_MAX = 100.0f;
constexpr float IGNITION_HELD = 25.0f;  // torches and fire sources while drawn

// IgniteInSphere's options.
constexpr u32 IGNITE_NO_LIGHTS = 0x1;          // the static lights are left alone
constexpr u32 IGNITE_SKIP_LARGE_FLARES = 0x2;  // lights with the large flare are left alone
// The static lights' bits IgniteInSphere reads (beside LIGHT_SEMI_DYNAMIC, LIGHT_SPAWN_FIRE
// and LIGHT_LARGE_FLARE of the light records).
constexpr s16 LIGHT_IGNITABLE = 0x2, LIGHT_FIRE_KIND = 0x10, LIGHT_NEVER_RELIT = 0x400;

// Fire damage reaches the object: nothing for null or invulnerable objects. An object that did
// not burn and whose ignition thereby passes 1 receives ON ENTERZONE "COOK_S" first; then a
// fixed object's ignition grows by a tenth of the amount, an item's by an eighth, a
// character's by a quarter. Other kinds do not burn.
void ORV_DAMAGE_BurnIO(IO_RECORD* io, float amount);
// Lights (unless IGNITE_NO_LIGHTS) and fire points of objects within the radius catch fire, or
// are put out.
void ORV_DAMAGE_IgniteInSphere(const HOLVA_VEC3* centre, float radius, bool ignite, u32 options);
// Per drawn frame of an object that burns or is a fire source (IO_FIERY): its particles, a
// torch's burning down and end, a fire's burning down, then the light and sound.
void ORV_DAMAGE_ManageIgnition(IO_RECORD* io);
// The light and crackling loop of a burning object at its fire point, and at times the fire's
// spreading; a fire that is out lets both go.
void ORV_DAMAGE_ManageFireLightSound(IO_RECORD* io);
// The object's fire light and loop go (both forgotten).
void ORV_DAMAGE_ReleaseFire(IO_RECORD* io);
