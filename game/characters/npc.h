// What the characters' behaviour answers about a character's state. Main thread only.
#pragma once

struct IO_RECORD;

// A character whose life is 0 or below, or whose main event is "DEAD"; false for others.
bool ORV_NPC_IsDead(const IO_RECORD* io);
// Turns a living character towards its target position (more than 5 units away) by at most
// 0.33 degrees a millisecond of the frame, the short way round.
void ORV_NPC_TurnToTarget(IO_RECORD* io);
// The character goes idle (behaviour bit 0x1 alone, no parameter); nothing for others.
void ORV_NPC_ResetBehaviour(IO_RECORD* io);
// The unsigned difference of two headings in degrees, the short way round: 0 to 180.
float ORV_NPC_AngleDifference(float a, float b);
