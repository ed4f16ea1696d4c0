// The physics records an HV3DOBJ may carry: vertex adjacency, the soft body (points and
// springs), collision spheres, the physics box and the per-vertex auxiliary data. They are
// defined here because the object owns and releases them and the cache files store them;
// engine/physics builds and tests them.
#pragma once

#include <vector>

#include "app/math/vector.h"
#include "platform/base/types.h"

struct VERTEX_NEIGHBOURS {
  std::vector<s16> neighbours;
  std::vector<s16> faces;
};

// Point flag bits.
constexpr u8 SPRING_POINT_BORDER = 0x1;   // touches a vertex outside "mou"; never moves
constexpr u8 SPRING_POINT_NO_COLLISION = 0x2;

// Stored whole in cache files: 92 bytes.
struct SPRING_POINT {
  s16 vertex = 0;
  u8 flags = 0;
  u8 shade = 255;
  HOLVA_VEC3 pos{0, 0, 0};
  HOLVA_VEC3 velocity{0, 0, 0};
  HOLVA_VEC3 force{0, 0, 0};
  float mass = 0;
  HOLVA_VEC3 initpos{0, 0, 0};
  u32 work[9] = {};  // owned by the skinned drawing
};
constexpr int SPRING_POINT_SIZE = 92;

enum SPRING_KIND : s32 { SPRING_DIRECT = 0, SPRING_SHEAR = 1, SPRING_BEND = 2 };

// 20 bytes in cache files.
struct SPRING {
  s16 a = 0, b = 0;
  float rest_length = 0;
  float constant = 0;
  float damping = 0;
  s32 kind = SPRING_DIRECT;
};
constexpr int SPRING_SIZE = 20;

struct SPRING_SET {
  std::vector<SPRING_POINT> points;
  std::vector<SPRING_POINT> saved;  // filled when read from a cache file
  std::vector<SPRING> springs;
};

struct COLLISION_SPHERE {
  s16 vertex = 0;
  s16 flags = 0;
  float radius = 0;
};
struct COLLISION_SPHERES {
  std::vector<COLLISION_SPHERE> spheres;
};

struct PHYS_POINT {
  HOLVA_VEC3 initpos{0, 0, 0};  // object space: the rest shape (spring rest lengths)
  HOLVA_VEC3 temp{0, 0, 0};     // the previous position (restored after a colliding step)
  HOLVA_VEC3 pos{0, 0, 0};      // world
  HOLVA_VEC3 velocity{0, 0, 0};
  HOLVA_VEC3 force{0, 0, 0};
  HOLVA_VEC3 force2{0, 0, 0};   // external force, cleared by every step
  float mass = 0;               // inverse mass; 0 for a point no force moves
};
constexpr int PHYS_BOX_POINTS = 15;

// A box built from a mesh has 15 points; the game's integrator takes up to
// PHYS_BOX_MAX_POINTS.
constexpr int PHYS_BOX_MAX_POINTS = 32;

struct PHYS_BOX {
  std::vector<PHYS_POINT> points;  // 15
  s16 active = 0;                  // 0 never launched, 1 falling, 2 at rest (drawn in green)
  s16 stopcount = 0;               // collision counter: +1 per colliding step, -2 per free one
  float radius = 0;                // largest distance from point 0 to another point
  float pending = 0;               // time not yet stepped (cleared at launch)
};

// Per-vertex auxiliary data: four 32-bit words.
struct VERTEX_INFO {
  u32 words[4] = {};
};
