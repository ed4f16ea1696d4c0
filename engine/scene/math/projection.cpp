// The program's one projection, computed whenever a camera is prepared with projection.
#include <cmath>

#include "engine/scene/math/transform.h"

// The matrix the sink receives points into this object, so the next HOLVA_SetProjection call
// overwrites it.
HOLVA_PROJECTION holva_projection;

namespace {
HOLVA_ProjectionSink projection_sink = nullptr;
}

void HOLVA_SetProjectionSink(HOLVA_ProjectionSink sink) { projection_sink = sink; }

void HOLVA_SetProjection(s32 width, s32 height, float fov_degrees, float near_z, float far_z) {
  // Depth after the divide by z comes to q - near_z * q / z, which is 0 at near_z and 1 at far_z;
  // the two planes must differ.
  const float q = far_z / (far_z - near_z);
  const float half = fov_degrees * HOLVA_DEG2RAD * 0.5f;
  const float c = std::cos(half) / std::sin(half);
  const float w = static_cast<float>(width), h = static_cast<float>(height);

  HOLVA_MATRIX& m = holva_projection.matrix;
  HOLVA_MatrixZero(&m);
  m.m[0] = c * h / w;
  m.m[5] = c;
  m.m[10] = q;
  m.m[11] = 1.0f;
  m.m[14] = -near_z * q;

  // The width cancels out, so sx equals sy: at 90 degrees and height 480, c is 1 and both are 240.
  holva_projection.sx = m.m[0] * w * 0.5f;
  holva_projection.sy = c * h * 0.5f;
  holva_projection.zm = -(far_z * near_z) / (far_z - near_z);
  holva_projection.zo = q;
  holva_projection.depth_range = far_z - near_z;
  if (projection_sink) projection_sink(&m, width, height);
}
