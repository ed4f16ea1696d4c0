// The shared particle pool, as far as the engine's emitters fill it: 2200 slots with the
// count in use. Main thread only.
#pragma once

#include "app/math/vector.h"
#include "platform/base/types.h"

struct TEXTURE_ENTRY;

constexpr s32 MAX_PARTICLES = 2200;

struct PARTICLE_SLOT {
  s32 exists;
  s32 kind_flags;
  HOLVA_VEC3 start, velocity, scale;
  float size;
  s32 after_size;  // every spawn sets it to 0
  u32 creation_time;  // game ms
  u32 duration;       // ms
  s32 delay;
  TEXTURE_ENTRY* texture;
  float r, g, b;
  s32 special_flags;
  float rotation;
  void* owner;
};

extern PARTICLE_SLOT particles[MAX_PARTICLES];
extern s32 particle_count;

// The first free slot with its kind flags, delay, texture, colour (1, 1, 1), special flags
// and owner reset; -1 when the pool is full.
s32 ORV_PARTICLES_GetFreeSlot();
// Makes the particle exist with the fog puff's values and counts it (the fog emitters'
// spawn_particle hook); nothing for a slot off the pool.
struct FOG_PUFF;
void ORV_PARTICLES_SpawnFog(s32 slot, const FOG_PUFF* puff);
