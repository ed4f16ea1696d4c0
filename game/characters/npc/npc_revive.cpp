// A character brought back to life, its dead animation layers cleared, the flares it owned
// let go.
#include <algorithm>
#include <vector>

#include "app/interactive/interactive_flags.h"
#include "game/characters/damage/dismemberment.h"
#include "game/characters/inventory/inventory.h"
#include "game/characters/npc/npc.h"
#include "game/objects/table/io_record.h"
#include "game/objects/table/objects.h"
#include "game/objects/scripts/script_events.h"

void ORV_NPC_ClearDeadLayers(IO_RECORD* io) {
  if (!IO_Npc(io) || io->presence != IO_IN_SCENE || !ORV_NPC_IsDead(io)) return;
  for (s32 i = 1; i < ANIM_LAYERS_PER_OBJECT; ++i) io->layers[i].cur_anim = nullptr;
  for (ANIM_LAYER& l : io->layers) l.next_anim = nullptr;
}

void ORV_NPC_ReleaseFlareOwner(IO_RECORD* io) {
  if (!io) return;
  // The magic flares hold no owner yet (waits for subsystem 6); the spell being drawn ends.
  io->cast_state[0] = -1;
}

void ORV_NPC_Revive(IO_RECORD* io, s32 flags) {
  // A character whose ON INIT revives it again would revive without end: while one is being
  // revived, it is not revived again.
  static std::vector<const IO_RECORD*> reviving;
  if (!io || std::find(reviving.begin(), reviving.end(), io) != reviving.end()) return;
  reviving.push_back(io);
  struct DONE {
    const IO_RECORD* io;
    ~DONE() { reviving.erase(std::find(reviving.begin(), reviving.end(), io)); }
  } done{io};
  if (inventory_state.open_container && inventory_state.open_container->owner == io)
    inventory_state.open_container = nullptr;
  ORV_SCRIPT_SetMainEvent(io, "MAIN");
  if (NPC_DATA* npc = IO_Npc(io)) {
    const u32 serial = io->serial;
    io->object_flags &= ~IO_NO_COLLISIONS;
    npc->life = npc->full_life;
    ORV_SCRIPT_ReinitObject(io, true);
    // ON INIT may have released it.
    if (!ORV_INTERACTIVE_StillInTable(io, serial)) return;
    if (NPC_DATA* again = IO_Npc(io)) again->life = again->full_life;
  }
  if (flags & 0x1) {
    io->position = io->initial_position;
    io->room_update |= 0x1;
  }
  ORV_NPC_HealCuts(io);
}
