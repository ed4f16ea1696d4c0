// Sight of the player, noises, and the nearest character in sight.
#include "game/characters/npc/perception.h"

#include <cmath>
#include <cstdio>

#include "app/base/player_record.h"
#include "app/math/angle.h"
#include "app/math/camera.h"
#include "engine/objects/object.h"
#include "engine/background/rooms.h"
#include "engine/render/portal_visibility.h"
#include "game/characters/character_services.h"
#include "game/characters/collision/collision.h"
#include "game/characters/collision/collision_events.h"
#include "game/characters/npc/npc.h"
#include "game/characters/player/player.h"
#include "game/objects/table/objects.h"
#include "game/objects/scripts/script_events.h"

namespace {

// player.pos is the eye and y grows downwards, so the first two are added to reach the feet and
// chest, while kEyeAboveFeet and kHeadEyeAboveFeet are subtracted from a character's position,
// which is at its feet.
constexpr float kFeetBelowEye = 170.0f;
constexpr float kChestBelowEye = 90.0f;
constexpr float kEyeAboveFeet = 90.0f, kHeadEyeAboveFeet = 120.0f;

// The player's room, found for the place the player stood at when it was looked up: the
// player moving on finds it again, so the rooms' distances never run from a room left behind.
struct PLAYER_ROOM_CACHE {
  bool known = false;
  s32 room = -1;
  HOLVA_VEC3 at{};
};
PLAYER_ROOM_CACHE player_room;

HOLVA_VEC3 PlayerEye() { return {player.pos[0], player.pos[1], player.pos[2]}; }
HOLVA_VEC3 PlayerFeet() { return {player.pos[0], player.pos[1] + kFeetBelowEye, player.pos[2]}; }
HOLVA_VEC3 PlayerChest() { return {player.pos[0], player.pos[1] + kChestBelowEye, player.pos[2]}; }

s32 PlayerRoom() {
  const HOLVA_VEC3 feet = PlayerFeet();
  // The comparison is exact, so the slightest move looks the room up again and standing still
  // reuses it. A result of -1 is cached too.
  if (!player_room.known || player_room.at.x != feet.x || player_room.at.y != feet.y || player_room.at.z != feet.z) {
    const HOLVA_VEC3 above{feet.x, feet.y - 60.0f, feet.z};
    player_room = {true, HOLVA_PortalGetRoomAt(&above, 2), feet};
  }
  return player_room.room;
}

s32 RoomOf(IO_RECORD* io) {
  // Bit 1 marks the stored room as out of date after a move. Reading io->room without this step
  // could give the room the character has left.
  if (io->room_update & 1) HOLVA_UpdateObjectRoom(io);
  return io->room;
}

bool HasHeadPoint(const IO_RECORD* io) {
  if (!io->mesh) return false;
  const s32 v = io->mesh->fastaccess[OBJ_CACHE_HEAD_ORIGIN];
  // Both bounds matter: callers index vertexlist3 with this value and check nothing more.
  return v >= 0 && v < static_cast<s32>(io->mesh->vertexlist3.size());
}

// A character's eye: its head point when the mesh has one, else 90 above its feet.
HOLVA_VEC3 EyeOf(const IO_RECORD* io) {
  if (HasHeadPoint(io)) return io->mesh->vertexlist3[static_cast<size_t>(io->mesh->fastaccess[OBJ_CACHE_HEAD_ORIGIN])].pos;
  return {io->position.x, io->position.y - kEyeAboveFeet, io->position.z};
}

bool InFieldOfView(const HOLVA_VEC3& eye, float yaw, const HOLVA_VEC3& target) {
  // Height plays no part: only x and z go into the angle, so a target far above or below can still
  // be in view.
  const float angle = HOLVA_AngleOf2D(eye.x, eye.z, target.x, target.z) * HOLVA_RAD2DEG;
  return ORV_NPC_AngleDifference(angle, yaw) < SIGHT_HALF_ANGLE;
}

// One of the three is enough; under 200 units darkness no longer hides the target.
bool LitEnough(float d) { return ORV_PLAYER_GetStealthFactor() < player.light || ORV_PLAYER_HasLitTorch() || d < 200.0f; }

// The segment is free, or stops within 25 of its end.
bool ClearLine(const HOLVA_VEC3& from, const HOLVA_VEC3& to) {
  HOLVA_VEC3 hit{};
  // A blocked line still counts when the hit is almost at the end: stopped 20 short passes, 30
  // short fails.
  return ORV_COLLISION_LineOfSight(&from, &to, nullptr, &hit) || HOLVA_FastDistance(&hit, &to) < 25.0f;
}

bool PlayerLives() { return !player_dead && player.life > 0; }

bool SeesPlayer(IO_RECORD* io, IO_RECORD* hero) {
  const HOLVA_VEC3 feet = PlayerFeet();
  const float d = HOLVA_FastDistance(&io->position, &feet);
  if (hero->invisibility > 0 || !(d < SIGHT_RANGE) || !PlayerLives()) return false;
  const s32 room = RoomOf(io), hero_room = PlayerRoom();
  // A target near in a straight line may be far by way of the rooms. With either room unknown
  // (negative), the straight distance alone decides.
  if (room >= 0 && hero_room >= 0 && HOLVA_TravelDistance(&io->position, &feet, room, hero_room) > SIGHT_RANGE)
    return false;
  const float reach = ORV_COLLISION_GetIOCylinderRadius(io) + ORV_COLLISION_GetIOCylinderRadius(hero) + 15.0f;
  // Touching distance skips view, light and walls. With radii of 40 and 50, reach is 105. On level
  // ground the height difference is 170, the player's eye against the character's feet, which is
  // within the 200 allowed.
  if (reach > d && std::fabs(player.pos[1] - io->position.y) < 200.0f) return true;
  const HOLVA_VEC3 eye{io->position.x, io->position.y - (HasHeadPoint(io) ? kHeadEyeAboveFeet : kEyeAboveFeet),
                       io->position.z};
  const HOLVA_VEC3 chest = PlayerChest();
  return InFieldOfView(eye, io->angles.y, chest) && LitEnough(d) && ClearLine(eye, chest);
}

}  // namespace

void ORV_NPC_ForgetPlayerRoom() { player_room = {}; }

// Sends an event only when sight changes, with npc->detected holding the last state. The flag is
// written before the event, so a script that leads back here does not get the same event twice. A
// missing player counts as unseen.
void ORV_NPC_CheckPlayerDetection(IO_RECORD* io) {
  NPC_DATA* npc = IO_Npc(io);
  IO_RECORD* hero = ORV_INTERACTIVE_Get(0);
  if (!npc || io == hero) return;
  const bool seen = hero && SeesPlayer(io, hero);
  if (seen && !npc->detected) {
    npc->detected = 1;
    ORV_COLLISION_SendEvent(nullptr, io, SM_DETECTPLAYER, "", nullptr);
  } else if (!seen && npc->detected) {
    npc->detected = 0;
    ORV_COLLISION_SendEvent(nullptr, io, SM_UNDETECTPLAYER, "", nullptr);
  }
}

void ORV_NPC_EmitAudibleSound(const HOLVA_VEC3* point, IO_RECORD* source, float factor, float divisor) {
  if (!point || !source || !ORV_INTERACTIVE_ValidIOAddress(source) || !(factor > 0)) return;
  const s32 source_index = ORV_INTERACTIVE_GetIndex(source);
  float base;
  if (source_index == 0) base = NOISE_BASE_PLAYER;
  else if (source->object_flags & IO_ITEM) base = NOISE_BASE_ITEM;
  else return;
  // A larger factor shortens the range: with divisor 1, factor 2 halves the base.
  const float radius = base * divisor / factor;
  if (!(radius > 0)) return;
  // Copied now because the source may be gone after an event, when its own serial could no longer
  // be trusted.
  const u32 source_serial = source->serial;
  const s32 point_room = HOLVA_PortalGetRoomAt(point, 2);
  // Starts at 1 to leave out the player. The count and slot are read afresh each round, since a
  // hearer's script can change the table.
  for (s32 i = 1; i < interactive_table.count; ++i) {
    IO_RECORD* io = interactive_table.io[i];
    if (!io || io == source || !(io->object_flags & IO_NPC) || !(io->state_flags & IO_STATE_IN_ZONE)) continue;
    if ((io->presence != IO_IN_SCENE && io->presence != IO_HIDDEN) || ORV_NPC_IsDead(io)) continue;
    const float d = HOLVA_FastDistance(point, &io->position);
    if (!(d < radius)) continue;
    const s32 room = RoomOf(io);
    float heard = d;
    if (room >= 0 && point_room >= 0) {
      heard = HOLVA_TravelDistance(point, &io->position, point_room, room);
      // The way through the rooms may be longer than the radius, up to half as much again: radius
      // 800 is heard along a path of under 1200.
      if (!(heard < 1.5f * radius)) continue;
    }
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(std::lround(heard)));
    ORV_COLLISION_SendEvent(source, io, SM_HEAR, text, nullptr);
    // The hearer's script may have released the noise's maker: nobody else hears it then.
    if (!ORV_INTERACTIVE_StillInTable(source, source_serial)) return;
  }
}

IO_RECORD* ORV_NPC_GetNearestNPCInSight(IO_RECORD* io) {
  if (!io || !active_camera) return nullptr;
  if (HOLVA_FastDistance(&io->position, &active_camera->transform.pos) >= 2500.0f) return nullptr;
  const bool is_player = ORV_INTERACTIVE_GetIndex(io) == 0;
  const HOLVA_VEC3 eye = is_player ? PlayerChest() : EyeOf(io);
  const float yaw = is_player ? player.yaw : io->angles.y;
  IO_RECORD* best = nullptr;
  float best_d = 0;
  for (s32 i = 0; i < interactive_table.count; ++i) {
    IO_RECORD* o = interactive_table.io[i];
    if (!o || o == io || !(o->object_flags & IO_NPC) || o->presence != IO_IN_SCENE) continue;
    if (i == 0 ? !PlayerLives() : ORV_NPC_IsDead(o)) continue;
    const float d = HOLVA_FastDistance(&io->position, &o->position);
    if (!(d < 1800.0f)) continue;
    // Checks grow with distance: under 130 none, from 130 to 200 the field of view, beyond 200
    // also light and a clear line. So at 150 a character in front is accepted even behind a wall.
    if (d >= 130.0f) {
      const HOLVA_VEC3 target = i == 0 ? PlayerEye() : EyeOf(o);
      if (!InFieldOfView(eye, yaw, target)) continue;
      if (d > 200.0f && !(LitEnough(d) && ClearLine(eye, target))) continue;
    }
    // Strictly nearer replaces, so on a tie the lower table index stays.
    if (!best || d < best_d) best = o, best_d = d;
  }
  return best;
}
