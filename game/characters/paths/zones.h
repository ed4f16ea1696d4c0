// Zone membership: which zone each item and character and the player stand in, tested per
// frame, and the events and settings of entering and leaving. Main thread only.
#pragma once

#include "platform/base/types.h"

struct IO_RECORD;
struct PATH_ZONE;

// The zone pass's state: the next object slot to test, and the just-loaded flag (set by the
// level loader and the level change, cleared by every pass).
struct ZONE_PASS {
  s32 cursor = 1;
  bool just_loaded = false;
};
extern ZONE_PASS zone_pass;

// The last zone events that went out, oldest first (what the tests and the debugger read).
struct ZONE_EVENT {
  IO_RECORD* receiver = nullptr;
  s32 event = 0;
  char params[64] = {};  // cut to fit
};
constexpr s32 ZONE_TRACE_SIZE = 32;
struct ZONE_TRACE {
  ZONE_EVENT entries[ZONE_TRACE_SIZE];
  s32 total = 0;  // events ever sent; the ring holds the last ZONE_TRACE_SIZE
};
extern ZONE_TRACE zone_trace;

// The object leaves the zone: with tell_object it hears ON LEAVEZONE with the zone's name in
// upper case; the zone's controller, when it names an object that exists, hears ON
// CONTROLLEDZONE_LEAVE with "<script name> <ZONE>". Answers the controller's answer, 1
// without one.
s32 ORV_PATHS_SendLeaveEvents(IO_RECORD* io, PATH_ZONE* zone, bool tell_object);
// The first zone of the list holding the object's world position, or null.
PATH_ZONE* ORV_PATHS_ZoneOfIO(const IO_RECORD* io);
// The first zone holding the point 160 below the player's eye (10 above the feet), or null.
PATH_ZONE* ORV_PATHS_ZoneOfPlayer();
// Once per frame: 10 to 50 objects (by the frame's milliseconds) and the player tested,
// with their enter and leave events, the zone's ambiance, fog colour and far clip.
void ORV_PATHS_ManageZones();

// The frame's share of the zone tests: 10 to 50 items and characters (by the frame time) in
// turn, then the player.
void ORV_PATHS_ManageZones();
