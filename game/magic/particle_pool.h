// The particle pool: 2200 small effects (smoke, fire, sparks, blood, the fog's puffs, marker
// points) that any subsystem takes a slot of, fills and forgets; once per frame the pass
// moves, ages, kills and draws every live particle. The pool, its count and the particle
// textures are globals owned here for the life of the process. Covers particle_pool.cpp,
// the frame's pass (particle_pass.cpp) and the water's splash (water_splash.cpp). Main
// thread only.
#pragma once

#include "app/math/vector.h"
#include "platform/base/types.h"

struct TEXTURE_ENTRY;

constexpr s32 MAX_PARTICLES = 2200;

constexpr u32 PARTICLE_SCREEN = 0x100;  // kind: a rectangle in screen pixels, not a world sprite

// Behaviour bits (special).
constexpr u32 PARTICLE_FIRE_TO_SMOKE = 0x1;
constexpr u32 PARTICLE_ROTATING = 0x2;
constexpr u32 PARTICLE_FADE_IN_OUT = 0x4;
constexpr u32 PARTICLE_OWN_SPIN = 0x8;
constexpr u32 PARTICLE_NEAR_FADE = 0x10;
constexpr u32 PARTICLE_GRAVITY = 0x20;
constexpr u32 PARTICLE_SUBTRACTIVE = 0x40;
constexpr u32 PARTICLE_SMOKE_TRAIL = 0x80;
constexpr u32 PARTICLE_FOLLOW_SOURCE = 0x200;
constexpr u32 PARTICLE_RELATIVE_TO_SOURCE = 0x400;
constexpr u32 PARTICLE_SEED_FROM_SOURCE = 0x800;
constexpr u32 PARTICLE_NO_BLEND = 0x1000;
constexpr u32 PARTICLE_FIRE_FRAMES = 0x2000;
constexpr u32 PARTICLE_STREAK = 0x4000;
constexpr u32 PARTICLE_BLOOD_DROP = 0x8000;
constexpr u32 PARTICLE_SMALL_DROP = 0x10000;
constexpr u32 PARTICLE_DOUBLE_DRAW = 0x20000;
constexpr u32 PARTICLE_FLICKER = 0x40000;
constexpr u32 PARTICLE_NO_DEPTH_TEST = 0x80000000u;

struct PARTICLE_SLOT {
  s32 exist;  // 0 free; spawners store 1
  u32 kind;   // PARTICLE_SCREEN
  HOLVA_VEC3 start;     // where the motion starts (screen particles: x, y in pixels and a depth)
  HOLVA_VEC3 velocity;  // per 100 ms of age
  HOLVA_VEC3 scale;     // the drawn size's growth over the life (x; y too for screen rectangles)
  HOLVA_VEC3 last_drawn;  // where it was last drawn while the clock ran
  float size;
  s32 on_top;     // drawn at the nearest depth
  s32 created;    // game ms
  u32 duration;   // ms from created
  s32 delay;      // ms after created before it lives
  TEXTURE_ENTRY* texture;  // null: untextured
  float r, g, b;
  u32 special;
  float spin;  // degrees per ms with PARTICLE_OWN_SPIN, or a streak's length
  const HOLVA_VEC3* source_vertex;
  s32 owner;  // the owner's index in the object table
  s8 first_frame, last_frame;  // fire-frame textures
};

extern PARTICLE_SLOT particles[MAX_PARTICLES];
extern s32 live_particles;

// The textures the pass and the spawners use: loaded by ORV_PARTICLES_LoadTextures, except
// the fire frames and the marker image, which the start-up's system textures hand over.
struct PARTICLE_TEXTURES {
  TEXTURE_ENTRY* smoke;
  TEXTURE_ENTRY* blood;
  TEXTURE_ENTRY* blood_splats[5];
  TEXTURE_ENTRY* water[3];
  TEXTURE_ENTRY* water_drops[3];
  TEXTURE_ENTRY* heal;
  TEXTURE_ENTRY* grey_puff;
  TEXTURE_ENTRY* fire;
  TEXTURE_ENTRY* fire_frames[24];  // "Graph\Particles\fireb_01.bmp" .. "fireb_24.bmp"
  TEXTURE_ENTRY* marker;           // "Graph\particles\sphere.bmp"
};
extern PARTICLE_TEXTURES particle_textures;

// Every slot zeroed and the count 0.
void ORV_PARTICLES_ClearAll();
// The first free slot with its kind, texture, colour (1, 1, 1), special bits, source vertex
// and delay reset (not yet live: the caller sets exist and counts it); -1 when all are live.
s32 ORV_PARTICLES_GetFreeSlot();
// A free slot made live (exists, counted, created now) for the caller to fill; null when the
// pool is full or the game clock is held.
PARTICLE_SLOT* ORV_PARTICLES_Spawn();
// The same while the game clock is held too (the spawners that go on through a pause); null
// only when the pool is full.
PARTICLE_SLOT* ORV_PARTICLES_SpawnEvenPaused();
// The particle textures of the table above (the texture list hands back those already loaded).
void ORV_PARTICLES_LoadTextures();
// One still point of the marker image at (x, y, z) in the colour 0xRRGGBB, of the size, for
// duration ms; nothing when the pool is full or the game clock is held.
void ORV_PARTICLES_SpawnMarker(float x, float y, float z, float size, float duration, u32 colour_rgb);
// One smoke puff rising from a burning body at the point (the scale argument and the object
// are not used); nothing when the pool is full.
struct IO_RECORD;
void ORV_PARTICLES_SpawnBodySmoke(const HOLVA_VEC3* at, float scale, IO_RECORD* io);
// Water drops splashing up at the point (an object entering or leaving water): 20 to 35 of
// them, also while the game clock is held; those the full pool has no room for are dropped.
void ORV_PARTICLES_WaterSplash(const HOLVA_VEC3* at);
// The frame's pass over the pool: moves, ages, turns fire into smoke, kills and draws every
// live particle on the current device through the active camera. Nothing without a level.
void ORV_PARTICLES_UpdateAndDraw();
// Makes the particle exist with the fog puff's values and counts it (the fog emitters'
// spawn_particle hook); nothing for a slot off the pool.
struct FOG_PUFF;
void ORV_PARTICLES_SpawnFog(s32 slot, const FOG_PUFF* puff);
