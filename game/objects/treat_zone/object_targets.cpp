// Where an object is heading: the target position the object and character updates, the
// cameras and the scripts read.
#include "app/base/player_record.h"
#include "engine/background/background.h"
#include "game/characters/inventory/inventory.h"
#include "game/characters/paths/paths.h"
#include "game/characters/player/player_avatar.h"
#include "game/objects/treat_zone/object_draw.h"
#include "game/objects/table/objects.h"

namespace {

bool AnchorPosition(s32 anchor, HOLVA_VEC3* out) {
  if (!active_background || anchor < 0 || anchor >= active_background->anchor_count) return false;
  *out = active_background->anchors[anchor].pos;
  return true;
}

// A character's own rule; false when it has none and the target decides.
bool CharacterTarget(IO_RECORD* io, NPC_DATA* npc) {
  if (npc->behavior & BEHAVIOUR_NONE) {
    io->target_position = io->position;
    return true;
  }
  const bool nodes_left = npc->path_nodes && npc->current_node < npc->path_node_count;
  if (npc->behavior & BEHAVIOUR_GO_HOME) {
    if (!nodes_left || !AnchorPosition(npc->path_nodes[npc->current_node], &io->target_position))
      io->target_position = io->initial_position;
    return true;
  }
  if (npc->path_node_count != -1 && npc->path_nodes && !(npc->behavior & BEHAVIOUR_FRIENDLY)) {
    if (nodes_left) {
      AnchorPosition(npc->path_nodes[npc->current_node], &io->target_position);
    } else if (IO_RECORD* target = ORV_INTERACTIVE_Get(npc->path_target)) {
      io->target_position = target->position;
    }
    return true;
  }
  return false;
}

}  // namespace

void ORV_INTERACTIVE_ComputeTargetPos(IO_RECORD* io, s32 step_ms) {
  if (!io) return;
  if (NPC_DATA* npc = IO_Npc(io); npc && CharacterTarget(io, npc)) return;
  const s32 t = io->target;
  if (t == 0 || t == -1) {
    // The player's position is the eye: its feet, where a character stands, lie 170 lower.
    io->target_position = HOLVA_VEC3{player.pos[0], player.pos[1] - PLAYER_EYE_HEIGHT, player.pos[2]};
  } else if (t == -2) {
    io->target_position = io->position;
  } else if (t == -3) {
    if (!io->use_path) return;
    USE_PATH ahead = *io->use_path;
    ahead.current_time += static_cast<float>(step_ms) + 100.0f;
    float at[3];
    if (ORV_PATHS_Interpolate(&ahead, at) == -2) return;  // the end: nothing changes
    io->target_position = HOLVA_VEC3{at[0], at[1], at[2]};
  } else if (IO_RECORD* other = ORV_INTERACTIVE_Get(t)) {
    if (!ORV_INVENTORY_GetIOWorldPosition(other, &io->target_position)) io->target_position = other->position;
  } else {
    io->target_position = io->position;
  }
}
