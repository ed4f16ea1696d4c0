// Falling objects: the per-frame advance of a mesh's physics box (engine/objects/
// physics_records.h): gravity, drag and springs between every pair of points, a fixed-step
// integrator, collisions with the background, the objects of the treat zone and force
// fields, bouncing with damping and a collision sound, and rest. The box belongs to the mesh;
// this module keeps only what the last step hit. Main thread only.
#pragma once

#include "app/math/vector.h"
#include "platform/base/types.h"

struct BKG_POLY;
struct HV3DOBJ;
struct IO_RECORD;
struct PHYS_POINT;

constexpr s16 PHYS_BOX_FALLING = 1;
constexpr s16 PHYS_BOX_AT_REST = 2;
// Pending units per elapsed ms and factor, the units one step consumes and its dt.
constexpr float PHYS_PENDING_PER_MS = 0.0055f;
constexpr float PHYS_STEP_UNITS = 0.18f;
constexpr float PHYS_STEP_DT = 0.11f;
// A pending time that is not finite (a frame time or factor gone infinite or NaN) makes this
// many steps and is dropped; a finite one makes all its steps, up to PHYS_MAX_STEPS_FINITE.
constexpr s32 PHYS_MAX_STEPS_PER_ADVANCE = 16;
// The most steps a finite time makes in one advance (about 33 seconds of play): a longer time,
// which no frame of the game reaches, makes these and drops the rest, so the advance ends.
constexpr s32 PHYS_MAX_STEPS_FINITE = 1000;
constexpr s16 PHYS_REST_COUNT = 15;       // a counter above it puts the box at rest
constexpr float PHYS_MAX_VELOCITY = 400;  // per component, clamped before every step
constexpr s32 PHYS_DEFAULT_MATERIAL = 11;  // stone

// What the last step hit: the background polygon (null when none or not the background); the
// collision material code goes to physics_hit_material (game/characters/physics/material_sounds.h),
// PHYS_DEFAULT_MATERIAL unless a polygon said otherwise.
extern const BKG_POLY* physics_hit_poly;
extern float physics_max_velocity;

// Sets the object's falling bit and launches the mesh's box from the position along the
// launch vector (HOLVA_PhysBoxLaunch with the mode and angles).
void ORV_PHYSICS_StartFall(IO_RECORD* io, HV3DOBJ* mesh, const HOLVA_VEC3* position, const HOLVA_VEC3* launch,
                           s32 mode, const HOLVA_VEC3* angles);
// Advances a falling box by elapsed ms times factor: fixed steps while enough time is
// pending, the rest kept for the next call; a box whose counter passes PHYS_REST_COUNT comes
// to rest (the object's fall sound state is reset). The falling bit is passed on unused.
// Answers 1 when a step of this advance collided, 0 otherwise (no box, at rest, no time, or
// no collision).
s32 ORV_PHYSICS_AdvanceBox(HV3DOBJ* mesh, float elapsed, float factor, s32 falling, s32 index);
// One integration step of dt with collisions; 1 when it collided (the box bounced back to
// where it was), 0 when it moved freely.
s32 ORV_PHYSICS_StepBox(HV3DOBJ* mesh, float dt, float factor, s32 falling, s32 index);
// Gravity, drag and the springs between every ordered pair of points into each force.
void ORV_PHYSICS_ComputeForces(PHYS_POINT* points, s32 count);
// The spring between points a and b (rest length from their initial positions); a spring
// whose points coincide has no direction and is skipped.
void ORV_PHYSICS_SpringForce(PHYS_POINT* points, s32 a, s32 b, float stiffness, float damping);
void ORV_PHYSICS_Integrate(HV3DOBJ* mesh, float dt);
// 0 on a collision with a background polygon near point 0 (recorded with its material), 1
// when free.
s32 ORV_PHYSICS_BoxCollidesBackground(HV3DOBJ* mesh);
bool ORV_PHYSICS_BoxHitsPolygon(HV3DOBJ* mesh, const BKG_POLY* poly);
// A point of the box inside a CREATE_FIELD spell's field object.
bool ORV_PHYSICS_BoxInForceField(HV3DOBJ* mesh);
// The material code of a polygon's flags (the first match of wood, stone, gravel, water,
// earth and the rest; PHYS_DEFAULT_MATERIAL when none).
s32 ORV_PHYSICS_MaterialOfPolygon(u32 type);
