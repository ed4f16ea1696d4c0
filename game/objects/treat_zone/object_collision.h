// What points, physics boxes and placements ask of the objects: the object at a point (for
// missiles), a thrown or falling object's box against characters and fixed objects (doors
// hear about it), and a free place on the floor near a point. Main thread only.
#pragma once

#include "app/math/vector.h"
#include "platform/base/types.h"

struct IO_RECORD;
struct HV3DOBJ;

// The object FindIOAtPoint leaves out: an object index, or -1 for none.
extern s32 point_test_excluded;

// False without a mesh or 190 units or more away; with fewer than 5 vertex groups true when
// any vertex but the origin lies within 30 of the point, otherwise when a group's origin
// vertex lies within 50.
bool ORV_INTERACTIVE_IsPointNearIO(const IO_RECORD* io, const HOLVA_VEC3* point);
// The first object from slot 0 that collides, is in the treat zone and the scene, is a
// living character or a fixed object and is near the point or the point raised by
// offset's y; -1 when none.
s32 ORV_INTERACTIVE_FindIOAtPoint(float x, float y, float z, const HOLVA_VEC3* offset);
// One point of the mesh's physics box against the objects of the table; the moving object's
// index (or -1) names the sender of a door's events.
bool ORV_INTERACTIVE_PhysicsVertexHitsIO(const HV3DOBJ* mesh, s32 point, s32 moving);
// The whole physics box against the objects of the treat zone.
bool ORV_INTERACTIVE_PhysicsBoxHitsIO(const HV3DOBJ* mesh, s32 moving);
// A place near *point where the object's cylinder (the player's or none: height -200, radius
// 50) stands on a floor, searched along a spiral of 120 tries; *point takes it (true), or
// stays as it was (false).
bool ORV_INTERACTIVE_FindFreePlace(const IO_RECORD* io, HOLVA_VEC3* point);
