// The per-frame driver of the treat zone's items and characters: for now the falling of
// objects whose physics box is launched and, in turn, one character a frame looking for the
// player (the rest of the characters' behaviour is still to come).
#include <cmath>

#include "app/base/frame_times.h"
#include "app/base/game_clock.h"
#include "engine/mesh/objects/object.h"
#include "game/characters/character_services.h"
#include "game/characters/falling_physics.h"
#include "game/characters/damage_zones.h"
#include "game/characters/material_sounds.h"
#include "game/characters/perception.h"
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
    AdvanceFall(io, e.index);
  }
  CheckOneCharacterForThePlayer();
}
