// What the editor's portal displays show of the renderer. Main thread only.
#pragma once

#include "platform/base/types.h"

// Portal visibility counters of the last frame, shown by the editor's portal displays.
struct PORTAL_STATS {
  s32 rooms = 0;          // rooms drawn
  s32 visible = 0;        // portals found visible
  s32 batches = 0;        // texture batches of the rooms
  bool new_clipper = false;
};
extern PORTAL_STATS portal_stats;
