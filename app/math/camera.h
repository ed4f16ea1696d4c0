// Cameras: one viewpoint each (position, angles in degrees with their sines and cosines, focal
// length, projection centre, clip depth and what derives from them). Exactly one camera is
// active; every world-to-screen transform reads it (app/math/transform.h). A camera's derived
// values are stale until it is prepared again. Main thread only.
#pragma once

#include "app/math/matrix.h"
#include "app/math/vector.h"
#include "platform/base/types.h"

// What the fast transform needs, copied together (no roll).
struct CAMERA_COMPACT {
  HOLVA_VEC3 pos;
  float cos_yaw, sin_yaw;
  float sin_pitch, cos_pitch;
  float scaled_focal;
  float center_x, center_y;
  float inv_fog_end;
};

// The full transform: the camera's position, focal length and inverse fog end live here.
struct CAMERA_TRANSFORM {
  HOLVA_VEC3 pos;
  float cos_yaw, sin_yaw;
  float cos_pitch, sin_pitch;
  float cos_roll, sin_roll;
  float focal;
  float scaled_focal;  // focal × the screen-width factor
  float inv_fog_end;   // 1 / fog end
  float center_x, center_y;
  float center_x2, center_y2, center_x3, center_y3;  // copies kept for the drawing code
};

struct CAMERA_STATE {
  CAMERA_COMPACT compact;
  CAMERA_TRANSFORM transform;
  HOLVA_MATRIX rotation;  // built from the three angles by HOLVA_PrepareCameraFull
  HOLVA_VEC3 angle;       // degrees: x pitch (about x), y yaw (about y), z roll (about z)

  // Kept by the users of a camera object: smoothing, aim offset, last aim point and whether
  // it was aimed, previous position.
  float smoothing;
  HOLVA_VEC3 target_offset;
  HOLVA_VEC3 last_aim;
  s32 aimed;
  HOLVA_VEC3 previous_pos;

  HOLVA_VEC3 view_direction;  // normalised forward vector, refreshed by the level renderer
  HOLVA_VEC3 target;          // written by the frame step

  RECT view_rect;     // pixels
  float depth_near;   // depth range handed to drawing code
  float depth_far;
  s32 center_offset_x, center_offset_y;  // projection centre, pixels from the rectangle's corner
  s32 unused0;
  float half_view_x, half_view_y;
  s32 tile_x, tile_z;  // the camera's tile, written by the level renderer

  float fog_end;        // clip depth × 1.2
  s32 tiles_to_draw;    // clip radius in tiles
  s32 mode;             // 1 for the top-down map camera, 0 for the player's view
  s32 clear_colour;     // 0x001F1F55 at start
  s32 unused1;
  float clip_depth;     // nothing is drawn beyond it
};

// A camera with the starting values of the first camera of the program: position
// (1500, −6000, 1500) looking down (pitch 90), focal length 400, view 0, 0, 640, 480 centred at
// (320, 240), clip depth 10000. Not prepared.
CAMERA_STATE HOLVA_DefaultCamera();

// The main camera, active at start, and the pointer to the active camera (never null).
extern CAMERA_STATE main_camera;
extern CAMERA_STATE* active_camera;
// The view comes from an external camera (third person, a conversation, the speech, a
// script's camera object), not the player's own eyes: set by the frame step each frame, read
// by the sound's listener and the object drawing. Off at start.
extern bool active_camera_external;

void HOLVA_SetActiveCamera(CAMERA_STATE* cam);

// Both transform blocks from the angles, position, focal length and view rectangle, then the
// projection (HOLVA_SetProjection with the screen size, the focal length's field of view,
// near 1 and the clip depth).
void HOLVA_PrepareCamera(CAMERA_STATE* cam);

// As HOLVA_PrepareCamera without touching the projection.
void HOLVA_PrepareCameraNoProjection(CAMERA_STATE* cam);

// Only the scaled focal length and the yaw and pitch sines and cosines; roll forced to
// cos 1, sin 0.
void HOLVA_PrepareCameraAngles(CAMERA_STATE* cam);

// For the active camera: the full block's sines, cosines and centre, the rotation matrix, then
// the projection. The compact block and the centre copies are not touched.
void HOLVA_PrepareCameraFull();

// Sets the active camera's clip depth D, fog end D × 1.2, its inverse and the number of tiles
// to draw, trunc(round(D × 0.42) / 100) + 1.
void HOLVA_SetCameraDepth(float depth);

// The field of view in degrees for a focal length (a table of linear pieces; 400 gives 62).
float HOLVA_FocalToFov(float focal);

// Aims the camera from its position at the point: pitch = the heading (HOLVA_AngleOf2D) from
// (y, z) to (target y, z + horizontal distance), yaw = the heading from (x, z) to (target x,
// target z) + 180, both in degrees and not wrapped; roll 0. Callers that look through the
// camera convert these (negated pitch, yaw − 180). Nothing changes when the point is the
// camera's position. The camera still has to be prepared.
void HOLVA_SetTargetCamera(CAMERA_STATE* cam, float x, float y, float z);
