// What start-up, shutdown and the frame step ask of the interactive objects, with the shared
// values the scripts set. The table, the script text and the scripts' events and timers exist
// (objects.h, script.h, script_events.h, script_timers.h); until the per-frame object code
// lands, every update here does nothing. Main thread only.
#pragma once

#include "game/objects/objects.h"
#include "game/objects/script.h"
#include "platform/base/types.h"

void ORV_INTERACTIVE_UpdateAll();
// The object under a screen point unless the interface covers it (null without objects).
IO_RECORD* ORV_INTERACTIVE_GetIOUnderCursor(const POINT& position, int flags);
void ORV_INTERACTIVE_Hide1stSelection(IO_RECORD* io, int hide);
// Frees everything the object owns and the record, and empties its slot; its timers and
// waiting events go, and it stops being the sender of others.
void ORV_INTERACTIVE_ReleaseIO(IO_RECORD* io);
void ORV_INTERACTIVE_ClearScriptLoaded();  // script-created objects go, the others go back in the scene
void ORV_INTERACTIVE_ResetAll();           // every object but the player to its initial state
void ORV_INTERACTIVE_FreeMeshes();         // the level's objects' meshes
void ORV_TREATZONE_Update(int whole_level);
void ORV_TREATZONE_Clear();
void ORV_NODES_Init(s32 n);
void ORV_NODES_Release();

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
