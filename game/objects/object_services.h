// The shared values script commands set and the frame step reads (object_services.cpp).
// Main thread only.
#pragma once

#include "platform/base/types.h"

struct SCRIPT_REQUESTS {
  char level_change_name[64] = {};
  char level_change_target[64] = {};
  float level_change_angle = 0;
  s32 level_change_trigger = -1;  // the change fires at 200
  // The start-up mode lets a level change fade to black first (1 counting up to 200 while
  // the world fades out); off, every change comes at once.
  bool level_change_fade_allowed = true;
  bool player_controls_off = false;
  // The conversation switch and its actors live with the speech (ORV_SPEECH_Conversation).
  s32 script_camera = -1;  // -1 or 0: none
  // The cinematic request and state live with the application (CinematicRequest, krepa.h).
};
extern SCRIPT_REQUESTS script_requests;
