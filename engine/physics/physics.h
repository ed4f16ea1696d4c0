// The physics data of 3D objects: vertex adjacency, the soft body of the "mou" selection,
// collision spheres along the bones, the 15-point physics box with its launch and its
// triangle and polygon tests, and the fit of a collision cylinder to a mesh. The records
// belong to the HV3DOBJ (engine/objects/physics_records.h) and are released with it.
// The per-frame integration of boxes belongs to the game's physics code, and the debug
// view's markers to the particle pool, both reached through the hooks below. Main thread
// only. Covers phys_box.cpp, soft_body.cpp and spheres.cpp.
#pragma once

#include "app/base/hook_table.h"
#include "engine/objects/object.h"
#include "app/math/geometry.h"

struct BKG_POLY;

void HOLVA_BuildVertexNeighbours(HV3DOBJ* obj);
void HOLVA_FreeVertexNeighbours(HV3DOBJ* obj);
void HOLVA_FreeVertexInfo(HV3DOBJ* obj);

void HOLVA_BuildSprings(HV3DOBJ* obj);
void HOLVA_AddSpring(HV3DOBJ* obj, s32 a, s32 b, float constant, float damping, s32 kind);
constexpr s32 SPRINGS_KEEP_POSITION = 0x1;
void HOLVA_ResetSprings(HV3DOBJ* obj, s32 flags);
void HOLVA_FreeSprings(HV3DOBJ* obj);

s32 HOLVA_BuildCollisionSpheres(HV3DOBJ* obj);  // 1 when any sphere was made
void HOLVA_AddCollisionSphere(HV3DOBJ* obj, s32 vertex, float radius, s16 flags);
void HOLVA_FreeCollisionSpheres(HV3DOBJ* obj);
s32 HOLVA_FindChildGroup(const HV3DOBJ* obj, s32 group);

void HOLVA_PhysBoxBuild(HV3DOBJ* obj);
s32 HOLVA_PhysBoxLaunch(HV3DOBJ* obj, const HOLVA_VEC3* position, const HOLVA_VEC3* velocity, s32 rotate,
                        const HOLVA_VEC3* angles);
// Selector -1 tests every box triangle; contact flags (15 entries) are cleared per hit when
// given, and testing then goes on.
s32 HOLVA_PhysBoxHitTriangle(HV3DOBJ* obj, const HOLVA_TRIANGLE* triangle, s32 selector, s32* contact_flags);
s32 HOLVA_PhysBoxHitPolygon(HV3DOBJ* obj, const BKG_POLY* poly, s32 selector, s32* contact_flags);
void HOLVA_PhysBoxFree(HV3DOBJ* obj);

// What the physics box asks of the layers above it. Filled by KREPA_FillHookTables
// (shell/core/hook_tables.cpp).
struct PHYSICS_HOOKS {
  // The game's advance of a falling box by elapsed ms (ORV_PHYSICS_AdvanceBox, the game's
  // falling-object physics): 1 when it collided during the advance. By default a box does
  // not move.
  s32 (*box_advance)(HV3DOBJ* obj, float elapsed, float factor, s32 falling, s32 index) =
      [](HV3DOBJ*, float, float, s32, s32) -> s32 { return 0; };
  // One still particle of the particle pool (game/magic), of the marker image in the colour
  // (none when the pool is full or the clock is held); by default none is shown.
  void (*marker_particle)(float x, float y, float z, float size, float duration, u32 colour_rgb) =
      [](float, float, float, float, float, u32) {};
};
PHYSICS_HOOKS& HOLVA_PhysicsHooks();
extern bool holva_physics_debug;  // the debug view's switch
s32 HOLVA_PhysBoxAdvance(HV3DOBJ* obj, float elapsed, float factor, s32 falling, s32 index);
void HOLVA_PhysBoxDraw(const HV3DOBJ* obj);
// A marker particle at the point: size, duration in ms, colour 0xRRGGBB (through the hook's
// particle pool).
void HOLVA_SpawnMarkerParticle(float x, float y, float z, float size, float duration, u32 colour_rgb);

bool HOLVA_PointAboveTileFloor(const HOLVA_VEC3* point);

// The collision cylinder fitted to a mesh placed at position with scale: the cylinder's
// origin, radius and height are written (see the comment at the definition).
void HOLVA_FitCollisionCylinder(const HV3DOBJ* mesh, const HOLVA_VEC3* position, float scale,
                                COLLISION_CYLINDER* cylinder);

// The physics data of a freshly converted object, in the order the object loader builds
// them: adjacency, soft body, the adjacency released, collision spheres when a soft body
// exists, then the physics box unless no_box.
void HOLVA_BuildObjectPhysics(HV3DOBJ* obj, bool no_box);
