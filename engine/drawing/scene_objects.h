// The scene core's object helpers: a 3D object drawn at a position and orientation without
// an interactive object around it, the near-plane clipped triangle it draws with, picking
// tests against an object's faces, vertex positions, the objects standing on an object,
// and the entry that animates and draws one animated object each frame. What these need of
// interactive objects and particles comes through SCENE_OBJECT_HOOKS. Main thread only.
#pragma once

#include <cstddef>

#include "app/base/hook_table.h"
#include "app/draw/draw.h"
#include "engine/animation/animation.h"
#include "engine/objects/object.h"

// What the helpers ask of the interactive objects and the particles. Filled by
// KREPA_FillHookTables (shell/core/hook_tables.cpp), from the object records and the particle
// pool. By default an object has no mesh and no place, nothing stands anywhere, there is no
// player and no particle is made.
struct SCENE_OBJECT_HOOKS {
  HV3DOBJ* (*mesh)(IO_RECORD* io) = [](IO_RECORD*) -> HV3DOBJ* { return nullptr; };
  // Its position into *out (left as it is when the object has none) and its cylinder height.
  void (*position)(IO_RECORD* io, HOLVA_VEC3* out) = [](IO_RECORD*, HOLVA_VEC3*) {};
  float (*cylinder_height)(IO_RECORD* io) = [](IO_RECORD*) { return 0.0f; };
  // The objects of the level for HOLVA_ListObjectsOn: each object other than the given one
  // that is shown and is an item or a character, with its script name; and the player's
  // position (false without a player).
  void (*for_each_standing)(IO_RECORD* except, void (*visit)(void* ctx, const HOLVA_VEC3& pos, const char* name),
                            void* ctx) = [](IO_RECORD*, void (*)(void*, const HOLVA_VEC3&, const char*), void*) {};
  bool (*player_position)(HOLVA_VEC3* out) = [](HOLVA_VEC3*) { return false; };
  // One still particle of the particle pool, of the marker image in the colour (none when
  // the pool is full or the clock is held).
  void (*marker_particle)(float x, float y, float z, float size, float duration, u32 colour_rgb) =
      [](float, float, float, float, float, u32) {};
};
SCENE_OBJECT_HOOKS& HOLVA_SceneObjectHooks();

void HOLVA_DrawObject3D(IDirect3DDevice7* device, HV3DOBJ* obj, const HOLVA_VEC3* angles, const HOLVA_VEC3* position,
                        const HOLVA_VEC3* scale, const float colour[3]);
void HOLVA_DrawObject3DScaled(IDirect3DDevice7* device, HV3DOBJ* obj, const HOLVA_VEC3* angles,
                              const HOLVA_VEC3* position, const HOLVA_VEC3* scale, u32 colour);

s32 HOLVA_SelectionHasVertex(const HV3DOBJ* obj, s32 vertex, s32 selection);
s32 HOLVA_GetObjectPointPos(IO_RECORD* io, s32 vertex, HOLVA_VEC3* out);
float HOLVA_PointInObjectFace(const HV3DOBJ* obj, const OBJ_FACE* face, float x, float y);
float HOLVA_PointInObjectFace3(const HV3DOBJ* obj, const OBJ_FACE* face, float x, float y);
s32 HOLVA_ListObjectsOn(IO_RECORD* io, char* text, size_t capacity);
void HOLVA_SpawnMarkerParticle(float x, float y, float z, float size, float duration, u32 colour_rgb);

// The per-frame entry of one animated object: the layers advanced (HOLVA_AnimateLayers),
// then the skinned drawing.
void HOLVA_AnimateAndDraw(IDirect3DDevice7* device, HV3DOBJ* mesh, ANIM_LAYER* layers, const HOLVA_VEC3* angles,
                          const HOLVA_VEC3* position, float elapsed, IO_RECORD* io, u32 draw_flags);
// The skinned drawing itself is HOLVA_DrawAnimatedObject (object_drawing.h). Set to the object
// that a dissolve destroyed during the last draw, else null.
extern IO_RECORD* holva_last_destroyed_object;
