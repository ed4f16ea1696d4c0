/*
 * Answers where an object is and where its sound comes from, both through one test of whether the
 * player has it. The output is written only when the answer is true.
 */
#include "game/characters/inventory.h"

#include "app/base/player_record.h"
#include "game/characters/player.h"
#include "game/objects/objects.h"

namespace {

// A null object would match an empty dragged_object, so both callers reject null first.
bool WithPlayer(const IO_RECORD* io) {
  return io == dragged_object || ORV_INVENTORY_IsInPlayerBags(io) || ORV_INTERACTIVE_IsEquippedByPlayer(io);
}

}  // namespace

bool ORV_INVENTORY_IsInPlayerBags(const IO_RECORD*) { return false; }

void ORV_INVENTORY_FindBreakReplacement(IO_RECORD*) {}

bool ORV_INVENTORY_GetIOWorldPosition(const IO_RECORD* io, HOLVA_VEC3* out) {
  if (!io) return false;
  if (WithPlayer(io)) {
    *out = {player.pos[0], player.pos[1] + 80.0f, player.pos[2]};
    return true;
  }
  *out = io->position;
  return true;
}

bool ORV_INVENTORY_GetIOSoundPosition(const IO_RECORD* io, HOLVA_VEC3* out) {
  if (!io) return false;
  if (WithPlayer(io)) {
    ORV_PLAYER_GetFrontPoint(out);
    return true;
  }
  *out = io->position;
  return true;
}
