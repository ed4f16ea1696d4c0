// A character's life state, headings, and the least of the characters' frame.
#include "game/characters/npc.h"

#include <algorithm>
#include <cmath>

#include "app/base/frame_times.h"
#include "app/math/angle.h"
#include "game/characters/character_services.h"
#include "game/characters/perception.h"
#include "game/objects/io_record.h"
#include "game/objects/objects.h"
#include "game/objects/treat_zone.h"
#include "platform/strings/strings.h"

bool ORV_NPC_IsDead(const IO_RECORD* io) {
  const NPC_DATA* npc = IO_Npc(io);
  if (!npc) return false;
  return npc->life <= 0 || platform::strings::EqualsNoCase(io->main_event, "DEAD");
}

void ORV_NPC_TurnToTarget(IO_RECORD* io) {
  if (!IO_Npc(io) || io->presence == IO_NOWHERE || ORV_NPC_IsDead(io)) return;
  const float dx = io->target_position.x - io->position.x, dz = io->target_position.z - io->position.z;
  if (dx * dx + dz * dz <= 25.0f) return;
  const float wanted = HOLVA_AngleMod360(
      HOLVA_AngleOf2D(io->target_position.x, io->target_position.z, io->position.x, io->position.z) * HOLVA_RAD2DEG + 180.0f);
  const float turn = HOLVA_AngleDiff(HOLVA_AngleMod360(io->angles.y), wanted);
  const float step = FrameDelta * 0.33f;
  io->angles.y = HOLVA_AngleMod360(io->angles.y + std::clamp(turn, -step, step));
}

float ORV_NPC_AngleDifference(float a, float b) {
  float d = std::fmod(std::fabs(a - b), 360.0f);
  return d > 180.0f ? 360.0f - d : d;
}

// The least of the characters' frame until their behaviour lands: characters with a target
// turn towards it, and the next character of the treat zone, one a frame in turn, looks for
// the player.
void ORV_NPC_ManageAll() {
  static s32 cursor = 0;
  const s32 n = treat_zone.count;
  for (s32 k = 0; k < n; ++k) {
    IO_RECORD* io = treat_zone.entries[k].io;
    if (treat_zone.entries[k].index <= 0 || !io || !IO_Npc(io)) continue;
    const IO_RECORD* target = ORV_INTERACTIVE_Get(io->target);
    if (!target || target == io) continue;
    io->target_position = target->position;
    ORV_NPC_TurnToTarget(io);
  }
  for (s32 tries = 0; tries < n; ++tries) {
    cursor = (cursor + 1) % n;
    const TREAT_ZONE_ENTRY& e = treat_zone.entries[cursor];
    if (e.index > 0 && e.io && (e.io->object_flags & IO_NPC)) {
      ORV_NPC_CheckPlayerDetection(e.io);
      return;
    }
  }
}
