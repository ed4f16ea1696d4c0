// What strikes and damage ask of the spells and particles: blood, sparks and floor decals
// where a blow lands, the spell launch of a paralysing weapon, the spells found on an object
// and the protections against fire and cold. Blood and sparks are a few plain particles; the
// fire puffs, the blood on a mesh and the floor decals make nothing yet
// (waits for subsystem 6). Main thread only.
#pragma once

#include "app/math/vector.h"
#include "platform/base/types.h"

struct IO_RECORD;

// Blood where a blow of that damage lands on the object: a burst (a few drops), then the
// drops that run (one); colour is 0xAARRGGBB, vertex the mesh vertex hit (-1 none).
void ORV_PARTICLES_BloodBurst(const HOLVA_VEC3* point, float damage, u32 colour, s32 vertex, IO_RECORD* io);
void ORV_PARTICLES_SpawnBlood(const HOLVA_VEC3* point, float damage, u32 colour, s32 vertex, IO_RECORD* io);
// A puff of fire of the strength (burning arrows); velocity and colour may be null. Nothing
// is spawned yet (waits for subsystem 6).
void ORV_PARTICLES_FirePuff(const HOLVA_VEC3* point, float strength, const HOLVA_VEC3* velocity,
                            const HOLVA_VEC3* colour);
// Count sparks of a kind (0 the strike's) at the point.
void ORV_PARTICLES_SpawnSparks(const HOLVA_VEC3* point, s32 count, s32 kind);
// Blood on the object's mesh where a flow of that amount from the source comes from the point
// along the direction (the damage zones' wounds). Nothing is spawned yet
// (waits for subsystem 6).
void ORV_PARTICLES_SpawnBloodOnMesh(IO_RECORD* io, const HOLVA_VEC3* from, const HOLVA_VEC3* direction, float amount,
                                    s32 source);
// A floor decal at the point, colour r, g, b in 0..1 (not laid yet: waits for subsystem 6).
void ORV_BOOM_AddDecal(const HOLVA_VEC3* point, const float colour[3], float size, s32 kind);

// Launches a spell: the slot taken (-1 when none is free). The slot only records the spell and
// its time to live, and the spell update ends it when that has run out; the spell's own
// launch and effect wait for subsystem 6.
s32 ORV_SPELLS_Launch(s32 type, s32 caster, s32 flags, s32 level, s32 target, s32 duration);
// The first running spell of the type acting on the object, -1 when none (or a null object).
s32 ORV_SPELLS_GetSpellOn(const IO_RECORD* io, s32 type);
// Whether a spell of the type runs anywhere.
bool ORV_SPELLS_ExistAnyInstance(s32 type);
// The amount less an active FIRE_PROTECTION on the object (x (1 - 0.1 level), held to 0..1)
// and a character's fire resistance percentage; cold: COLD_PROTECTION alone.
float ORV_SPELLS_ApplyFireProtection(const IO_RECORD* io, float amount);
float ORV_SPELLS_ApplyColdProtection(const IO_RECORD* io, float amount);
