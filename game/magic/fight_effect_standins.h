// The least of the particle spawners and explosions that strikes and thrown objects call,
// until the spawners land: nothing is spawned. Main thread only.
#pragma once

#include "app/math/vector.h"
#include "platform/base/types.h"

struct IO_RECORD;

// Count sparks of a kind (0 a strike's) at the point.
void ORV_PARTICLES_SpawnSparks(const HOLVA_VEC3* point, s32 count, s32 kind);
// Blood where a hit of that damage lands; colour 0xAARRGGBB, vertex the mesh vertex (-1 none).
void ORV_PARTICLES_SpawnBlood(const HOLVA_VEC3* point, float damage, u32 colour, s32 vertex, IO_RECORD* io);
// A puff of fire of the strength; velocity and colour may be null.
void ORV_PARTICLES_FirePuff(const HOLVA_VEC3* point, float strength, const HOLVA_VEC3* velocity,
                            const HOLVA_VEC3* colour);
// An explosion: kind 1 the blue magic one, any other the fire one.
void ORV_BOOM_AddExplosion(const HOLVA_VEC3* point, s32 kind);
