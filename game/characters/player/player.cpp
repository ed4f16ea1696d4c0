#include "game/characters/player/player.h"

#include <cmath>

#include "app/base/player_record.h"
#include "game/objects/table/objects.h"

namespace {

constexpr u16 kCombatMode = 0x40;
// The ready and unready animations of the bare hands, the dagger, the one- and two-handed
// weapons and the missile weapons, by animation number.
constexpr s32 kReadyAnimations[] = {34, 35, 83, 84, 85, 86, 49, 50, 51, 52, 66, 67, 68, 69, 100, 101, 102, 103};

}  // namespace

void ORV_PLAYER_GetFrontPoint(HOLVA_VEC3* out) {
  const float a = player.yaw * HOLVA_DEG2RAD;
  out->x = player.pos[0] - std::sin(a) * 100.0f;
  out->y = player.pos[1] + 100.0f;
  out->z = player.pos[2] + std::cos(a) * 100.0f;
}

bool ORV_PLAYER_IsInFightAnim() {
  if (player.interface_flags & kCombatMode) return true;
  const IO_RECORD* io = ORV_INTERACTIVE_Get(0);
  if (!io) return false;
  const ANIM_CACHE_SLOT* current = io->layers[1].cur_anim;
  if (!current) return false;
  for (s32 n : kReadyAnimations)
    if (io->animations[n] == current) return true;
  return false;
}
