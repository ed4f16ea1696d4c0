// The player's body: the animation choice and the head textures by face.
#include "game/characters/player/player_avatar.h"

#include <string_view>

#include "app/base/player_record.h"

namespace {

// Turns movement requests and a face number into animation and texture names, keeping no state
// between calls and playing or loading nothing itself. The animation choice begins with a wait,
// lets the movement requests overwrite it one after another, then lets crouching and finally
// levitation replace the result, so a later step wins. The head names come from four rows shared
// by faces 0 to 6.
const PLAYER_HEAD_NAMES kHeads[] = {
    {"npc_human_base_hero_head.bmp", "npc_human_chainmail_hero_head.bmp",
     "npc_human_chainmail_mithril_hero_head.bmp", "npc_human_leather_hero_head.bmp"},
    {"npc_human_base_hero2_head.bmp", "npc_human_chainmail_hero2_head.bmp",
     "npc_human_chainmail_mithril_hero2_head.bmp", "npc_human_leather_hero2_head.bmp"},
    {"npc_human_base_hero3_head.bmp", "npc_human_chainmail_hero3_head.bmp",
     "npc_human_chainmail_mithril_hero3_head.bmp", "npc_human_leather_hero3_head.bmp"},
    {"npc_human_base_hero4_head.bmp", "npc_human_chainmail_hero4_head.bmp",
     "npc_human_chainmail_mithril_hero4_head.bmp", "npc_human_leather_hero4_head.bmp"},
};

constexpr u32 kSideways = PLAYER_MOVE_LEFT | PLAYER_MOVE_RIGHT;

}  // namespace

// Faces 4 to 6 take the armoured heads of row 0 and differ only in the bare one. A refused face
// leaves out untouched, so ORV_PLAYER_UpdateHeroHead can return before it reloads a texture.
bool ORV_PLAYER_HeadNames(s32 skin, PLAYER_HEAD_NAMES* out) {
  if (skin < 0 || skin > 6) return false;  // a face from a damaged save: nothing changes
  *out = kHeads[skin < 4 ? skin : 0];
  if (skin == 4) out->bare = "npc_human_cm_hero_head.bmp";
  if (skin >= 5) out->bare = "npc_human__base_hero_head.bmp";
  return true;
}

PLAYER_ANIM_CHOICE ORV_PLAYER_ChooseAnimation(const PLAYER_ANIM_INPUT& in) {
  PLAYER_ANIM_CHOICE c;
  // Death outranks every request, and returning here leaves loops false and lean null.
  if (!in.alive) {
    c.body = "DIE";
    return c;
  }
  const char* wait = in.external_view ? "WAIT" : "WAIT_SHORT";
  u32 flags = in.move_flags;
  const bool stealth = flags & PLAYER_MOVE_STEALTH;
  const bool crouched = flags & PLAYER_MOVE_CROUCH;
  // Waiting: no request but stealth, or turning on the spot; anything else with no move
  // chosen below waits outside combat.
  const bool idle = (flags & ~PLAYER_MOVE_STEALTH) == 0 || (flags & PLAYER_MOVE_TURN);
  // Idle is judged before opposite keys cancel: left and right together in combat give the plain
  // wait, not FIGHT_WAIT.
  c.body = idle && in.combat ? "FIGHT_WAIT" : wait;
  // Opposite sideways requests cancel; the last key pressed removes its opposite.
  if ((flags & kSideways) == kSideways) flags &= ~kSideways;
  if (in.last_move_key == 4) flags &= ~PLAYER_MOVE_RIGHT;
  if (in.last_move_key == 8) flags &= ~PLAYER_MOVE_LEFT;
  if (in.last_move_key == 1) flags &= ~PLAYER_MOVE_BACKWARD;
  bool moving = false;
  if (flags & PLAYER_MOVE_LEFT)
    c.body = in.combat ? "FIGHT_STRAFE_LEFT" : stealth ? "STRAFE_LEFT" : "STRAFE_RUN_LEFT", moving = true;
  if (flags & PLAYER_MOVE_RIGHT)
    c.body = in.combat ? "FIGHT_STRAFE_RIGHT" : stealth ? "STRAFE_RIGHT" : "STRAFE_RUN_RIGHT", moving = true;
  if (flags & PLAYER_MOVE_BACKWARD)
    c.body = in.combat ? "FIGHT_WALK_BACKWARD" : (stealth || crouched) ? "WALK_BACKWARD" : "RUN_BACKWARD",
    moving = true;
  if (flags & PLAYER_MOVE_FORWARD) c.body = in.combat ? "FIGHT_WALK_FORWARD" : stealth ? "WALK" : "RUN", moving = true;
  c.loops = true;

  // Leaning: only while standing in a wait, and never both ways.
  const std::string_view body = c.body;
  // A lean request alone in combat is not idle above, so the body is a plain wait and may lean;
  // with turning added it is FIGHT_WAIT and may not.
  const bool waiting = !moving && (body == "WAIT" || body == "WAIT_SHORT");
  const u32 lean = in.move_flags & (PLAYER_MOVE_LEAN_LEFT | PLAYER_MOVE_LEAN_RIGHT);
  if (waiting && !crouched && lean && lean != (PLAYER_MOVE_LEAN_LEFT | PLAYER_MOVE_LEAN_RIGHT))
    c.lean = (lean & PLAYER_MOVE_LEAN_LEFT) ? "LEAN_LEFT" : "LEAN_RIGHT";

  // Crouching.
  if (crouched && !in.levitating) {
    if (in.crouch_start_playing) {
      c.body = "CROUCH_START", c.loops = false;
    } else if (!(in.previous_move_flags & PLAYER_MOVE_CROUCH)) {
      // The first crouched frame is known by the flag missing from the previous frame;
      // crouch_start_playing then holds the animation until it ends.
      c.body = "CROUCH_START", c.loops = false;
    } else if (flags & PLAYER_MOVE_FORWARD) {
      c.body = "CROUCH_WALK";
    } else if (flags & PLAYER_MOVE_BACKWARD) {
      c.body = "CROUCH_WALK_BACKWARD";
    } else if (flags & PLAYER_MOVE_LEFT) {
      c.body = "CROUCH_STRAFE_LEFT";
    } else if (flags & PLAYER_MOVE_RIGHT) {
      c.body = "CROUCH_STRAFE_RIGHT";
    } else {
      c.body = "CROUCH_WAIT";
    }
  } else if (in.crouch_end_playing || (!crouched && (in.previous_move_flags & PLAYER_MOVE_CROUCH))) {
    c.body = "CROUCH_END", c.loops = false;
  }
  // Applied last, so levitation replaces even a CROUCH_END chosen just above.
  if (in.levitating) c.body = "LEVITATE", c.loops = true;
  return c;
}
