// What start-up, shutdown and the frame step ask of the interactive objects, with the shared
// values the scripts set. The table, the script text and the scripts' events and timers exist
// (objects.h, script.h, script_events.h, script_timers.h); until the per-frame object code
// lands, every update here does nothing. Main thread only.
#pragma once

#include "game/objects/object_lifecycle.h"
#include "game/objects/objects.h"
#include "game/objects/path_nodes.h"
#include "game/objects/script.h"
#include "platform/base/types.h"

void ORV_INTERACTIVE_UpdateAll();
// The object under a screen point unless the interface covers it (null without objects).
IO_RECORD* ORV_INTERACTIVE_GetIOUnderCursor(const POINT& position, int flags);
// The nearest object whose projected faces hold the screen point (mode 3: the plain test of
// the light flares; mode 2 prepares it); null without objects.
IO_RECORD* ORV_INTERACTIVE_FindIOAtScreenPos(const POINT& position, int mode);
void ORV_INTERACTIVE_Hide1stSelection(IO_RECORD* io, int hide);
void ORV_TREATZONE_Update(int whole_level);
// The object's target_position from its target (the time step advances a followed path).
void ORV_INTERACTIVE_ComputeTargetPos(IO_RECORD* io, float step_ms);
// Hides the object in smoke and starts its wandering timer ("_R_A_T_", 3 to 6 s), whose
// firing (ORV_TIMER_RandomWander) puts it back near what it aims at; nothing when it has that
// timer already or the timer table is full.
void ORV_INTERACTIVE_StartRandomWander(IO_RECORD* io);
void ORV_TREATZONE_Clear();

// Shared values set by script commands and read by the frame step.
struct SCRIPT_REQUESTS {
  char level_change_name[64] = {};
  char level_change_target[64] = {};
  float level_change_angle = 0;
  s32 level_change_trigger = -1;  // the change fires at 200
  bool player_controls_off = false;
  // The conversation switch and its actors live with the speech (ORV_SPEECH_Conversation).
  s32 script_camera = -1;  // -1 or 0: none
  // The cinematic request and state live with the application (CinematicRequest, krepa.h).
};
extern SCRIPT_REQUESTS script_requests;
