// A character's blow at its target.
#include <algorithm>
#include <cmath>

#include "engine/objects/object.h"
#include "game/characters/collision/collision.h"
#include "game/characters/damage/damage.h"
#include "game/characters/damage/strike.h"
#include "game/objects/table/objects.h"
#include "game/objects/treat_zone/object_strike.h"

namespace {

constexpr float kSegmentHeight = 80;     // above the feet (y grows downwards)
constexpr float kSegmentLength = 90;     // ahead of the character
constexpr float kHeightTolerance = 60;   // a vertex counts only this near the segment's end in height
constexpr float kObjectReach = 120;      // the reach against objects that are not characters
constexpr float kDefaultDamage = 40;     // an attacker that is not a character

}  // namespace

void ORV_NPC_CheckStrikeHit(IO_RECORD* io, float strike) {
  if (!io) return;
  HOLVA_VEC3 end{io->position.x, io->position.y - kSegmentHeight, io->position.z};
  float dx = 0, dz = 0;
  ORV_COLLISION_RotateXZ(0, -kSegmentLength, 180.0f - io->angles.y, &dx, &dz);
  end.x += dx, end.z += dz;
  const NPC_DATA* npc = IO_Npc(io);
  const float factor = npc ? npc->damages : kDefaultDamage;
  IO_RECORD* target = ORV_INTERACTIVE_ValidIONum(io->target) ? ORV_INTERACTIVE_Get(io->target) : nullptr;
  if (!target || target->object_flags >= 0x40 || !(target->state_flags & IO_STATE_IN_ZONE) ||
      target->presence != IO_IN_SCENE || !target->mesh)
    return;
  COLLISION_CYLINDER mine, theirs;
  ORV_COLLISION_GetIOCylinder(io, &mine);
  ORV_COLLISION_GetIOCylinder(target, &theirs);
  // The heights overlap: its top above the target's feet and its feet below the target's top.
  if (!(mine.origin.y + mine.height < theirs.origin.y && mine.origin.y > theirs.origin.y + theirs.height)) return;
  const float reach = (npc ? npc->reach : 0.0f) + mine.radius;
  const std::vector<OBJ_VERTEX>& v = target->mesh->vertexlist3;
  s32 count = 0;
  float nearest = 999999.0f;
  for (size_t i = 0; i < v.size(); i += 2) {
    const float d = HOLVA_FastDistance(&end, &v[i].pos);
    if (d <= reach && std::fabs(v[i].pos.y - end.y) < kHeightTolerance) {
      ++count;
      nearest = std::min(nearest, d);
    }
  }
  if (target->object_flags & IO_NPC) {
    if (nearest <= reach) ORV_EQUIPMENT_ComputeStrikeDamage(io, nullptr, target, strike, nullptr);
  } else if (nearest <= kObjectReach && !v.empty()) {
    const float share = static_cast<float>(count) / (static_cast<float>(v.size()) * 0.5f);
    ORV_DAMAGE_DamageFix(target, share * factor, ORV_INTERACTIVE_GetIndex(io), 0);
  }
}
