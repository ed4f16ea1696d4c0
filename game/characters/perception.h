// What characters perceive. Until the perception code lands no character sees or hears
// anything and texture names name no material. Main thread only.
#pragma once

#include "app/math/vector.h"

struct IO_RECORD;

// The nearest character the object can see, null when none (^NPCINSIGHT).
IO_RECORD* ORV_NPC_GetNearestNPCInSight(IO_RECORD* io);
// A noise at the point made by the source, heard within its base radius x factor / divisor.
void ORV_NPC_EmitAudibleSound(const HOLVA_VEC3* point, IO_RECORD* source, float divisor, float factor);
// The step material a texture name names ("STONE", "EARTH" ...) into out (at least 32
// bytes); false, out untouched, when it names none.
bool ORV_NPC_MaterialFromTextureName(const char* texture_name, char* out);
