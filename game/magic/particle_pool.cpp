// The particle pool: its slots, the slot protocol, the textures and the spawners the engine
// asks for (the fog's puffs, marker points, a burning body's smoke).
#include "game/magic/particle_pool.h"

#include <cstdio>

#include "app/base/game_clock.h"
#include "app/textures/texture.h"
#include "engine/render/fog_emitters.h"
#include "platform/random/random.h"

PARTICLE_SLOT particles[MAX_PARTICLES];
s32 live_particles = 0;
PARTICLE_TEXTURES particle_textures;

void ORV_PARTICLES_ClearAll() {
  // Slots and count are cleared together, since the frame's pass returns early at a count of 0 and
  // stops once that many particles are drawn.
  for (PARTICLE_SLOT& p : particles) p = PARTICLE_SLOT{};
  live_particles = 0;
}

// Scans from slot 0 and reserves nothing: until the caller sets exist, a second call returns the
// same slot. Fields not reset here, such as size and velocity, keep what the slot last held.
s32 ORV_PARTICLES_GetFreeSlot() {
  for (s32 i = 0; i < MAX_PARTICLES; ++i) {
    PARTICLE_SLOT& p = particles[i];
    if (p.exist) continue;
    p.kind = 0, p.texture = nullptr, p.special = 0, p.source_vertex = nullptr, p.delay = 0;
    p.r = p.g = p.b = 1.0f;
    return i;
  }
  return -1;
}

void ORV_PARTICLES_LoadTextures() {
  PARTICLE_TEXTURES& t = particle_textures;
  auto load = [](const char* path) { return HOLVA_LoadAndRestoreTexture(path, 0); };
  char path[96];
  t.smoke = load("Graph\\Particles\\smoke.bmp");
  t.blood = load("Graph\\Particles\\new_blood.bmp");
  // The files are numbered from 1, so index 0 holds new_blood_splat1.bmp.
  for (int i = 0; i < 5; ++i) {
    std::snprintf(path, sizeof path, "Graph\\Particles\\new_blood_splat%d.bmp", i + 1);
    t.blood_splats[i] = load(path);
  }
  for (int i = 0; i < 3; ++i) {
    std::snprintf(path, sizeof path, "Graph\\Particles\\[fx]_Water%02d.bmp", i + 1);
    t.water[i] = load(path);
    std::snprintf(path, sizeof path, "Graph\\Particles\\[fx]_Water_drop%02d.bmp", i + 1);
    t.water_drops[i] = load(path);
  }
  t.heal = load("Graph\\Particles\\heal_0005.bmp");
  t.grey_puff = load("Graph\\Obj3D\\Textures\\(FX)_tsu_greypouf.bmp");
  t.fire = load("Graph\\Particles\\fire2.bmp");
}

namespace {

// Makes a taken slot live: counted, created now.
PARTICLE_SLOT& Live(s32 slot) {
  PARTICLE_SLOT& p = particles[slot];
  p.exist = 1;
  ++live_particles;
  p.created = static_cast<s32>(ORV_TIME_GetUInt());
  return p;
}

}  // namespace

PARTICLE_SLOT* ORV_PARTICLES_Spawn() { return GameClock.held ? nullptr : ORV_PARTICLES_SpawnEvenPaused(); }

PARTICLE_SLOT* ORV_PARTICLES_SpawnEvenPaused() {
  const s32 slot = ORV_PARTICLES_GetFreeSlot();
  return slot < 0 ? nullptr : &Live(slot);
}

void ORV_PARTICLES_SpawnFog(s32 slot, const FOG_PUFF* f) {
  if (slot < 0 || slot >= MAX_PARTICLES) return;
  PARTICLE_SLOT& p = Live(slot);
  p.on_top = 0;
  p.special = static_cast<u32>(f->special_flags);
  p.start = f->start, p.velocity = f->velocity, p.scale = f->scale;
  p.size = f->size;
  // Replaces the time set by Live, so the puff ages from the emitter's own creation time.
  p.created = static_cast<s32>(f->creation_time);
  p.duration = f->duration;
  p.texture = f->texture;
  p.r = f->r, p.g = f->g, p.b = f->b;
  p.spin = f->rotation;
}

void ORV_PARTICLES_SpawnBodySmoke(const HOLVA_VEC3* at, float, IO_RECORD*) {
  // A null point takes the same way out as a full pool.
  const s32 slot = at ? ORV_PARTICLES_GetFreeSlot() : -1;
  if (slot < 0) return;
  PARTICLE_SLOT& p = Live(slot);
  const auto r = [] { return platform::random::RandUnit(); };
  p.on_top = 0;
  p.start = *at;
  // Negative y is up. Velocity is per 100 ms, so over 800 ms the puff climbs about 120 to 216
  // units.
  p.velocity = {2 * r() - 4, -12 * r() - 15, 2 * r() - 4};
  p.size = 15;
  // Growth is added to the size over the life: 15 at birth, 30 to 35 at the end.
  const float grow = 5 * r() + 15;
  p.scale = {grow, grow, grow};
  p.duration = 800;
  p.texture = particle_textures.smoke;
  // At its end the puff has three chances in ten to go on as a slower one lasting 800 + 200 + 100
  // = 1100 ms. About half darken what lies behind them instead of brightening it.
  p.special = PARTICLE_FIRE_TO_SMOKE | (r() > 0.5f ? PARTICLE_SUBTRACTIVE : 0);
}

void ORV_PARTICLES_SpawnMarker(float x, float y, float z, float size, float duration, u32 colour_rgb) {
  const s32 slot = ORV_PARTICLES_GetFreeSlot();
  if (slot < 0 || GameClock.held) return;
  ORV_TIME_Get(true);  // the creation time is brought up to date first
  PARTICLE_SLOT& p = Live(slot);
  p.start = {x, y, z};
  p.velocity = {0, 0, 0};
  p.scale = {0, 0, 0};
  p.size = size;
  p.duration = static_cast<u32>(duration);
  p.texture = particle_textures.marker;
  // Each byte is scaled to 0..1: 0xFF8000 gives 1, about 0.5 and 0.
  p.r = static_cast<float>((colour_rgb >> 16) & 255) * (1.0f / 255);
  p.g = static_cast<float>((colour_rgb >> 8) & 255) * (1.0f / 255);
  p.b = static_cast<float>(colour_rgb & 255) * (1.0f / 255);
}
