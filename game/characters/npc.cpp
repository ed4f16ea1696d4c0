// A character's life state and headings.
#include "game/characters/npc.h"

#include <cmath>

#include "game/objects/io_record.h"
#include "platform/strings/strings.h"

// Tells whether a character is dead, measures the angle between headings and puts a behaviour back
// to idle, leaving objects without NPC_DATA alone.
bool ORV_NPC_IsDead(const IO_RECORD* io) {
  const NPC_DATA* npc = IO_Npc(io);
  if (!npc) return false;
  return npc->life <= 0 || platform::strings::EqualsNoCase(io->main_event, "DEAD");
}

void ORV_NPC_TurnToTarget(IO_RECORD*) {}

float ORV_NPC_AngleDifference(float a, float b) {
  // Headings 350 and 10 give 340, which becomes 20.
  float d = std::fmod(std::fabs(a - b), 360.0f);
  return d > 180.0f ? 360.0f - d : d;
}

void ORV_NPC_ResetBehaviour(IO_RECORD* io) {
  if (NPC_DATA* npc = IO_Npc(io)) {
    npc->behavior = BEHAVIOUR_NONE;
    npc->behavior_param = 0;
  }
}
