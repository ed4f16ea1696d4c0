// What the collision files share among themselves (and with the objects' point and box
// tests): fast horizontal distances and the enlarged outlines of a mesh's faces. Covers
// collision_sphere.cpp.
#pragma once

#include <vector>

#include "app/math/vector.h"
#include "engine/objects/object.h"

// The fast distance between two points in x, z.
inline float ORV_COLLISION_HorizontalFast(const HOLVA_VEC3& a, const HOLVA_VEC3& b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return HOLVA_FastSqrt(dx * dx + dz * dz);
}

// One of the mesh's faces, its x, z outline enlarged `scale` times about its centroid, holds
// x, z. The face's vertices are taken from `vertices` (world or object positions of the
// mesh's vertex list) plus `offset`; faces naming a vertex beyond the list are skipped.
bool ORV_COLLISION_FaceOutlineHolds(const HV3DOBJ* mesh, const std::vector<OBJ_VERTEX>& vertices,
                                    const HOLVA_VEC3& offset, float scale, float x, float z);

// While one lives (a fit or a move running), CylinderCollide reads the objects about the
// mover once and keeps them between calls; events and damage make it read them again.
// Nothing else may move or change the objects meanwhile. Scopes nest. Main thread only.
class COLLISION_OBJECTS_SCOPE {
 public:
  COLLISION_OBJECTS_SCOPE();
  ~COLLISION_OBJECTS_SCOPE();
  COLLISION_OBJECTS_SCOPE(const COLLISION_OBJECTS_SCOPE&) = delete;
  COLLISION_OBJECTS_SCOPE& operator=(const COLLISION_OBJECTS_SCOPE&) = delete;
};
