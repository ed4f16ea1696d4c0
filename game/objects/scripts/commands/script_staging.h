// What the scripts' staging commands leave for the frame to read: the scripted camera control
// (the camera object whose view the frame takes; the object steering it is the view camera
// of script_requests, object_services.h) and the cinematic a script prepared. Set by the commands, read by the frame step; a released object is dropped
// from the control. Main thread only. Covers script_sound_commands.cpp and
// script_staging_commands.cpp.
#pragma once

#include <string>

#include "platform/base/types.h"

struct IO_RECORD;
struct USE_PATH;
struct CAMERA_DATA;

constexpr s32 CAMERA_CONTROL_SCRIPTED = 0x2;  // the view is the camera object's

struct CAMERA_CONTROL {
  s32 flags = 0;                  // 0: the view is the player's
  IO_RECORD* camera = nullptr;    // the camera object taking the view
  USE_PATH* path = nullptr;       // the path it follows when it took the view
  CAMERA_DATA* data = nullptr;    // its camera data
};
extern CAMERA_CONTROL camera_control;

// The cinematic CINE name prepared: its file name with ".cin" (empty when none) and its
// preload switch; CINE PLAY hands it to the cinematic player, CINE KILL clears it.
struct PREPARED_CINEMATIC {
  std::string name;
  bool preload = false;
};
extern PREPARED_CINEMATIC prepared_cinematic;

// Clears the camera control's references to an object about to leave the table.
void ORV_SCRIPT_ForgetStagedObject(const IO_RECORD* io);

// Shows the localised text of a key of section "string" ("[key]" or "key"; at most 4095
// characters, "Not Found" when missing) as a speech line of the object (null: no speaker).
// duration 0 the default.
void ORV_SPEECH_ShowLocalised(IO_RECORD* io, const char* key, int duration);
