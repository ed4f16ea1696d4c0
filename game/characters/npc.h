// What the characters' behaviour answers about a character's state. Main thread only.
#pragma once

struct IO_RECORD;

// A character whose life is 0 or below, or whose main event is "DEAD"; false for others.
bool ORV_NPC_IsDead(const IO_RECORD* io);
// Turns the character one step towards its target position (nothing until the behaviour
// lands).
void ORV_NPC_TurnToTarget(IO_RECORD* io);
// The character goes idle (behaviour bit 0x1 alone, no parameter); nothing for others.
void ORV_NPC_ResetBehaviour(IO_RECORD* io);
// The unsigned difference of two headings in degrees, the short way round: 0 to 180.
float ORV_NPC_AngleDifference(float a, float b);
