// Stand-ins of the cinematic player (waits for subsystem 10).
#include "game/cinematics/cinematic_services.h"

void ORV_CINEMATIC_CreatePlayer() {}
void ORV_CINEMATIC_DeletePlayer() {}
bool ORV_CINEMATIC_IsActive() { return false; }
void ORV_CINEMATIC_Stop() {}
void ORV_CINEMATIC_RestoreBitmaps() {}
