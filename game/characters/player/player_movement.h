// The player's own mover: every frame input writes a move target, and the passes here turn
// it into forces, velocity and a cylinder move against the level, with gravity, friction,
// jumping, ledge climbing, levitation, falling and fall damage, lava, footsteps and the
// light that falls on the player. Main thread only. Covers player_movement.cpp and
// player_panel.cpp.
#pragma once

#include "app/math/vector.h"
#include "engine/navigation/collision.h"
#include "platform/base/types.h"

struct ANIM_LAYER;

// The player's physics block: the cylinder (origin at the feet, radius 52, the record's
// cylinder height), the mover's start and target, velocity (units per ms) and forces.
struct PLAYER_PHYSICS {
  IO_PHYSICS_BLOCK block;
  HOLVA_VEC3 forces{0, 0, 0};
};
extern PLAYER_PHYSICS player_physics;

struct PLAYER_MOVEMENT {
  HOLVA_VEC3 target{0, 0, 0};  // the point the player asks to reach this pass (eye)
  float leftover = 0;          // movement time carried between frames while jumping
  u32 jump_request = 0;        // game ms when the jump key went down, 0 none
  float landing_time = -100000;  // game ms, set during the landing
  bool on_ground = false, on_ground_before = false;
  float last_eye_y = 0;
  bool platform_contact = false;
  u32 fall_start_time = 0;     // 0 none
  float fall_start_height = 50;
  float step_distance = 0;     // walked since the last footstep
  float jump_rise = 0;         // height gained by the current jump
  float smoothed_light = 0;
  bool physics = true;         // off: the player flies to its target
  bool locked = false;         // the interface's movement lock
  u32 footsteps = 0;           // footsteps played
  float last_step_volume = 1, last_step_divisor = 1;  // of the last footstep
  s32 last_move_key = 0;       // the direction whose key went down last and is held: 1, 2, 4, 8
  float turn_speed = 0;        // the interface's turn this frame (> 0 to the right), 0 none
};
extern PLAYER_MOVEMENT player_move;

constexpr float PLAYER_STANDING_HEIGHT = -170.0f, PLAYER_CROUCHED_HEIGHT = -120.0f,
                PLAYER_LEVITATING_HEIGHT = -220.0f;
constexpr float PLAYER_JUMP_HEIGHT = 130.0f;
constexpr float PLAYER_STEP_LENGTH = 120.0f;

// The movement passes of one frame (after ORV_PLAYER_PrepareFrame).
void ORV_PLAYER_FrameMovement();
// One movement pass of t milliseconds of movement time.
void ORV_PLAYER_ManageMovement(float t);
// The take-off test (may start a climb).
bool ORV_PLAYER_CanJump();
// A footstep for every 120 units walked.
void ORV_PLAYER_FootstepCheck();
void ORV_PLAYER_RecordFallStart();
// After a level change: no fall in progress.
void ORV_PLAYER_ResetMovementState();
// The container panel's slide by the frame's milliseconds (run at the end of every movement
// pass, player_panel.cpp).
void ORV_PLAYER_SlideContainerPanel(float frame_ms);
// The walking speed's base (units) and period (ms) of the animation a layer plays: the
// last frame's translation and the duration; 100 and 1000 without an animation or for one
// that lasts no time.
void ORV_PLAYER_AnimationSpeed(const ANIM_LAYER* layer, float* base, float* period);
