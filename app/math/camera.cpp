// Camera preparation, clip depth, aiming and the field of view of a focal length.
#include "app/math/camera.h"

#include "app/base/screen_metrics.h"
#include "app/math/angle.h"
#include "app/math/transform.h"

namespace {

constexpr float kFogEndPerDepth = 1.2f;

// Depth 10000 gives fog end 12000 and 4200 / 100 + 1 = 43 tiles; the integer division drops the
// remainder. The depth must not be zero, as its inverse is taken. The compact block's inverse and
// the projection keep the old depth until the camera is prepared again.
void SetDepth(CAMERA_STATE* cam, float depth) {
  cam->clip_depth = depth;
  cam->fog_end = depth * kFogEndPerDepth;
  cam->transform.inv_fog_end = 1.0f / (depth * kFogEndPerDepth);
  s32 rounded;
  HOLVA_RoundToInt(depth * 0.42f, &rounded);
  cam->tiles_to_draw = rounded / 100 + 1;
}

struct CosSin {
  float c, s;
};

CosSin OfDegrees(float degrees) {
  const float a = degrees * HOLVA_DEG2RAD;
  return {std::cos(a), std::sin(a)};
}

// Sines and cosines of the three angles into the full block, and the centre into its first pair.
void FullAnglesAndCentre(CAMERA_STATE* cam) {
  CAMERA_TRANSFORM& t = cam->transform;
  const CosSin pitch = OfDegrees(cam->angle.x), yaw = OfDegrees(cam->angle.y), roll = OfDegrees(cam->angle.z);
  t.cos_pitch = pitch.c, t.sin_pitch = pitch.s;
  t.cos_yaw = yaw.c, t.sin_yaw = yaw.s;
  t.cos_roll = roll.c, t.sin_roll = roll.s;
  t.center_x = static_cast<float>(cam->center_offset_x + cam->view_rect.left);
  t.center_y = static_cast<float>(cam->center_offset_y + cam->view_rect.top);
}

// The field of view is taken from focal, not scaled_focal; the screen size goes in separately.
void SetProjectionOf(const CAMERA_STATE* cam) {
  HOLVA_SetProjection(screen_metrics.width, screen_metrics.height, HOLVA_FocalToFov(cam->transform.focal), 1.0f,
                      cam->clip_depth);
}

}  // namespace

CAMERA_STATE HOLVA_DefaultCamera() {
  CAMERA_STATE cam{};
  cam.transform.pos = {1500.0f, -6000.0f, 1500.0f};
  cam.transform.focal = 400.0f;
  cam.angle = {90.0f, 0.0f, 0.0f};
  cam.view_rect = {0, 0, 640, 480};
  cam.depth_near = 0.001f;
  cam.depth_far = 0.999f;
  cam.center_offset_x = 320;
  cam.center_offset_y = 240;
  cam.half_view_x = 320.0f;
  cam.half_view_y = 240.0f;
  cam.mode = 1;
  cam.clear_colour = 0x001F1F55;
  SetDepth(&cam, 10000.0f);  // fog end 12000 and its inverse
  return cam;
}

CAMERA_STATE main_camera = HOLVA_DefaultCamera();
CAMERA_STATE* active_camera = &main_camera;
bool active_camera_external = false;

void HOLVA_SetActiveCamera(CAMERA_STATE* cam) { active_camera = cam; }

void HOLVA_PrepareCameraNoProjection(CAMERA_STATE* cam) {
  CAMERA_TRANSFORM& t = cam->transform;
  CAMERA_COMPACT& k = cam->compact;
  t.scaled_focal = k.scaled_focal = t.focal * screen_metrics.scale_x;
  FullAnglesAndCentre(cam);
  // The copies read the centre that FullAnglesAndCentre has just written, so they must follow it.
  // The rotation matrix is left as it was; HOLVA_PrepareCameraFull builds it.
  t.center_x2 = t.center_x3 = k.center_x = t.center_x;
  t.center_y2 = t.center_y3 = k.center_y = t.center_y;
  k.cos_yaw = t.cos_yaw, k.sin_yaw = t.sin_yaw;
  k.cos_pitch = t.cos_pitch, k.sin_pitch = t.sin_pitch;
  k.inv_fog_end = t.inv_fog_end;
  k.pos = t.pos;
}

void HOLVA_PrepareCamera(CAMERA_STATE* cam) {
  HOLVA_PrepareCameraNoProjection(cam);
  SetProjectionOf(cam);
}

// Position, centre and inverse fog end are not refreshed, so after a move or a depth change the
// compact block still holds those of the last HOLVA_PrepareCameraNoProjection.
void HOLVA_PrepareCameraAngles(CAMERA_STATE* cam) {
  CAMERA_TRANSFORM& t = cam->transform;
  CAMERA_COMPACT& k = cam->compact;
  t.scaled_focal = k.scaled_focal = t.focal * screen_metrics.scale_x;
  const CosSin pitch = OfDegrees(cam->angle.x), yaw = OfDegrees(cam->angle.y);
  t.cos_pitch = k.cos_pitch = pitch.c;
  t.sin_pitch = k.sin_pitch = pitch.s;
  t.cos_yaw = k.cos_yaw = yaw.c;
  t.sin_yaw = k.sin_yaw = yaw.s;
  t.cos_roll = 1.0f;
  t.sin_roll = 0.0f;
}

void HOLVA_PrepareCameraFull() {
  CAMERA_STATE* cam = active_camera;
  FullAnglesAndCentre(cam);
  const CAMERA_TRANSFORM& t = cam->transform;
  const float cp = t.cos_pitch, sp = t.sin_pitch, cy = t.cos_yaw, sy = t.sin_yaw, cr = t.cos_roll, sr = t.sin_roll;
  HOLVA_MATRIX& r = cam->rotation;
  // Nine elements are assigned below, so the rest, such as m[3] and m[7], rely on this clearing.
  // With all angles at 0 the ones land at m[0], m[5] and m[10].
  HOLVA_MatrixZero(&r);
  r.m[0] = cy * cr;
  r.m[1] = cy * sr;
  r.m[2] = sy;
  r.m[4] = -cp * sr - sy * sp * cr;
  r.m[5] = cr * cp - sp * sr * sy;
  r.m[6] = cy * sp;
  r.m[8] = sp * sr - cr * cp * sy;
  r.m[9] = -cp * sr * sy - sp * cr;
  r.m[10] = cp * cy;
  SetProjectionOf(cam);
}

void HOLVA_SetCameraDepth(float depth) { SetDepth(active_camera, depth); }

// Strict comparisons put a boundary value in the piece above it: 400 gives 106 - 44 = 62. The last
// sloping piece reaches 69.5 - 36 = 33.5 at 800, the constant used from there on.
float HOLVA_FocalToFov(float f) {
  if (f < 200.0f) return 168.5f - 0.34f * f;
  if (f < 300.0f) return 150.5f - 0.25f * f;
  if (f < 400.0f) return 124.0f - 0.155f * f;
  if (f < 500.0f) return 106.0f - 0.11f * f;
  if (f < 600.0f) return 88.5f - 0.075f * f;
  if (f < 700.0f) return 76.5f - 0.055f * f;
  if (f < 800.0f) return 69.5f - 0.045f * f;
  return 33.5f;
}

void HOLVA_SetTargetCamera(CAMERA_STATE* cam, float x, float y, float z) {
  const HOLVA_VEC3& p = cam->transform.pos;
  if (p.x == x && p.y == y && p.z == z) return;
  // h is never negative, so the pitch heading stays in the half around +z. From the origin, the
  // point (0, 100, 100) gives h = 100, pitch 315 and yaw 0 + 180. A point straight above or below
  // has h = 0 and also gets yaw 180.
  const float h = std::sqrt((p.z - z) * (p.z - z) + (p.x - x) * (p.x - x));
  cam->angle.x = HOLVA_AngleOf2D(p.y, p.z, y, p.z + h) * HOLVA_RAD2DEG;
  cam->angle.y = HOLVA_AngleOf2D(p.x, p.z, x, z) * HOLVA_RAD2DEG + 180.0f;
  cam->angle.z = 0.0f;
}
