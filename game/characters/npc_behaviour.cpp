// A character's behaviour stack and its path requests: for now the least of them (a new
// behaviour replaces the old one, a path list is freed); the rest is still to come.
#include <cstdlib>

#include "game/characters/npc.h"
#include "game/objects/io_record.h"

void ORV_NPC_SetBehaviour(IO_RECORD* io, s32 flags, float parameter) {
  if (NPC_DATA* npc = IO_Npc(io)) {
    npc->behavior = flags;
    npc->behavior_param = parameter;
  }
}

void ORV_NPC_ResetAllBehaviours() {}
void ORV_NPC_PushBehaviour(IO_RECORD*) {}
void ORV_NPC_PopBehaviour(IO_RECORD*) {}
void ORV_NPC_SetStat(IO_RECORD*, const char*, float) {}

void ORV_NPC_SetMoveMode(IO_RECORD* io, s32 mode) {
  if (NPC_DATA* npc = IO_Npc(io)) npc->move_mode = mode;
}

s32 ORV_NPC_MoveToTarget(IO_RECORD*, s32) { return 0; }

void ORV_NPC_FreePathList(IO_RECORD* io) {
  if (NPC_DATA* npc = IO_Npc(io)) {
    std::free(npc->path_nodes);
    npc->path_nodes = nullptr;
    npc->path_node_count = -1;
    npc->current_node = 0;
  }
}

