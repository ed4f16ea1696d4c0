// Stand-ins of the lights, renderer, texture batches, animation and pathfinder services.
#include "engine/scene/background/level_services.h"

void HOLVA_InitLights() {}
void HOLVA_ResetTileLights() {}
void HOLVA_FreeTileLights() {}
void HOLVA_FreeRoomVisibility() {}
void HOLVA_SelectLightsForPos(const float*, float) {}
void HOLVA_RenderBackground(int, int) {}
void HOLVA_RenderAllTextureBatches() {}
void HOLVA_FreeAllAnimations() {}
void HOLVA_ClearAnimationCache() {}
void ORV_FTL_ClearCache() {}
void ORV_FOG_SetDefault() {}
void ORV_FOG_Update() {}
void ORV_ATMOSPHERE_Apply() {}

PORTAL_STATS portal_stats;
