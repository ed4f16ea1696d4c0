// The player body's animation every frame: turning and U-turns, the moves an animation
// makes, the walking, waiting, crouching and leaning choice, meditation and levitation, the
// jump states and death, and the physics block handed to the object.
#include <cmath>
#include <cstring>

#include "app/base/game_clock.h"
#include "app/base/player_record.h"
#include "engine/background/queries.h"
#include "game/characters/collision/collision.h"
#include "game/characters/player/player.h"
#include "game/characters/player/player_avatar.h"
#include "game/characters/player/player_internal.h"
#include "game/characters/player/player_movement.h"
#include "game/magic/active_spells.h"
#include "game/magic/combat_effects.h"
#include "game/objects/table/io_record.h"
#include "game/objects/treat_zone/object_draw.h"
#include "game/objects/table/objects.h"

namespace {

constexpr float kJumpEndSpeed = 4.0f;
constexpr u32 kTurnHoldMs = 100;
constexpr u32 kLayerMovesObject = 0x40;  // layer 0 moves the object by the animation's translation
constexpr u32 kUTurnFlag = 0x80;
constexpr u16 kCombatMode = 0x40;
constexpr float kFirmGround = 30.0f;  // the feet stand firm up to this far above the floor under the eye

// The jump states 1, 2, 4 and 5 with their animations; true while a jump animation is chosen.
bool JumpStates(IO_RECORD* io) {
  switch (player.jump_state) {
    case 1:
      player.jump_state = 2;
      player_move.jump_rise = 0;
      player_move.fall_start_time = 0;
      player.jump_start_time = static_cast<s32>(ORV_TIME_GetUInt());
      player.jump_progress = -1;
      PLAYER_Start(io, 0, "JUMP_UP", ANIM_NO_MOVE);
      return true;
    case 2:
      if (player.jump_progress >= 1) {
        player.jump_state = 4;
        PLAYER_Start(io, 0, "JUMP_CYCLE", ANIM_NO_MOVE);
        ORV_PLAYER_RecordFallStart();
      }
      return true;
    case 4:
      PLAYER_Start(io, 0, "JUMP_END", ANIM_NO_MOVE);
      player_move.landing_time = GameClock.game_time;
      if (PLAYER_Ended(io->layers[0]) || player.firm_ground) player.jump_state = 5;
      return true;
    case 5: {
      PLAYER_Start(io, 0, "JUMP_END_PART2", ANIM_NO_MOVE);
      player_move.landing_time = GameClock.game_time;
      const HOLVA_VEC3& v = player_physics.block.velocity;
      const ANIM_LAYER& l0 = io->layers[0];
      if (PLAYER_Ended(l0) || (std::fabs(v.x) + std::fabs(v.z) > kJumpEndSpeed && l0.ctime > 1)) {
        player.jump_state = 0;
        return false;
      }
      return true;
    }
    default: return false;
  }
}

// The turning flag's start time, kept 100 ms after the flag drops.
void Turning(u32 now) {
  PLAYER_AVATAR_STATE& a = player_avatar;
  if (player.move_flags & PLAYER_MOVE_TURN) {
    if (!a.turning_since) a.turning_since = now;
    a.turning_dropped = 0;
  } else if (a.turning_since) {
    if (!a.turning_dropped) a.turning_dropped = now;
    if (now - a.turning_dropped >= kTurnHoldMs) a.turning_since = a.turning_dropped = 0;
  }
}

bool Between60And180(float pitch) { return pitch >= 60.0f && pitch <= 180.0f; }

// Looking down at the feet while turning on the spot: the U-turn animation, whose time moves
// with the turn speed.
const char* UTurn(IO_RECORD* io, bool combat) {
  if (!(player.move_flags & PLAYER_MOVE_TURN) || !Between60And180(player.pitch) ||
      !Between60And180(player_avatar.previous_pitch))
    return nullptr;
  const bool right = player_move.turn_speed >= 0;
  const char* name = right ? (combat ? "U_TURN_RIGHT_FIGHT" : "U_TURN_RIGHT")
                           : (combat ? "U_TURN_LEFT_FIGHT" : "U_TURN_LEFT");
  ANIM_LAYER& l0 = io->layers[0];
  if (l0.cur_anim && l0.cur_anim == PLAYER_Anim(io, name)) {
    const float step = player_move.turn_speed * 5.0f + io->anim_time_carry;
    const float whole = std::round(step);
    l0.ctime += static_cast<s32>(whole);
    io->anim_time_carry = step - whole;
  }
  return name;
}

// Layer 0's animation moves the object: its move goes to the position and the target.
bool AnimationMoves(IO_RECORD* io) {
  ANIM_LAYER& l0 = io->layers[0];
  if (!(l0.flags & kLayerMovesObject) || !l0.cur_anim) return false;
  if (!(l0.flags & ANIM_ENDED)) {
    player.pos[0] += io->move.x, player.pos[1] += io->move.y, player.pos[2] += io->move.z;
    player_move.target.x += io->move.x, player_move.target.y += io->move.y, player_move.target.z += io->move.z;
    return true;
  }
  l0.flags = ANIM_NO_MOVE;
  io->move = io->previous_move = {0, 0, 0};
  return false;
}

bool IsCrouchMove(const char* body) {
  return std::strncmp(body, "CROUCH_", 7) == 0 && std::strcmp(body, "CROUCH_END") != 0 &&
         std::strcmp(body, "CROUCH_START") != 0;
}

}  // namespace

void ORV_PLAYER_ManageAnimations() {
  IO_RECORD* io = ORV_INTERACTIVE_Get(0);
  if (!io) return;
  const u32 now = ORV_TIME_GetUInt();
  Turning(now);
  ORV_PLAYER_CheatRegeneration(io);
  io->position = {player.pos[0], player.pos[1] + 170.0f, player.pos[2]};
  float floor = 0;
  player.firm_ground = player.jump_state == 0 && !player_move.platform_contact &&
                       HOLVA_GetPolyBelowB(player.pos[0], player.pos[1], player.pos[2], &floor) &&
                       floor - io->position.y >= 0.0f && floor - io->position.y <= kFirmGround;
  ORV_INTERACTIVE_SmoothNPCVisualY(io);
  // A crouched cylinder without the crouch request stands up when there is room.
  if (player.cylinder_height > -150.0f && !(player.move_flags & PLAYER_MOVE_CROUCH)) {
    const COLLISION_CYLINDER standing{io->position, 52.0f, PLAYER_STANDING_HEIGHT};
    if (ORV_COLLISION_CylinderCollide(&standing, io, COLLIDE_SILENT) >= 0) player.cylinder_height = PLAYER_STANDING_HEIGHT;
    else player.move_flags |= PLAYER_MOVE_CROUCH;
  }
  const bool alive = player.life > 0;
  if (alive) io->angles = {0, 180.0f - player.yaw, 0};
  io->state_flags |= IO_STATE_IN_ZONE;
  for (ANIM_LAYER& layer : io->layers) layer.next_anim = nullptr;

  bool glowed = false;
  if (AnimationMoves(io) || (io->object_flags & IO_SCRIPT_STOPPED)) {
    // The animation carries the player, or the player is frozen: nothing is chosen.
  } else if (!alive) {
    PLAYER_Start(io, 0, "DIE", ANIM_NO_MOVE | ANIM_HOLD);
    PLAYER_Start(io, 1, nullptr, 0);
  } else {
    const bool combat = player.interface_flags & kCombatMode;
    const bool levitating = ORV_SPELLS_GetSpellOn(io, SPELL_LEVITATE) >= 0 || player.levitating;
    player_avatar.hand_light_flags = ORV_SPELLS_ExistAnyInstance(SPELL_FLYING_EYE) ? 0x1 : 0;
    if (!JumpStates(io)) {
      PLAYER_ANIM_INPUT in;
      in.move_flags = player.move_flags;
      in.previous_move_flags = player.previous_move_flags;
      in.last_move_key = player_move.last_move_key;
      in.combat = combat;
      in.levitating = levitating;
      in.crouch_start_playing = PLAYER_Plays(io, "CROUCH_START");
      in.crouch_end_playing = PLAYER_Plays(io, "CROUCH_END");
      PLAYER_ANIM_CHOICE c = ORV_PLAYER_ChooseAnimation(in);
      u32 flags = ANIM_NO_MOVE | (c.loops ? ANIM_LOOP : 0);
      const bool waits = std::strcmp(c.body, "WAIT") == 0 || std::strcmp(c.body, "WAIT_SHORT") == 0 ||
                         std::strcmp(c.body, "FIGHT_WAIT") == 0;
      if (const char* turn = (waits && !c.lean && !levitating) ? UTurn(io, combat) : nullptr) {
        c.body = turn;
        flags = ANIM_NO_MOVE | kUTurnFlag;
      }
      if (player_avatar.hand_light_flags & 0x1) {
        if (!levitating) c.body = "MEDITATION", flags = ANIM_NO_MOVE | ANIM_LOOP;
        glowed = PLAYER_GlowHands(io);
      }
      if (IsCrouchMove(c.body)) player.cylinder_height = PLAYER_CROUCHED_HEIGHT;
      PLAYER_Start(io, 0, c.body, flags);
      PLAYER_Start(io, 3, c.lean, c.lean ? ANIM_NO_MOVE | ANIM_LOOP : 0);
    }
  }
  io->physics = player_physics.block;
  io->physics.cyl = {io->position, 52.0f, player.cylinder_height};
  player.previous_move_flags = player.move_flags;
  player_avatar.previous_pitch = player.pitch;
  if (!glowed) PLAYER_ReleaseHandLights();
}
