// The program's one projection, computed whenever a camera is prepared with projection.
#include <cmath>
#include <cstring>

#include "app/math/transform.h"
#include "platform/d3d/d3d.h"

// Turns a screen size, field of view and depth range into one shared projection, kept both as a
// matrix and as the scale factors that the vertex transforms in transform.h read. The shared
// record is filled first, then the device is updated if one is set, and the observer is called
// last, with a pointer to the shared matrix itself.
HOLVA_PROJECTION holva_projection;

namespace {
HOLVA_ProjectionSink projection_sink = nullptr;
platform::d3d::IDirect3DDevice7* projection_device = nullptr;

void HandToDevice(platform::d3d::IDirect3DDevice7* device, const HOLVA_MATRIX& m, s32 width, s32 height) {
  namespace d3d = platform::d3d;
  d3d::D3DMATRIX identity;
  identity._11 = identity._22 = identity._33 = identity._44 = 1.0f;
  d3d::D3DMATRIX projection;
  std::memcpy(&projection, m.m, sizeof projection);
  device->SetTransform(d3d::D3DTRANSFORMSTATE_WORLD, &identity);
  device->SetTransform(d3d::D3DTRANSFORMSTATE_VIEW, &identity);
  device->SetTransform(d3d::D3DTRANSFORMSTATE_PROJECTION, &projection);
  d3d::D3DVIEWPORT7 vp;
  vp.dwX = 0;
  vp.dwY = 0;
  // A negative size would wrap to a huge unsigned one, so it becomes 0.
  vp.dwWidth = static_cast<DWORD>(width > 0 ? width : 0);
  vp.dwHeight = static_cast<DWORD>(height > 0 ? height : 0);
  vp.dvMinZ = 0.0f;
  vp.dvMaxZ = 1.0f;
  device->SetViewport(&vp);
}
}  // namespace

void HOLVA_SetProjectionSink(HOLVA_ProjectionSink sink) { projection_sink = sink; }
void HOLVA_SetProjectionDevice(platform::d3d::IDirect3DDevice7* device) { projection_device = device; }

// Width must not be 0, near_z must differ from far_z, and the angle must not be 0, since each ends
// up in a divisor.
void HOLVA_SetProjection(s32 width, s32 height, float fov_degrees, float near_z, float far_z) {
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

  // The width cancels out, so both scales agree: 640x480 at 90 degrees gives c = 1, m[0] = 0.75
  // and sx = sy = 240.
  holva_projection.sx = m.m[0] * w * 0.5f;
  holva_projection.sy = c * h * 0.5f;
  holva_projection.zm = -(far_z * near_z) / (far_z - near_z);
  holva_projection.zo = q;
  holva_projection.depth_range = far_z - near_z;
  if (projection_device) HandToDevice(projection_device, m, width, height);
  if (projection_sink) projection_sink(&m, width, height);
}
