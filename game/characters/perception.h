// What characters perceive. Until the perception code lands no character sees anything.
// Main thread only.
#pragma once

struct IO_RECORD;

// The nearest character the object can see, null when none (^NPCINSIGHT).
IO_RECORD* ORV_NPC_GetNearestNPCInSight(IO_RECORD* io);
