// Stand-ins of the renderer and the atmosphere.
#include "engine/scene/background/level_services.h"

void HOLVA_FreeRoomVisibility() {}
void HOLVA_RenderBackground(int, int) {}
void ORV_ATMOSPHERE_Apply() {}

PORTAL_STATS portal_stats;
