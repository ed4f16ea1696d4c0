// Fog emitters: up to 100 points (or directed jets) of a level that keep emitting smoke
// particles into the shared particle pool while the game runs. The table is global, cleared at
// start-up and by level loads, filled by the level files and the editor. The particles belong
// to the pool of the spells and effects, reached through FOG_HOOKS. Main thread only.
#pragma once

#include "app/base/hook_table.h"
#include "app/math/vector.h"
#include "platform/base/types.h"
#include "platform/d3d/d3d.h"

struct TEXTURE_ENTRY;
struct HV3DOBJ;

constexpr s32 MAX_FOG_EMITTERS = 100;
constexpr s32 FOG_DIRECTIONAL = 0x1;
constexpr s32 FOG_PARTICLE_FLAGS = 30;     // special flags of every fog particle
constexpr float FOG_CHANCE_RANGE = 2000;  // the frequency is an emission chance out of this

struct FOG_EMITTER {
  s32 exists;
  s32 selected;
  HOLVA_VEC3 pos;
  float r, g, b;
  float size;
  s32 flags;
  float scale;
  HOLVA_VEC3 direction;
  HOLVA_VEC3 angles;  // the jet's angles (degrees) as the level files keep them
  float speed;
  float rotation;
  s32 lifetime;  // ms
  HOLVA_VEC3 marker_min, marker_max;  // the marker's screen box
  s32 blend;  // the level files' blend mode, carried for the writer
  float frequency;
  s32 last_emission;  // game ms
};

extern FOG_EMITTER fog_emitters[MAX_FOG_EMITTERS];
extern FOG_EMITTER fog_default;      // the template of new emitters
extern TEXTURE_ENTRY* fog_smoke_texture;  // "Graph\particles\smoke.bmp", set at start-up

// One smoke particle as the emitters describe it.
struct FOG_PUFF {
  HOLVA_VEC3 start, velocity, scale;
  float size;
  u32 creation_time;
  u32 duration;
  TEXTURE_ENTRY* texture;
  float r, g, b;
  s32 special_flags;
  float rotation;
};

// What the emitters ask of the particle pool (game/magic) and the editor. Filled by
// KREPA_FillHookTables (shell/core/hook_tables.cpp); draw_marker is optional.
struct FOG_HOOKS {
  // The first free particle, or -1 when the pool is full (as by default: nothing is emitted).
  s32 (*get_free_particle)() = [] { return -1; };
  // Makes the particle exist with the puff's values (the word after its size 0, its other
  // fields as the free-slot lookup left them) and counts it in the pool.
  void (*spawn_particle)(s32 slot, const FOG_PUFF* puff) = [](s32, const FOG_PUFF*) {};
  // Draws the marker mesh at the point and answers its screen box (editor); nothing by
  // default.
  void (*draw_marker)(platform::d3d::IDirect3DDevice7* device, HV3DOBJ* mesh, const HOLVA_VEC3* pos,
                      HOLVA_VEC3* box_min, HOLVA_VEC3* box_max) =
      [](platform::d3d::IDirect3DDevice7*, HV3DOBJ*, const HOLVA_VEC3*, HOLVA_VEC3*, HOLVA_VEC3*) {};
};
FOG_HOOKS& ORV_FOG_Hooks();
// The editor's fog markers are not drawn yet (waits for subsystem 11).
inline constexpr size_t FOG_HOOKS_OPTIONAL[] = {offsetof(FOG_HOOKS, draw_marker)};

void ORV_FOG_Init();        // nothing
void ORV_FOG_SetDefault();  // the default template, every slot cleared
void ORV_FOG_Clear();
s32 ORV_FOG_GetFree();  // the first slot not in use, or -1
s32 ORV_FOG_Count();
void ORV_FOG_Free(s32 index);          // nothing for an index off the table
void ORV_FOG_FreeSelected();
void ORV_FOG_UnselectAll();
void ORV_FOG_ToggleSelect(s32 index);  // nothing for an index off the table
void ORV_FOG_TranslateSelected(const HOLVA_VEC3* by);
void ORV_FOG_SetMarkerObject(HV3DOBJ* mesh);
// Attempts per emitter this frame: the frame's ms / 2^(4 - detail), at least 1 (detail 2 when
// no settings exist).
s32 ORV_FOG_Attempts();
// The frame's emission of every emitter; nothing while the game clock is held.
void ORV_FOG_Update(s32 unused = 0);
// A one-off burst of smoke at a point (a spell effect).
void ORV_FOG_EmitAt(const HOLVA_VEC3* pos, float frequency);
// Editor: the marker of every emitter, a jet's direction and a selected emitter's box.
void ORV_FOG_RenderMarkers(platform::d3d::IDirect3DDevice7* device);
