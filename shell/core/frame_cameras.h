// Where the frame's view comes from: the player's body step and the camera sources the
// frame step tries in order (flying eye, the editor's third person, the player's eyes, the
// conversation camera, the speech cameras, the death view, the script camera). Each source
// that places the view sets the external-camera switch. The state below lives across frames
// and belongs to the frame step. Main thread only.
#pragma once

#include "app/math/camera.h"
#include "game/characters/player/player_avatar.h"

struct FRAME_CAMERAS {
  CAMERA_STATE conversation = HOLVA_DefaultCamera();  // aimed, then copied to the player camera
  // The speaker slot of the last camera move; kNoConversation before a conversation's first
  // frame, so that every conversation starts with a fresh move (even without a speaker).
  static constexpr int kNoConversation = -2;
  int last_speaker_slot = kNoConversation;
  float yaw_offset = 0, height_offset = 0, distance_offset = 0;
  float yaw_speed = 0, height_speed = 0, distance_speed = 0;
  bool previous_conversation = false;
  float death_sink = 0;  // how far the dead player's view has sunk
};
extern FRAME_CAMERAS frame_cameras;

// H1: advances the player's body by ms of real time at speed s. Sliced (combat mode with the
// strike window open): slices of min(50, ms) x s until ms of slice time went by or the body is
// hidden, each followed by after_slice; otherwise one step of ms x s (0 while hidden), then
// after_slice. Answers the number of steps taken.
struct PLAYER_BODY_STEPS {
  bool (*hidden)(void* ctx);
  void (*advance)(float ms, void* ctx);
  void (*after_slice)(void* ctx);
  void* ctx;
};
int KREPA_StepPlayerBody(int ms, float speed, bool sliced, const PLAYER_BODY_STEPS& steps);
// The body speed: the object's speed + 0.5 in rune bonus mode A, + 1.5 in mode B, at least 0.
float KREPA_PlayerBodySpeed(float object_speed, bool bonus_a, bool bonus_b);

// Sources; each answers true when it placed the view (the view is then external).
bool KREPA_CameraFlyingEye(CAMERA_STATE* cam);  // flying-eye state 2
bool KREPA_CameraThirdPerson(CAMERA_STATE* cam);  // the editor's option
// The player's eyes: its angles, and its view vertex pulled to within 46 units horizontally
// (the eye height above its position without a body or a view vertex).
void KREPA_CameraPlayerEyes(CAMERA_STATE* cam, const PLAYER_BODY* body);
// The conversation camera; `random` answers 0..1 for each fresh draw.
bool KREPA_CameraConversation(CAMERA_STATE* cam, float (*random)());
// The first speech slot in use with a camera kind above 0, at game time `now`.
bool KREPA_CameraSpeech(CAMERA_STATE* cam, float now);
// The death view of a dead player (life at or below 0); resets the sink while alive.
bool KREPA_CameraDeath(CAMERA_STATE* cam, const PLAYER_BODY* body, float frame_delta);
// Copies an aimed camera's place into the view camera: the position and the angles
// (−pitch, yaw − 180, 0) wrapped to 0..360.
void KREPA_TakeAimedCamera(CAMERA_STATE* view, const CAMERA_STATE& aimed);

// All of step H from the body to the listener in the frame's order, on the player camera.
void KREPA_UpdatePlayerAndCameras();
