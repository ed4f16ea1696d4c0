// World-to-screen transforms through the active camera and the program's one projection.
//
// Output vertices are any record with the transformed-vertex fields sx, sy, sz, rhw (the
// device's transformed vertex, or HOLVA_SCREEN_POINT); only those four fields are written.
// Nothing guards against a camera-space depth of 0 or less: callers cull or clip first.
// Main thread only. Covers projection.cpp.
#pragma once

#include "app/math/camera.h"
#include "app/math/matrix.h"
#include "app/math/vector.h"

struct HOLVA_SCREEN_POINT {
  float sx, sy, sz, rhw;
};

template <class V>
concept HOLVA_ScreenVertex = requires(V v) {
  v.sx = 0.0f;
  v.sy = 0.0f;
  v.sz = 0.0f;
  v.rhw = 0.0f;
};

// The projection of the last camera prepared with projection: screen x = x·sx/z + centre x,
// screen y = y·sy/z + centre y, depth = zm/z + zo (0 at depth 1, 1 at the clip depth).
struct HOLVA_PROJECTION {
  float sx, sy;
  float zm, zo;
  float depth_range;    // far − near
  HOLVA_MATRIX matrix;  // the device's projection matrix
};
extern HOLVA_PROJECTION holva_projection;

// The device the projection is handed to: while one is set, every HOLVA_SetProjection sets its
// projection matrix (identity world and view) and its viewport (0, 0, width, height, depth 0
// to 1). The display code sets it after every device creation and clears it (null) before
// the device goes away.
namespace platform::d3d {
class IDirect3DDevice7;
}
void HOLVA_SetProjectionDevice(platform::d3d::IDirect3DDevice7* device);

// An observer told of every projection after the device (tests watch it); null: none.
using HOLVA_ProjectionSink = void (*)(const HOLVA_MATRIX* projection, s32 width, s32 height);
void HOLVA_SetProjectionSink(HOLVA_ProjectionSink sink);

// Computes the projection for a size, a field of view in degrees and the near and far depths.
void HOLVA_SetProjection(s32 width, s32 height, float fov_degrees, float near_z, float far_z);

namespace holva_detail {

// Yaw, then pitch, of a world point through a transform block (full or compact). z_yaw
// receives the depth after the yaw alone.
template <class Block>
inline HOLVA_VEC3 YawPitch(const Block& t, const HOLVA_VEC3* p, float* z_yaw = nullptr) {
  const float dx = p->x - t.pos.x, dy = p->y - t.pos.y, dz = p->z - t.pos.z;
  const float x1 = dx * t.cos_yaw + dz * t.sin_yaw;
  const float z1 = dz * t.cos_yaw - dx * t.sin_yaw;
  if (z_yaw) *z_yaw = z1;
  return {x1, dy * t.cos_pitch - z1 * t.sin_pitch, z1 * t.cos_pitch + dy * t.sin_pitch};
}

// Camera space through the full block: yaw, pitch, then roll when asked.
inline HOLVA_VEC3 ToCamera(const CAMERA_TRANSFORM& t, const HOLVA_VEC3* p, bool roll, float* z_yaw = nullptr) {
  const HOLVA_VEC3 c = YawPitch(t, p, z_yaw);
  if (!roll) return c;
  return {c.x * t.cos_roll + c.y * t.sin_roll, c.y * t.cos_roll - c.x * t.sin_roll, c.z};
}

template <HOLVA_ScreenVertex V>
inline void Project(float x, float y, float z, float cx, float cy, V* out) {
  const float rhw = 1.0f / z;
  out->sx = x * holva_projection.sx * rhw + cx;
  out->sy = y * holva_projection.sy * rhw + cy;
  out->sz = holva_projection.zm * rhw + holva_projection.zo;
  out->rhw = rhw;
}

}  // namespace holva_detail

// World point to the active camera's space, roll always applied.
inline void HOLVA_TransformToCamera(const HOLVA_VEC3* in, HOLVA_VEC3* out) {
  *out = holva_detail::ToCamera(active_camera->transform, in, true);
}
template <HOLVA_ScreenVertex V>
inline void HOLVA_TransformToCamera(const HOLVA_VEC3* in, V* out) {
  const HOLVA_VEC3 c = holva_detail::ToCamera(active_camera->transform, in, true);
  out->sx = c.x;
  out->sy = c.y;
  out->sz = c.z;
}

// Projection only, of a camera-space point (or of a vertex holding one in sx, sy, sz).
template <HOLVA_ScreenVertex V>
inline void HOLVA_ProjectToScreen(const HOLVA_VEC3* in, V* out) {
  const CAMERA_TRANSFORM& t = active_camera->transform;
  holva_detail::Project(in->x, in->y, in->z, t.center_x, t.center_y, out);
}
template <HOLVA_ScreenVertex V>
inline void HOLVA_ProjectToScreen(const V* in, V* out) {
  const CAMERA_TRANSFORM& t = active_camera->transform;
  holva_detail::Project(in->sx, in->sy, in->sz, t.center_x, t.center_y, out);
}

// Full transform (roll when its sine is not 0) and projection.
template <HOLVA_ScreenVertex V>
inline void HOLVA_TransformVertex(const HOLVA_VEC3* in, V* out) {
  const CAMERA_TRANSFORM& t = active_camera->transform;
  const HOLVA_VEC3 c = holva_detail::ToCamera(t, in, t.sin_roll != 0.0f);
  holva_detail::Project(c.x, c.y, c.z, t.center_x, t.center_y, out);
}

namespace holva_detail {
// Transform and projection; the point is overwritten with the camera x and y and the depth
// after the yaw alone. Answers the camera-space depth.
template <HOLVA_ScreenVertex V>
inline float PointToCamera(HOLVA_VEC3* point, V* out) {
  const CAMERA_TRANSFORM& t = active_camera->transform;
  float z_yaw;
  const HOLVA_VEC3 c = ToCamera(t, point, t.sin_roll != 0.0f, &z_yaw);
  Project(c.x, c.y, c.z, t.center_x, t.center_y, out);
  HOLVA_VecSet(point, c.x, c.y, z_yaw);
  return c.z;
}
}  // namespace holva_detail

// As HOLVA_TransformVertex; the point is overwritten with the camera x and y and the depth
// after the yaw alone.
template <HOLVA_ScreenVertex V>
inline void HOLVA_TransformPointToCamera(HOLVA_VEC3* point, V* out) {
  holva_detail::PointToCamera(point, out);
}

// As HOLVA_TransformPointToCamera with rhw = 3000 / depth, the scale sprites are sized by.
template <HOLVA_ScreenVertex V>
inline void HOLVA_TransformProjectScaled(HOLVA_VEC3* point, V* out) {
  out->rhw = 3000.0f / holva_detail::PointToCamera(point, out);
}

// The fast transform: the compact block, yaw and pitch only, then the same projection.
template <HOLVA_ScreenVertex V>
inline void HOLVA_TransformAndProject(const HOLVA_VEC3* in, V* out) {
  const CAMERA_COMPACT& k = active_camera->compact;
  const HOLVA_VEC3 c = holva_detail::YawPitch(k, in);
  holva_detail::Project(c.x, c.y, c.z, k.center_x, k.center_y, out);
}

// Through the given camera with its own focal projection, leaving the global projection
// alone: rhw = 1/z in front and 1 − z at or behind the camera (a positive value, never a
// mirrored point), depth = z × the camera's inverse fog end.
template <HOLVA_ScreenVertex V>
inline void HOLVA_TransformWithCamera(const HOLVA_VEC3* in, V* out, const CAMERA_STATE* cam) {
  const CAMERA_TRANSFORM& t = cam->transform;
  const HOLVA_VEC3 c = holva_detail::ToCamera(t, in, t.sin_roll != 0.0f);
  const float rhw = c.z > 0.0f ? 1.0f / c.z : 1.0f - c.z;
  const float f = t.scaled_focal * rhw;
  out->sx = c.x * f + t.center_x;
  out->sy = c.y * f + t.center_y;
  out->sz = c.z * t.inv_fog_end;
  out->rhw = rhw;
}
