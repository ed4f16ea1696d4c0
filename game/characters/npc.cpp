// A character's life state, headings, and the least of the characters' frame.
#include "game/characters/npc.h"

#include <cmath>

#include "game/characters/character_services.h"
#include "game/characters/perception.h"
#include "game/objects/io_record.h"
#include "game/objects/treat_zone.h"
#include "platform/strings/strings.h"

bool ORV_NPC_IsDead(const IO_RECORD* io) {
  const NPC_DATA* npc = IO_Npc(io);
  if (!npc) return false;
  return npc->life <= 0 || platform::strings::EqualsNoCase(io->main_event, "DEAD");
}

void ORV_NPC_TurnToTarget(IO_RECORD*) {}

float ORV_NPC_AngleDifference(float a, float b) {
  float d = std::fmod(std::fabs(a - b), 360.0f);
  return d > 180.0f ? 360.0f - d : d;
}

// The least of the characters' frame until their behaviour lands: the next character of the
// treat zone, one a frame in turn, looks for the player.
void ORV_NPC_ManageAll() {
  static s32 cursor = 0;
  const s32 n = treat_zone.count;
  for (s32 tries = 0; tries < n; ++tries) {
    cursor = (cursor + 1) % n;
    const TREAT_ZONE_ENTRY& e = treat_zone.entries[cursor];
    if (e.index > 0 && e.io && (e.io->object_flags & IO_NPC)) {
      ORV_NPC_CheckPlayerDetection(e.io);
      return;
    }
  }
}
