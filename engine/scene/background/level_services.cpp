// Stand-ins of the lights, rooms, renderer, animation and pathfinder services.
#include "engine/scene/background/level_services.h"

void HOLVA_FreeRoomVisibility() {}
void HOLVA_ReleasePortals() {}
void HOLVA_FreeRoomDistances() {}
void HOLVA_AddRoomPolygon(BKG_POLY*, const char*, s32, s32, s32) {}
void HOLVA_RenderBackground(int, int) {}
void ORV_ATMOSPHERE_Apply() {}

BKG_POLY* HOLVA_GetPolyBelowV(const float*, float* height) {
  if (height) *height = 0;
  return nullptr;
}
PORTAL_STATS portal_stats;
