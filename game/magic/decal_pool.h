// The floor decals (scorch marks, blood and similar marks): 4000 slots and the count in use,
// drawn and expired by the engine's decal pass. Main thread only.
#pragma once

#include "engine/scene/render/background_passes.h"

extern BOOM_SLOT boom_slots[MAX_BOOMS];
extern s32 boom_count;

void ORV_BOOM_ClearAll();
// Puts the decals, the magic sight and the flying eye into the background passes' service
// table (start-up).
void ORV_MAGIC_InstallPassServices();
