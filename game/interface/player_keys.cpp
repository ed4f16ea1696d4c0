// The player's keys: turning and looking (the world mouse's key part), using an object by
// double click, and the walking, crouching, leaning, stealth and jump requests of the frame. Walking only sets the wished
// movement; the player's mover carries it out.
#include <cmath>

#include "app/base/game_clock.h"
#include "app/base/player_record.h"
#include "app/input/actions.h"
#include "app/input/input_object.h"
#include "app/math/angle.h"
#include "app/math/vector.h"
#include "game/characters/inventory/inventory.h"
#include "game/characters/player/player_movement.h"
#include "game/interface/interface_staging.h"
#include "game/interface/notes.h"
#include "game/interface/item_keys.h"
#include "game/objects/object_hooks.h"
#include "game/objects/object_services.h"
#include "game/objects/scripts/script_events.h"
#include "game/interface/combat_mode.h"
#include "game/interface/player_keys.h"
#include "game/interface/world_clicks.h"
#include "game/objects/table/io_record.h"
#include "game/objects/treat_zone/object_picking.h"

PLAYER_KEYS player_keys;

namespace {

constexpr u16 kCombatMode = 0x40;

// The speed the keys of a pair give: -10 for the first, +10 for the second, the key pressed
// last winning; 0 when both are up.
float PairSpeed(int first, int second, u32* first_time, u32* second_time) {
  const u32 now = ORV_TIME_GetUInt() | 1;  // never 0 while held
  const bool a = ORV_INPUT_ActionPressed(first), b = ORV_INPUT_ActionPressed(second);
  *first_time = a ? (*first_time ? *first_time : now) : 0;
  *second_time = b ? (*second_time ? *second_time : now) : 0;
  if (!a && !b) return 0;
  if (a && b) return *first_time > *second_time ? -10.0f : 10.0f;
  return a ? -10.0f : 10.0f;
}

// One walking direction: its request bit, its last-move-key value, and the offset added.
void Walk(bool held, bool now_pressed, u32 bit, s32 key, float dx, float dz, float speed, HOLVA_VEC3* offset) {
  if (now_pressed) player_move.last_move_key = key;
  if (!held) {
    if (player_move.last_move_key == key) player_move.last_move_key = 0;
    return;
  }
  offset->x += dx * speed, offset->z += dz * speed;
  player.move_flags |= bit;
}

// A double click of the left button uses the object under the pointer: a container opens, an
// object with a script hears ON ACTION, a living character ON CHAT, a dead one with bags
// opens them. The click is spent either way.
void UseByDoubleClick() {
  if (!direct_input) return;
  INPUT_MOUSE_BUTTON& left = direct_input->buttons[0];
  if (left.click_stage != 2) return;
  left.click_stage = 0;
  left.click_time = 0;
  if (ORV_OBJECTS_Hooks().editing_mode() || (player.interface_flags & kCombatMode) || note_state.kind != NOTE_NONE) return;
  IO_RECORD* io = ORV_INTERACTIVE_GetIOUnderCursor(POINT{direct_input->mouse_x, direct_input->mouse_y}, 0);
  if (!io) return;
  const bool scripted = io->class_script.text != nullptr || io->instance_script.text != nullptr;
  if (const NPC_DATA* npc = IO_Npc(io)) {
    if (!scripted) return;
    if (npc->life > 0) ORV_SCRIPT_SendObjectEvent(io, SM_CHAT, "", nullptr);
    else if (io->container) ORV_INVENTORY_OpenSecondary(io);
    return;
  }
  if (io->container) ORV_INVENTORY_OpenSecondary(io);
  else if (scripted) ORV_SCRIPT_SendObjectEvent(io, SM_ACTION, "", nullptr);
}

}  // namespace

void ORV_INTERFACE_HandleWorldMouse() {
  PLAYER_KEYS& k = player_keys;
  if (!script_requests.player_controls_off) ORV_INTERFACE_UseWorldItemByClick();
  float horizontal = 0, vertical = 0;
  if (!ORV_INPUT_ActionPressed(ACTION_STRAFE))
    horizontal = PairSpeed(ACTION_TURN_LEFT, ACTION_TURN_RIGHT, &k.turn_left, &k.turn_right);
  vertical = PairSpeed(ACTION_LOOK_UP, ACTION_LOOK_DOWN, &k.look_up, &k.look_down);
  // The view's angles and the desired ones move together: the frame's start copies the
  // desired angles into the view.
  if (ORV_INPUT_ActionPressed(ACTION_CENTER_VIEW))
    player.pitch = player.desired_pitch = player.roll = player.desired_roll = 0;
  player_move.turn_speed = horizontal;
  if (horizontal == 0 && vertical == 0) return;
  float pitch = HOLVA_AngleMod360(player.pitch + vertical * 0.2f);
  if (pitch > 74.9f && pitch < 301.0f) pitch = player.pitch < 75.0f ? 74.9f : 301.0f;
  player.pitch = player.desired_pitch = pitch;
  player.yaw = player.desired_yaw = HOLVA_AngleMod360(player.yaw - horizontal * 0.2f);
  player.move_flags |= PLAYER_MOVE_TURN;
}

void ORV_INTERFACE_ProcessGameKeys() {
  UseByDoubleClick();
  const bool stealth = ORV_INPUT_ActionPressed(ACTION_STEALTH_MODE);
  if (stealth) player.move_flags |= PLAYER_MOVE_STEALTH;
  const float factor = stealth ? 0.02f : 1.0f / 30.0f;
  const bool strafe = ORV_INPUT_ActionPressed(ACTION_STRAFE);
  const bool left =
      ORV_INPUT_ActionPressed(ACTION_STRAFE_LEFT) || (strafe && ORV_INPUT_ActionPressed(ACTION_TURN_LEFT));
  const bool right =
      ORV_INPUT_ActionPressed(ACTION_STRAFE_RIGHT) || (strafe && ORV_INPUT_ActionPressed(ACTION_TURN_RIGHT));
  const bool left_now =
      ORV_INPUT_ActionNowPressed(ACTION_STRAFE_LEFT) || (strafe && ORV_INPUT_ActionNowPressed(ACTION_TURN_LEFT));
  const bool right_now =
      ORV_INPUT_ActionNowPressed(ACTION_STRAFE_RIGHT) || (strafe && ORV_INPUT_ActionNowPressed(ACTION_TURN_RIGHT));
  const float a = player.yaw * HOLVA_DEG2RAD, side = (player.yaw + 90.0f) * HOLVA_DEG2RAD,
              other = (player.yaw - 90.0f) * HOLVA_DEG2RAD;
  const float sideways = (left || right) ? 0.8f : 1.0f;
  HOLVA_VEC3 offset{0, 0, 0};
  Walk(ORV_INPUT_ActionPressed(ACTION_WALK_BACKWARD), ORV_INPUT_ActionNowPressed(ACTION_WALK_BACKWARD),
       PLAYER_MOVE_BACKWARD, 2, std::sin(a), -std::cos(a), 5 * factor * sideways, &offset);
  Walk(ORV_INPUT_ActionPressed(ACTION_WALK_FORWARD), ORV_INPUT_ActionNowPressed(ACTION_WALK_FORWARD),
       PLAYER_MOVE_FORWARD, 1, -std::sin(a), std::cos(a), 10 * factor * sideways, &offset);
  Walk(left, left_now, PLAYER_MOVE_LEFT, 4, -std::sin(side), std::cos(side), 6 * factor, &offset);
  Walk(right, right_now, PLAYER_MOVE_RIGHT, 8, -std::sin(other), std::cos(other), 6 * factor, &offset);
  player_move.target = {player.pos[0] + offset.x, player.pos[1], player.pos[2] + offset.z};

  if (ORV_INPUT_ActionNowPressed(ACTION_CROUCH_TOGGLE)) player_keys.crouch_toggle = !player_keys.crouch_toggle;
  if (ORV_INPUT_ActionPressed(ACTION_CROUCH) || player_keys.crouch_toggle) player.move_flags |= PLAYER_MOVE_CROUCH;
  if (!(player.interface_flags & kCombatMode)) {
    if (ORV_INPUT_ActionPressed(ACTION_LEAN_LEFT)) player.move_flags |= PLAYER_MOVE_LEAN_LEFT;
    if (ORV_INPUT_ActionPressed(ACTION_LEAN_RIGHT)) player.move_flags |= PLAYER_MOVE_LEAN_RIGHT;
  }
  if (ORV_INPUT_ActionNowPressed(ACTION_JUMP) && player.jump_state == 0)
    player_move.jump_request = static_cast<u32>(std::lround(GameClock.game_time)) | 1;
  // The weapon: drawn (entering combat as from mouse look: ready, not striking) or put away.
  if (ORV_INPUT_ActionNowPressed(ACTION_DRAW_WEAPON))
    ORV_INTERFACE_SetCombatMode((player.interface_flags & kCombatMode) ? COMBAT_MODE_LEAVE
                                                                        : COMBAT_MODE_ENTER_FROM_MOUSE_LOOK);
  ORV_INTERFACE_ProcessItemKeys();
}
