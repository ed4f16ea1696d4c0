// A character's blow at its target. Main thread only.
#pragma once

struct IO_RECORD;

// A character's blow at its target during a fight animation: the segment from 80 above its
// feet to 90 ahead reaches a character within its reach plus its cylinder's radius (the
// strike is resolved with that strike value) or another object within 120 (damaged by the
// share of its vertices reached).
void ORV_NPC_CheckStrikeHit(IO_RECORD* io, float strike);
