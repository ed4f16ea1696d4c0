// The per-frame driver of the treat zone's items and characters: for now the falling of
// objects whose physics box is launched, the burst of severed parts and, in turn, one character a frame looking for the
// player (the rest of the characters' behaviour is still to come).
#include <algorithm>
#include <cmath>

#include "app/base/frame_times.h"
#include "app/base/game_clock.h"
#include "engine/mesh/objects/object.h"
#include "game/characters/character_services.h"
#include "game/characters/falling_physics.h"
#include "game/characters/damage_zones.h"
#include "game/characters/material_sounds.h"
#include "game/characters/perception.h"
#include "game/characters/damage.h"
#include "game/magic/combat_effects.h"
#include "game/objects/object_lifecycle.h"
#include "platform/random/random.h"
#include "game/objects/io_record.h"
#include "game/objects/treat_zone.h"

namespace {

constexpr s32 kMaxFallSounds = 12;  // more collision sounds than this put the box at rest

// One frame of a falling object: its box advanced, the damage zone it carries fired once on
// an impact, rest after too many collision sounds; the object follows the box's first point.
// False when the object has no falling box.
bool AdvanceFall(IO_RECORD* io, s32 index) {
  PHYS_BOX* box = io->mesh ? io->mesh->pbox.get() : nullptr;
  if (!box || box->active != PHYS_BOX_FALLING || box->points.empty()) return false;
  physics_moving_object = io;
  const s32 impact = ORV_PHYSICS_AdvanceBox(io->mesh, FrameDelta, io->box_factor, io->state_flags & IO_STATE_FALLING,
                                            index);
  physics_moving_object = nullptr;
  if (impact && io->damage_zone >= 0 && io->damage_zone < MAX_DAMAGE_ZONES) {
    DAMAGE_ZONE& zone = damage_zones[io->damage_zone];
    zone.active = 1;
    ORV_DAMAGE_UpdateZone(io->damage_zone, static_cast<u32>(std::fmax(0.0f, GameClock.game_time)));
    zone.exists = 0;
    io->damage_zone = -1;
  }
  if (io->fall_sound_count > kMaxFallSounds) {
    for (PHYS_POINT& p : box->points) p.velocity = {0, 0, 0};
    box->active = PHYS_BOX_AT_REST;
    io->fall_sound_count = 0;
    io->fall_sound_time = 0;
  }
  io->position = box->points[0].pos;
  io->room_update = 1;
  return true;
}

constexpr float kSeveredLifeMs = 300;  // a severed part bursts this long after it was cut

// A severed part bursts in blood from ten of its vertices and goes, once its time is over;
// false while it lives on (or for another object).
bool BurstSeveredPart(IO_RECORD* io) {
  if (!(io->object_flags & IO_ITEM) || !(io->state_flags & IO_STATE_SEVERED) || io->presence == IO_DESTROYED ||
      !io->mesh || io->mesh->vertexlist3.empty() || !(GameClock.game_time - static_cast<float>(io->anim_stamp) > kSeveredLifeMs))
    return false;
  const std::vector<OBJ_VERTEX>& v = io->mesh->vertexlist3;
  const s32 n = static_cast<s32>(v.size());
  auto r = [] { return platform::random::RandUnit(); };
  for (int k = 0; k < 10; ++k) {
    const s32 i = std::min(n - 1, static_cast<s32>(std::lround(r() * static_cast<float>(n))));
    HOLVA_VEC3 dir{v[i].pos.x - v[0].pos.x + 3 * (r() - r()), v[i].pos.y - v[0].pos.y + 3 * (r() - r()),
                   v[i].pos.z - v[0].pos.z + 3 * (r() - r())};
    HOLVA_Normalize(&dir);
    ORV_PARTICLES_SpawnBloodOnMesh(io, &v[i].pos, &dir, 20, -1);
  }
  ORV_INTERACTIVE_DestroyIO(io);
  return true;
}

// The next character of the treat zone, one a frame in turn, looks for the player.
void CheckOneCharacterForThePlayer() {
  static s32 cursor = 0;
  const s32 n = treat_zone.count;
  for (s32 tries = 0; tries < n; ++tries) {
    cursor = (cursor + 1) % n;
    const TREAT_ZONE_ENTRY& e = treat_zone.entries[cursor];
    if (e.index > 0 && e.io && (e.io->object_flags & IO_NPC)) {
      ORV_NPC_CheckPlayerDetection(e.io);
      return;
    }
  }
}

}  // namespace

void ORV_NPC_ManageAll() {
  for (s32 i = 1; i < treat_zone.count; ++i) {
    const TREAT_ZONE_ENTRY& e = treat_zone.entries[i];
    IO_RECORD* io = e.io;
    if (!io || e.presence != IO_IN_SCENE || (e.flags & (IO_FIX | TREATZONE_NEIGHBOUR))) continue;
    if (BurstSeveredPart(io)) continue;
    AdvanceFall(io, e.index);
  }
  CheckOneCharacterForThePlayer();
}
