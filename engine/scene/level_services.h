// What start-up, shutdown, the frame step and the background ask of the lights, the rooms
// and portals, the renderer, the texture batches, the animation cache and the pathfinder.
// Until those land each call does nothing and the pathfinder has no worker to stop. Main
// thread only.
#pragma once

#include "platform/base/types.h"

void HOLVA_InitLights();
void HOLVA_ResetTileLights();
void HOLVA_FreeTileLights();
void HOLVA_FreeRoomVisibility();
// Rooms and portals: the portal set and the room-distance table are released; a stored
// background polygon is recorded in the room its object's name designates.
void HOLVA_ReleasePortals();
void HOLVA_FreeRoomDistances();
struct BKG_POLY;
void HOLVA_AddRoomPolygon(BKG_POLY* poly, const char* object_name, s32 tile_x, s32 tile_z, s32 index);
void HOLVA_ReleaseRoomBuffers();
void HOLVA_BuildRoomBuffers();
void HOLVA_SelectLightsForPos(const float pos[3], float radius);
void HOLVA_RenderBackground(int mode, int flags);  // the level renderer's RenderBackground
void HOLVA_RenderAllTextureBatches();
void HOLVA_FreeAllAnimations();
void HOLVA_ClearAnimationCache();
void HOLVA_PathfinderStop();  // stops the pathfinder worker and waits for it
void ORV_FTL_ClearCache();
void ORV_FOG_SetDefault();
void ORV_FOG_Update();
void ORV_ATMOSPHERE_Apply();
