// Stand-ins of the interface and level-map services.
#include "game/interface/interface_services.h"

bool cinemascope = false;
bool mouse_look = false;

void ORV_INTERFACE_ResetNote() {}
void ORV_INTERFACE_LoadBitmaps() {}
void ORV_INTERFACE_FreeHaloQueue() {}
void ORV_INTERFACE_DrawHud() {}
void ORV_INTERFACE_DrawNote() {}
void ORV_INTERFACE_DrawHaloQueue() {}
void ORV_INTERFACE_DrawCursor(int) {}
bool ORV_INTERFACE_MouseOverBook() { return false; }
void ORV_INTERFACE_HandleWorldMouse() {}
int ORV_INTERFACE_ProcessFrameInput() { return 0; }
void ORV_INTERFACE_ProcessGameKeys() {}
void ORV_INTERFACE_DrawActiveSpellIcons() {}
void ORV_MINIMAP_Init() {}
void ORV_MINIMAP_FreeAll() {}
void ORV_MINIMAP_ClearMarkers() {}
void ORV_MINIMAP_CheckPlayerMoved() {}
