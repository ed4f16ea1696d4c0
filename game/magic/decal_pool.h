// The floor decals (scorch marks, blood and similar marks) that the spells and the damage make:
// the pool itself (4000 slots and the count in use) belongs to the engine's decal pass, which
// draws and expires them (boom_slots, engine/render/background_passes.h). Main thread
// only.
#pragma once

#include "engine/render/background_passes.h"

void ORV_BOOM_ClearAll();
