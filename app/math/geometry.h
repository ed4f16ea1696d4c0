// Collision shapes and triangle tests shared by collision, physics and projectiles.
#pragma once

#include "app/math/vector.h"

// A vertical cylinder: origin at the centre of its base, radius, and a height that is negative
// because the cylinder extends upwards and y grows downwards (the top lies at y + height).
struct COLLISION_CYLINDER {
  HOLVA_VEC3 origin;
  float radius;
  float height;
};

struct HOLVA_SPHERE {
  HOLVA_VEC3 origin;
  float radius;
};

// Three vertices, nine floats.
struct HOLVA_TRIANGLE {
  HOLVA_VEC3 v[3];
};

// Axis-aligned box: minimum x, y, z then maximum x, y, z.
struct HOLVA_BOX {
  HOLVA_VEC3 min;
  HOLVA_VEC3 max;
};

// False for the same record or when the vertical spans miss; else true when the horizontal
// distance is at most the sum of the radii.
bool HOLVA_CylindersOverlap(const COLLISION_CYLINDER* a, const COLLISION_CYLINDER* b);

// False when the sphere's span [y − r, y + r] misses the cylinder's; else true when the
// horizontal distance is at most the sum of the radii. Touching spans overlap.
bool HOLVA_CylinderSphereOverlap(const COLLISION_CYLINDER* cylinder, const HOLVA_SPHERE* sphere);

void HOLVA_TriangleBounds(HOLVA_BOX* out, const HOLVA_TRIANGLE* t);

// Exact triangle/triangle intersection (interval overlap on the planes' common line, no
// divisions, no epsilon), after rejecting triangles whose boxes are apart.
bool HOLVA_TrianglesIntersect(const HOLVA_TRIANGLE* a, const HOLVA_TRIANGLE* b);

// The same test without the box rejection.
bool HOLVA_TrianglesIntersectNoBox(const HOLVA_TRIANGLE* a, const HOLVA_TRIANGLE* b);

// Coplanar triangles (normal n of their plane): true when an edge of one crosses an edge of
// the other, in the axis plane that the normal faces most. There is no containment test: a
// triangle wholly inside the other without crossing edges gives false.
bool HOLVA_CoplanarTrianglesIntersect(const HOLVA_VEC3* n, const HOLVA_VEC3* a0, const HOLVA_VEC3* a1,
                                      const HOLVA_VEC3* a2, const HOLVA_VEC3* b0, const HOLVA_VEC3* b1,
                                      const HOLVA_VEC3* b2);
