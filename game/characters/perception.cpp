/*
 * Turns a noise into hear events for the characters near enough, and picks the foot and floor
 * materials for a footstep's sound.
 */
#include "game/characters/perception.h"

#include <cmath>
#include <cstdio>

#include "app/sound/sound_layer.h"
#include "engine/scene/background/queries.h"
#include "game/objects/io_record.h"
#include "game/objects/objects.h"
#include "game/objects/script_events.h"

namespace {
constexpr float kPlayerNoise = 600.0f, kItemNoise = 800.0f;
}  // namespace

IO_RECORD* ORV_NPC_GetNearestNPCInSight(IO_RECORD*) { return nullptr; }

// The radius grows with factor and shrinks with divisor: a player's noise with factor 1 and
// divisor 2 carries 300 units, and a listener at exactly 300 does not hear it. The test on divisor
// is written so that NaN is refused along with zero and negatives.
void ORV_NPC_EmitAudibleSound(const HOLVA_VEC3& at, IO_RECORD* source, float factor, float divisor) {
  if (!source || !(divisor > 0)) return;
  const bool from_player = ORV_INTERACTIVE_GetIndex(source) == 0;
  if (!from_player && !(source->object_flags & IO_ITEM)) return;
  const float radius = (from_player ? kPlayerNoise : kItemNoise) * factor / divisor;
  for (s32 i = 1; i < interactive_table.count; ++i) {
    IO_RECORD* io = interactive_table.io[i];
    const NPC_DATA* npc = IO_Npc(io);
    if (!npc || io == source || npc->life <= 0 || io->presence != IO_IN_SCENE) continue;
    const float dx = io->position.x - at.x, dy = io->position.y - at.y, dz = io->position.z - at.z;
    const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (d >= radius) continue;
    char text[16];
    // The fraction is dropped: a distance of 123.9 is sent as "123".
    std::snprintf(text, sizeof text, "%d", static_cast<s32>(d));
    ORV_SCRIPT_SendObjectEvent(io, SM_HEAR, text, nullptr);
  }
}

// The noise divisor is only handed on to the material sound, together with the object as its
// source.
s32 ORV_NPC_PlayStepSound(IO_RECORD* io, const HOLVA_VEC3& at, float volume, float noise_divisor) {
  if (!io) return 0;
  const char* foot = io->step_material && *io->step_material ? io->step_material : "Foot_bare";
  const char* floor = HOLVA_GetWaterPolyAt(at.x, at.y, at.z) ? "WATER" : "EARTH";
  const SOUND_VEC point = at;
  return ORV_SOUND_PlayMaterialHit(foot, floor, volume, noise_divisor, &point, io);
}
