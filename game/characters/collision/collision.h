// How walkers meet the level and each other: the collision cylinders of objects, what lies in
// a cylinder (background polygons and the objects about it, with the collision events and
// the contact damage), the fit of a cylinder onto the floor under the step rules, the mover
// that walks a cylinder towards its target in sub-steps with step-ups and slides, the lift of
// elevators; and spheres against polygons and meshes, the line of sight, the objects a hit
// sphere touches and the anchors an object blocks. The engine's own mover
// (HOLVA_MoveCylinderAlong, engine/navigation) keeps the anchor builder's rules; this
// one is the characters' and the player's. Main thread only: the state below is
// process-wide and overwritten by the next call. Covers collision_cylinder.cpp,
// collision_mover.cpp and collision_sphere.cpp.
#pragma once

#include "app/math/geometry.h"
#include "engine/background/background.h"
#include "engine/navigation/collision.h"
#include "platform/base/types.h"

struct IO_RECORD;
struct HV3DOBJ;

// ---- flags of CylinderCollide, FitCylinderToFloor and MoveCylinder (one word passed down) ----
constexpr u32 COLLIDE_ZERO_FITS = 0x1;          // Fit: a first test of exactly 0 fits at once
constexpr u32 COLLIDE_BACKGROUND_ONLY = 0x2;    // no objects are tested
constexpr u32 COLLIDE_REFUSE_LIFT_40 = 0x4;     // Fit: a lift above 40 is refused
constexpr u32 COLLIDE_FINE_SLIDE = 0x8;         // mover: 10° turns up to 70° (else 30° up to 90°)
constexpr u32 COLLIDE_VERTICAL_FIRST = 0x10;    // mover: a blocked sub-step tries its vertical part
constexpr u32 COLLIDE_SILENT = 0x20;            // no script events, no contact damage
constexpr u32 COLLIDE_STEP_LIMIT = 0x40;        // Fit: the characters' step-height limit
constexpr u32 COLLIDE_PLAYER = 0x80;            // Fit: the player's jump and overhang rules
constexpr u32 COLLIDE_WRITE_Y = 0x100;          // Fit: the vertical correction is written
constexpr u32 COLLIDE_THOROUGH = 0x200;         // every polygon sampled thoroughly
constexpr u32 COLLIDE_REFUSE_INVALID = 0x400;   // mover: no sub-step above an invalid zone
constexpr u32 COLLIDE_NO_LIFT = 0x800;          // Fit: no step-by-step lift out of the floor
constexpr u32 COLLIDE_NO_COLLISION_TOO = 0x1000;  // objects with object flag 0x200 count too
constexpr u32 COLLIDE_NO_CHARACTERS = 0x2000;   // characters are not tested as cylinders
constexpr u32 COLLIDE_KEEP_HEIGHT = 0x4000;     // mover: fail more than 30 above or below the start

constexpr float COLLIDE_NO_CONTACT = 999999.0f;
constexpr float COLLIDE_IMPASSABLE = -99999.0f;  // a force field's contact
// The player's cylinder radius (its height is the player record's cylinder height).
constexpr float PLAYER_CYLINDER_RADIUS = 52.0f;
// The most lifts one fit makes out of the floor: a lift that has not cleared by then counts
// as blocked (a real step clears in a few).
constexpr int COLLIDE_MAX_LIFTS = 32;
constexpr s32 CLIMB_ACCUMULATOR_CAP = 12;

// ---- state read by the callers after a call ----
extern IO_RECORD* last_contact_npc;  // the character last touched (cleared by Fit and each sub-step)
extern bool npc_contact;             // a character's cylinder was touched (halves the step in Fit)
extern bool platform_inside;         // a platform vertex lay inside the cylinder (mover start clears)
extern bool climb_contact;           // the contact polygon is climbable (mover start clears)
extern bool mover_active;            // set while MoveCylinder runs: selects Fit's step rules
extern bool moved_straight;          // 1 when a move starts; cleared when it had to slide
extern HOLVA_VEC3 substep_move;      // the current sub-step's displacement
extern bool poly_contact;            // the last polygon test found a point inside the cylinder

// ---- cylinders of objects ----
// The player: its record's cylinder height and PLAYER_CYLINDER_RADIUS; others: scale x cylinder
// height held to [-165, -45], scale x radius held to [25, 60]; the origin is the position.
float ORV_COLLISION_GetIOCylinderHeight(const IO_RECORD* io);
float ORV_COLLISION_GetIOCylinderRadius(const IO_RECORD* io);
void ORV_COLLISION_GetIOCylinder(const IO_RECORD* io, COLLISION_CYLINDER* out);

// ---- predicates ----
bool ORV_COLLISION_PointInBox(const HOLVA_VEC3* point, const HOLVA_BOX* box, float tolerance);
bool ORV_COLLISION_PointInCylinder(const COLLISION_CYLINDER* cyl, const HOLVA_VEC3* point);
// 0 above the top or outside the radius, 2 within the height span, 1 below the base.
s32 ORV_COLLISION_ClassifyPointInCylinder(const COLLISION_CYLINDER* cyl, const HOLVA_VEC3* point);
// The object's bounding box (bounds_low, bounds_high).
HOLVA_BOX ORV_COLLISION_IOBox(const IO_RECORD* io);
float ORV_COLLISION_CylinderHitsIOBox(const COLLISION_CYLINDER* cyl, const IO_RECORD* io);  // 1 or 0
bool ORV_COLLISION_IsBlockedByNPC(const IO_RECORD* io);
bool ORV_COLLISION_IOTouchesNPC(IO_RECORD* io, IO_RECORD* npc);
// x' = x cos a + z sin a, z' = z cos a - x sin a (degrees).
void ORV_COLLISION_RotateXZ(float x, float z, float degrees, float* out_x, float* out_z);
// Both characters; other stands in io's back triangle (225° to 315°, 180 units).
bool ORV_COLLISION_IsBehind(const IO_RECORD* io, const IO_RECORD* other);

// ---- the cylinder against the world ----
// The highest y of one polygon's sample points inside the cylinder, or COLLIDE_NO_CONTACT.
float ORV_COLLISION_PolyContactHeight(const BKG_POLY* poly, const COLLISION_CYLINDER* cyl, u32 flags);
// 0 when nothing was found, else the contact height minus the base y (negative: sunk in).
float ORV_COLLISION_CylinderCollide(const COLLISION_CYLINDER* cyl, IO_RECORD* io, u32 flags);
// 1 when the cylinder can stand (with COLLIDE_WRITE_Y its y corrected), 0 when blocked.
s32 ORV_COLLISION_FitCylinderToFloor(COLLISION_CYLINDER* cyl, IO_RECORD* io, u32 flags);
// Moves the block's cylinder from its start towards its target in sub-steps of at most step;
// 1 when the move ended normally, 0 when blocked. The cylinder holds the reached position.
s32 ORV_COLLISION_MoveCylinder(IO_PHYSICS_BLOCK* block, IO_RECORD* io, float step, u32 flags);
// The climb rule of the player's moves for a lift b (negative) over a sub-step of the given
// length: refused (true) while the player jumps or for a lift above 55, both filling the
// object's climb accumulator to its cap; otherwise the accumulator grows by half the lift
// per unit of the sub-step, up to the cap.
bool ORV_COLLISION_ClimbRefuses(IO_RECORD* io, float rise, float step_length);
// A character whose climb accumulator is still below its cap.
bool ORV_COLLISION_MayClimb(const IO_RECORD* io);
// Lifts or lowers what stands on an elevator object by dy (nothing for 0); the player's move
// target rides with him.
void ORV_COLLISION_PushIOsFromMovingObject(IO_RECORD* io, float dy);

// ---- spheres, meshes and sight ----
constexpr s32 TOUCHED_LIST_SIZE = 20;
constexpr s32 TOUCHED_LIST_LIMIT = 19;  // the count stops here; later touches are not listed
extern s16 touched_objects[TOUCHED_LIST_SIZE];
extern s32 touched_count;
constexpr u32 SPHERE_NO_COLLISION_TOO = 0x1;  // SphereTouchesIOMesh: object flag 0x200 too
// SphereCollides' flags.
constexpr u32 SPHERE_BACKGROUND_ONLY = 0x1, SPHERE_NOT_SAME_GROUP = 0x2, SPHERE_NO_BACKGROUND = 0x4,
              SPHERE_NOT_ITEMS = 0x8, SPHERE_NOT_FIXED = 0x10, SPHERE_NOT_DEAD = 0x20;

bool ORV_COLLISION_PolyTouchesSphere(const BKG_POLY* poly, const HOLVA_SPHERE* sphere);
BKG_POLY* ORV_COLLISION_FindPolyTouchingSphere(const HOLVA_SPHERE* sphere);
bool ORV_COLLISION_SphereTouchesIOMesh(const HOLVA_SPHERE* sphere, s32 index, u32 flags);
// 1 when nothing blocks the segment; 0 with *hit at the blocking point. A point to itself is clear.
s32 ORV_COLLISION_LineOfSight(const HOLVA_VEC3* from, const HOLVA_VEC3* to, const BKG_POLY* ignored,
                              HOLVA_VEC3* hit);
// Refills the touched list; index -1 walks the treat zone, a valid index tests that object.
s32 ORV_COLLISION_CollectIOsInSphere(const HOLVA_SPHERE* sphere, s32 excluded, s32 index);
// 1 when the sphere touches the background or an object (*hit the object's index, -1 otherwise).
s32 ORV_COLLISION_SphereCollides(const HOLVA_SPHERE* sphere, s32 index, u32 flags, s32* hit);
void ORV_COLLISION_BlockNearbyAnchors(const IO_RECORD* io, bool set);
void ORV_COLLISION_ClearAnchorBlocks();
