// What start-up, shutdown, the frame step and the background ask of the renderer and the
// atmosphere. Until those land each call does nothing. Main thread only.
#pragma once

#include "platform/base/types.h"

struct BKG_POLY;  // a background polygon, owned by the background grid

void HOLVA_FreeRoomVisibility();
void HOLVA_RenderBackground(int mode, int flags);  // the level renderer's RenderBackground
void ORV_ATMOSPHERE_Apply();
// Portal visibility counters of the last frame, shown by the editor's portal displays.
struct PORTAL_STATS {
  s32 rooms = 0;          // rooms drawn
  s32 visible = 0;        // portals found visible
  s32 batches = 0;        // texture batches of the rooms
  bool new_clipper = false;
};
extern PORTAL_STATS portal_stats;
