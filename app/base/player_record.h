// The player's plain record: where the player stands and looks, its equipment slots, life,
// full values, gold, runes, poison and hunger, and its interface flags. The character code
// (game/characters) owns it; it is written there and also by the level files' load (the
// level's angles and start, game/persistence), the scene load (the position a fast scene
// stores, engine/scene/level), and start-up and the level entry (the start camera, the first
// frame's placement, shell/core). The display's mouse handling, the renderers, the cameras
// and the scripts' system values read it. Main thread only.
#pragma once

#include "platform/base/types.h"

constexpr s32 PLAYER_EQUIPMENT_SLOTS = 12;
constexpr s32 PLAYER_SKILL_COUNT = 9;
// The skills in modifier order.
enum : s32 {
  PLAYER_SKILL_STEALTH, PLAYER_SKILL_MECANISM, PLAYER_SKILL_INTUITION, PLAYER_SKILL_ETHERAL_LINK,
  PLAYER_SKILL_OBJECT_KNOWLEDGE, PLAYER_SKILL_CASTING, PLAYER_SKILL_PROJECTILE, PLAYER_SKILL_CLOSE_COMBAT,
  PLAYER_SKILL_DEFENSE
};

// The values every subsystem reads: base values with the equipment and spell modifiers, as
// the start of each frame computes them.
struct PLAYER_FULL_VALUES {
  float strength = 0, dexterity = 0, constitution = 0, mind = 0;
  float skills[PLAYER_SKILL_COUNT] = {};
  float armor_class = 0, resist_magic = 0, resist_poison = 0, critical_hit = 0, damages = 0;
  s32 aim_time = 0;
  s32 weapon_kind = 0;
  float life = 100, max_life = 100, mana = 100, max_mana = 100;
};

struct PLAYER_STATE {
  float pos[3] = {0, 0, 0};  // the eye; the feet are 170 lower (y + 170)
  float yaw = 0, pitch = 0;
  float life = 100;
  u16 interface_flags = 0;  // 0x1 book open (INTERFACE_FLAG_BOOK_OPEN), 0x40 combat mode
  s16 equipment[PLAYER_EQUIPMENT_SLOTS] = {};  // object indices of equipped items, 0 empty
  PLAYER_FULL_VALUES full;
  s32 runes = 0;      // bit n: rune n known
  float poison = 0;   // 0 healthy
  float hunger = 100; // 100 fed
  s32 gold = 0;
  s32 jump_state = 0;              // 0 on the ground; 1, 2, 4, 5 during a jump or fall
  float cylinder_height = -170.0f;  // -170 standing, -120 crouched, -220 levitating
};
extern PLAYER_STATE player;
