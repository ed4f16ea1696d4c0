// What start-up, shutdown and the frame step ask of the in-game interface and the level
// maps. Until that code lands nothing is drawn and the mouse is over nothing. Main thread.
#pragma once

#include "platform/base/types.h"

extern bool cinemascope;
extern bool mouse_look;

void ORV_INTERFACE_ResetNote();
void ORV_INTERFACE_LoadBitmaps();
void ORV_INTERFACE_FreeHaloQueue();
void ORV_INTERFACE_DrawHud();
void ORV_INTERFACE_DrawNote();
void ORV_INTERFACE_DrawHaloQueue();
void ORV_INTERFACE_DrawCursor(int mode);
bool ORV_INTERFACE_MouseOverBook();
void ORV_INTERFACE_HandleWorldMouse();     // the application's world-mouse handling
int ORV_INTERFACE_ProcessFrameInput();     // 1 only after an editor level load
void ORV_INTERFACE_ProcessGameKeys();
void ORV_INTERFACE_DrawActiveSpellIcons();
void ORV_MINIMAP_Init();
void ORV_MINIMAP_FreeAll();
void ORV_MINIMAP_ClearMarkers();
void ORV_MINIMAP_CheckPlayerMoved();
