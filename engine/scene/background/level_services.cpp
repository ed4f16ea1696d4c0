// Stand-ins of the lights, rooms, renderer, texture batches, animation and pathfinder services.
#include "engine/scene/background/level_services.h"

void HOLVA_InitLights() {}
void HOLVA_ResetTileLights() {}
void HOLVA_FreeTileLights() {}
void HOLVA_FreeRoomVisibility() {}
void HOLVA_ReleasePortals() {}
void HOLVA_FreeRoomDistances() {}
void HOLVA_AddRoomPolygon(BKG_POLY*, const char*, s32, s32, s32) {}
void HOLVA_SelectLightsForPos(const float*, float) {}
void HOLVA_RenderBackground(int, int) {}
void HOLVA_RenderAllTextureBatches() {}
void ORV_FOG_SetDefault() {}
void ORV_FOG_Update() {}
void ORV_ATMOSPHERE_Apply() {}

BKG_POLY* HOLVA_GetPolyBelowV(const float*, float* height) {
  if (height) *height = 0;
  return nullptr;
}
PORTAL_STATS portal_stats;
