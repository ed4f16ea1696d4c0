// What start-up, shutdown, the frame step and the background ask of the lights, the rooms
// and portals, the renderer, the animation cache and the pathfinder.
// Until those land each call does nothing and the pathfinder has no worker to stop. Main
// thread only.
#pragma once

#include "platform/base/types.h"

struct BKG_POLY;  // a background polygon, owned by the background grid

void HOLVA_FreeRoomVisibility();
// Rooms and portals: the portal set and the room-distance table are released; a stored
// background polygon is recorded in the room its object's name designates.
void HOLVA_ReleasePortals();
void HOLVA_FreeRoomDistances();
void HOLVA_AddRoomPolygon(BKG_POLY* poly, const char* object_name, s32 tile_x, s32 tile_z, s32 index);
void HOLVA_RenderBackground(int mode, int flags);  // the level renderer's RenderBackground
void ORV_ATMOSPHERE_Apply();
// The nearest background polygon below the point (y grows downwards) and its height there;
// null while no background exists.
BKG_POLY* HOLVA_GetPolyBelowV(const float point[3], float* height);
// Portal visibility counters of the last frame, shown by the editor's portal displays.
struct PORTAL_STATS {
  s32 rooms = 0;          // rooms drawn
  s32 visible = 0;        // portals found visible
  s32 batches = 0;        // texture batches of the rooms
  bool new_clipper = false;
};
extern PORTAL_STATS portal_stats;
