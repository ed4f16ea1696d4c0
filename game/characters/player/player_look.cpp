// The player's view turned toward an object, the player set on the background (editor),
// and the body look record that tilts the player's body with the pitch.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "app/base/player_record.h"
#include "app/math/angle.h"
#include "app/math/camera.h"
#include "engine/objects/object.h"
#include "engine/background/background.h"
#include "game/characters/npc/body_look.h"
#include "game/characters/npc/npc_fight.h"
#include "game/characters/player/player.h"
#include "game/characters/player/player_movement.h"
#include "game/objects/table/io_record.h"
#include "game/objects/table/objects.h"

namespace {

// Writes the player's view angles, position and body-look angles straight into the shared records.
// The view turn works out its angles with a temporary camera, while the tilt and its reset work on
// the body look record that ORV_PLAYER_MakeBodyLook attaches to the player's NPC data, and do
// nothing without it. ORV_PLAYER_PrepareFrame runs the tilt after it has copied the desired pitch.
constexpr float kLookAtReach = 400.0f;
constexpr float kFeet = 170.0f;
constexpr u16 kCombatMode = 0x40;
constexpr s32 kBow = 4;

// The world position of the mesh's origin vertex; false without one.
bool OriginVertex(const IO_RECORD* io, HOLVA_VEC3* out) {
  const HV3DOBJ* mesh = io ? io->mesh : nullptr;
  if (!mesh || mesh->origin < 0 || mesh->origin >= static_cast<s32>(mesh->vertexlist3.size())) return false;
  *out = mesh->vertexlist3[mesh->origin].pos;
  return true;
}

}  // namespace

void ORV_PLAYER_LookAt(const IO_RECORD* io) {
  if (!io) return;
  HOLVA_VEC3 eye{player.pos[0], player.pos[1], player.pos[2]};
  // Without an origin vertex the eye stays at the record's position.
  OriginVertex(ORV_INTERACTIVE_Get(0), &eye);
  HOLVA_VEC3 target = io->position;
  HOLVA_VEC3 vertex{};
  // An origin vertex more than 400 units from the object's position is ignored and the position is
  // aimed at.
  if (OriginVertex(io, &vertex) && HOLVA_FastDistance(&vertex, &io->position) <= kLookAtReach) target = vertex;
  CAMERA_STATE aim = HOLVA_DefaultCamera();
  aim.transform.pos = eye;
  HOLVA_SetTargetCamera(&aim, target.x, target.y, target.z);
  // The desired angles must be set too, because ORV_PLAYER_PrepareFrame copies them over the
  // current pitch and yaw.
  player.pitch = player.desired_pitch = HOLVA_AngleMod360(-aim.angle.x);
  player.yaw = player.desired_yaw = HOLVA_AngleMod360(aim.angle.y - 180.0f);
  player.roll = player.desired_roll = 0;
}

void ORV_PLAYER_PlaceOnBackground() {
  const BKG_GRID* grid = active_background;
  if (!grid || !grid->tiles) return;
  const BKG_POLY* found = nullptr;
  for (s32 z = 0; z < grid->size_z; ++z)
    for (s32 x = 0; x < grid->size_x; ++x) {
      // The scan runs on after a match, so the last tile holding polygons wins, with its first
      // polygon.
      const BKG_TILE& tile = grid->tiles[x + grid->size_x * z];
      if (tile.poly_count > 0 && tile.polys) found = &tile.polys[0];
    }
  if (!found) return;
  player.pos[0] = found->center.x;
  player.pos[1] = found->center.y - kFeet;
  player.pos[2] = found->center.z;
  // Moving the target along keeps the next pass from walking back to the old place.
  player_move.target = {player.pos[0], player.pos[1], player.pos[2]};
}

void ORV_PLAYER_MakeBodyLook(IO_RECORD* io) {
  NPC_DATA* npc = IO_Npc(io);
  if (!npc || !io->mesh || npc->body_look) return;
  // The player's body turns only with all four groups.
  const BODY_LOOK_RECORD* look = ORV_NPC_CreateBodyLookRecord(io);
  if (std::all_of(std::begin(look->groups), std::end(look->groups), [](s32 g) { return g >= 0; })) return;
  delete npc->body_look;
  npc->body_look = nullptr;
}

void ORV_PLAYER_ResetBodyLookAngles() {
  NPC_DATA* npc = IO_Npc(ORV_INTERACTIVE_Get(0));
  if (!npc || !npc->body_look) return;
  npc->body_look->flags = 0;
  for (HOLVA_VEC3& a : npc->body_look->angles) a = {0, 0, 0};
}

void ORV_PLAYER_TiltBodyLook() {
  NPC_DATA* npc = IO_Npc(ORV_INTERACTIVE_Get(0));
  if (!npc || !npc->body_look) return;
  BODY_LOOK_RECORD& look = *npc->body_look;
  float p = player.pitch;
  // Wraps high angles to negative ones: 350 becomes -10, a slight tilt instead of nearly a full
  // turn.
  if (p > 160) p -= 360;
  const bool combat = player.interface_flags & kCombatMode;
  // The parts add up to the whole pitch in each case. A pitch of 40 gives 10 each, in combat 4, 4,
  // 16 and 16, and with a bow 0, 0, 0 and 40.
  float tilt[BODY_LOOK_PARTS] = {p * 0.25f, p * 0.25f, p * 0.25f, p * 0.25f};
  if (combat && player.full.weapon_kind == kBow) {
    tilt[0] = tilt[1] = tilt[2] = 0, tilt[3] = p;
  } else if (combat) {
    tilt[0] = tilt[1] = p * 0.1f, tilt[2] = tilt[3] = p * 0.4f;
  }
  for (s32 i = 0; i < BODY_LOOK_PARTS; ++i) look.angles[i].x = tilt[i];
  if (combat || player.magic_mode == 2) look.flags &= ~BODY_LOOK_ACTIVE;
}
