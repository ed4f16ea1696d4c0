// Stand-ins of the per-frame object code until it lands.
#include "game/objects/object_services.h"


SCRIPT_REQUESTS script_requests;

void ORV_INTERACTIVE_UpdateAll() {}
IO_RECORD* ORV_INTERACTIVE_GetIOUnderCursor(const POINT&, int) { return nullptr; }
IO_RECORD* ORV_INTERACTIVE_FindIOAtScreenPos(const POINT&, int) { return nullptr; }
void ORV_INTERACTIVE_Hide1stSelection(IO_RECORD*, int) {}
void ORV_TREATZONE_Update(int) {}
// The least target: the player for a target of 0 or -1, the named object's position for a
// valid index, else the object's own position (characters' paths and use paths come with
// the per-frame object code).
void ORV_INTERACTIVE_ComputeTargetPos(IO_RECORD* io, float) {
  if (!io) return;
  IO_RECORD* target = io->target == 0 || io->target == -1 ? ORV_INTERACTIVE_Get(0) : ORV_INTERACTIVE_Get(io->target);
  io->target_position = target ? target->position : io->position;
}
