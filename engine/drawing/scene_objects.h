// The scene core's object helpers: a 3D object drawn at a position and orientation without
// an interactive object around it, the near-plane clipped triangle it draws with, picking
// tests against an object's faces, vertex positions, the objects standing on an object,
// and the entry that animates and draws one animated object each frame. They read the
// interactive objects' engine parts and the object table directly. (The marker particle is
// the physics debug view's, engine/physics/physics.h.) Main thread only.
#pragma once

#include <cstddef>

#include "app/draw/draw.h"
#include "engine/animation/animation.h"
#include "engine/objects/object.h"


void HOLVA_DrawObject3D(IDirect3DDevice7* device, HV3DOBJ* obj, const HOLVA_VEC3* angles, const HOLVA_VEC3* position,
                        const HOLVA_VEC3* scale, const float colour[3]);
void HOLVA_DrawObject3DScaled(IDirect3DDevice7* device, HV3DOBJ* obj, const HOLVA_VEC3* angles,
                              const HOLVA_VEC3* position, const HOLVA_VEC3* scale, u32 colour);

s32 HOLVA_SelectionHasVertex(const HV3DOBJ* obj, s32 vertex, s32 selection);
s32 HOLVA_GetObjectPointPos(IO_RECORD* io, s32 vertex, HOLVA_VEC3* out);
float HOLVA_PointInObjectFace(const HV3DOBJ* obj, const OBJ_FACE* face, float x, float y);
float HOLVA_PointInObjectFace3(const HV3DOBJ* obj, const OBJ_FACE* face, float x, float y);
s32 HOLVA_ListObjectsOn(IO_RECORD* io, char* text, size_t capacity);

// The per-frame entry of one animated object: the layers advanced (HOLVA_AnimateLayers),
// then the skinned drawing.
void HOLVA_AnimateAndDraw(IDirect3DDevice7* device, HV3DOBJ* mesh, ANIM_LAYER* layers, const HOLVA_VEC3* angles,
                          const HOLVA_VEC3* position, float elapsed, IO_RECORD* io, u32 draw_flags);
// The skinned drawing itself is HOLVA_DrawAnimatedObject (object_drawing.h). Set to the object
// that a dissolve destroyed during the last draw, else null.
extern IO_RECORD* holva_last_destroyed_object;
