#include "game/magic/particle_pool.h"

#include "engine/scene/render/fog_emitters.h"

PARTICLE_SLOT particles[MAX_PARTICLES];
s32 particle_count = 0;

s32 ORV_PARTICLES_GetFreeSlot() {
  for (s32 i = 0; i < MAX_PARTICLES; ++i) {
    PARTICLE_SLOT& p = particles[i];
    if (p.exists) continue;
    p.kind_flags = 0, p.delay = 0, p.texture = nullptr, p.special_flags = 0, p.owner = nullptr;
    p.r = p.g = p.b = 1.0f;
    return i;
  }
  return -1;
}

void ORV_PARTICLES_SpawnFog(s32 slot, const FOG_PUFF* f) {
  if (slot < 0 || slot >= MAX_PARTICLES) return;
  PARTICLE_SLOT& p = particles[slot];
  p.exists = 1;
  p.after_size = 0;
  p.special_flags = f->special_flags;
  p.start = f->start, p.velocity = f->velocity, p.scale = f->scale;
  p.size = f->size;
  p.creation_time = f->creation_time, p.duration = f->duration;
  p.texture = f->texture;
  p.r = f->r, p.g = f->g, p.b = f->b;
  p.rotation = f->rotation;
  ++particle_count;
}
