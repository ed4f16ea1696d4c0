// A character's life state and headings.
#include "game/characters/npc/npc.h"

#include <algorithm>
#include <cmath>

#include "app/base/frame_times.h"
#include "app/math/angle.h"
#include "game/characters/collision/collision.h"
#include "game/objects/table/io_record.h"
#include "platform/strings/strings.h"

// Decides whether a character is dead and turns the living ones towards their target a little each
// frame. The turn rotates the current and previous animation moves along with the heading, so that
// movement keeps following the body.
bool ORV_NPC_IsDead(const IO_RECORD* io) {
  const NPC_DATA* npc = IO_Npc(io);
  if (!npc) return false;
  return npc->life <= 0 || platform::strings::EqualsNoCase(io->main_event, "DEAD");
}

void ORV_NPC_TurnToTarget(IO_RECORD* io) {
  const NPC_DATA* npc = IO_Npc(io);
  if (!npc || io->presence == IO_NOWHERE || ORV_NPC_IsDead(io) || (npc->behavior & BEHAVIOUR_NONE)) return;
  // A fleeing character turns only while it has path nodes to follow.
  if ((npc->behavior & BEHAVIOUR_FLEE) && npc->path_node_count <= 0) return;
  const float dx = io->target_position.x - io->position.x, dz = io->target_position.z - io->position.z;
  // Compares squares: 25 is 5 units squared, with height left out.
  if (dx * dx + dz * dz <= 25.0f) return;
  const float wanted = HOLVA_AngleMod360(
      HOLVA_AngleOf2D(io->target_position.x, io->target_position.z, io->position.x, io->position.z) * HOLVA_RAD2DEG + 180.0f);
  const float turn = HOLVA_AngleDiff(HOLVA_AngleMod360(io->angles.y), wanted);
  const float step = FrameDelta * 0.33f;
  // A 16 ms frame allows 5.28 degrees either way; a smaller remaining turn is taken whole, so the
  // heading does not overshoot.
  const float turned = std::clamp(turn, -step, step);
  io->angles.y = HOLVA_AngleMod360(io->angles.y + turned);
  // The moves the animations gave turn with the body: a heading h looks along (-sin h, cos h).
  for (HOLVA_VEC3* v : {&io->move, &io->previous_move}) {
    float x = 0, z = 0;
    ORV_COLLISION_RotateXZ(v->x, v->z, -turned, &x, &z);
    v->x = x, v->z = z;
  }
}

float ORV_NPC_AngleDifference(float a, float b) {
  float d = std::fmod(std::fabs(a - b), 360.0f);
  return d > 180.0f ? 360.0f - d : d;
}
