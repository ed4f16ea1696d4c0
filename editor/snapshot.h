// Screenshots and the frame capture: the global capture object that the snapshot key feeds,
// and single snapshots such as the save games' thumbnail. Stand-ins: nothing is written, the
// snapshots are only counted (waits for subsystem 11). Main thread only.
#pragma once

#include "platform/base/types.h"

struct SNAPSHOT_SETTINGS {
  s32 bits = 16;
  char base_name[32] = "snap";
  s32 fps = 25;
  s32 width = 640, height = 480;
};
extern SNAPSHOT_SETTINGS snapshot_settings;
extern s32 snapshots_written;  // "sct" thumbnails and frame captures taken (tests)
void ORV_SNAPSHOT_CreateGlobal(const char* folder, const char* base_name);
void ORV_SNAPSHOT_DestroyGlobal();
void ORV_SNAPSHOT_FrameHook();
// A snapshot of width x height named name (the save thumbnail "sct", 160 x 100).
void ORV_SNAPSHOT_Take(const char* name, s32 width, s32 height);
