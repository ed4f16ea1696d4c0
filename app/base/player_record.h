// The player's character record: where the player stands and looks, the jump and fall
// states, the movement requests of the frame, the equipment slots, the attributes and skills
// in three layers (base values, modifier totals, full values), life, mana, experience and
// level, poison, hunger, gold, runes and the spell to memorise. The character code
// (game/characters: the player's stats, needs, movement, look, body and avatar, and what
// damage, equipment, the bags, the paths and zones and perception change of the player) owns
// it. It is also written by the script commands (game/objects/scripts/commands), the object
// reset (game/objects/lifecycle), the keys and the combat mode of the interface
// (game/interface), the level files' load (the level's angles and start,
// game/persistence), the scene load (engine/level), and start-up, the application object and
// the level entry (shell/core). The display's mouse handling, the renderers, the cameras and
// the scripts' system values read it. The player's physics block and book pose live beside
// the player's object (game/characters/player/player.h). Main thread only.
#pragma once

#include "platform/base/types.h"

struct IO_RECORD;  // an interactive object, defined by the object code
struct PATH_ZONE;  // a path or zone of the level, defined by the character code

constexpr s32 PLAYER_EQUIPMENT_SLOTS = 12;
constexpr s32 PLAYER_SKILL_COUNT = 9;
constexpr s32 PLAYER_MODIFIER_TOTALS = 22;
constexpr s32 PLAYER_OBJECT_REFERENCES = 4;
constexpr s32 PLAYER_MEMORISED_RUNES = 6;
// The skills in modifier order.
enum : s32 {
  PLAYER_SKILL_STEALTH, PLAYER_SKILL_MECANISM, PLAYER_SKILL_INTUITION, PLAYER_SKILL_ETHERAL_LINK,
  PLAYER_SKILL_OBJECT_KNOWLEDGE, PLAYER_SKILL_CASTING, PLAYER_SKILL_PROJECTILE, PLAYER_SKILL_CLOSE_COMBAT,
  PLAYER_SKILL_DEFENSE
};
// The modifier totals: 0 to 17 follow the equipment modifiers "strength" to "damages"; 18 to
// 21 (life, maximum life, mana, maximum mana) have no source and stay 0.
enum : s32 {
  PLAYER_MOD_STRENGTH, PLAYER_MOD_DEXTERITY, PLAYER_MOD_CONSTITUTION, PLAYER_MOD_MIND,
  PLAYER_MOD_SKILL_FIRST,  // the nine skills in modifier order
  PLAYER_MOD_ARMOR_CLASS = PLAYER_MOD_SKILL_FIRST + PLAYER_SKILL_COUNT,
  PLAYER_MOD_RESIST_MAGIC, PLAYER_MOD_RESIST_POISON, PLAYER_MOD_CRITICAL_HIT, PLAYER_MOD_DAMAGES,
  PLAYER_MOD_LIFE, PLAYER_MOD_MAX_LIFE, PLAYER_MOD_MANA, PLAYER_MOD_MAX_MANA
};
// Movement request flags (set by input every frame).
constexpr u32 PLAYER_MOVE_FORWARD = 0x01, PLAYER_MOVE_BACKWARD = 0x02, PLAYER_MOVE_LEFT = 0x04,
              PLAYER_MOVE_RIGHT = 0x08, PLAYER_MOVE_STEALTH = 0x20, PLAYER_MOVE_TURN = 0x40,
              PLAYER_MOVE_CROUCH = 0x80, PLAYER_MOVE_LEAN_LEFT = 0x100, PLAYER_MOVE_LEAN_RIGHT = 0x200;
// Player flags.
constexpr s32 PLAYER_FLAG_NO_MANA_DRAIN = 0x1, PLAYER_FLAG_INVULNERABLE = 0x2;

// The values every subsystem reads: base values with the equipment and spell modifiers, as
// the start of each frame computes them.
struct PLAYER_FULL_VALUES {
  float strength = 0, dexterity = 0, constitution = 0, mind = 0;
  float skills[PLAYER_SKILL_COUNT] = {};
  float armor_class = 0, resist_magic = 0, resist_poison = 0, critical_hit = 0, damages = 0;
  s32 aim_time = 0;
  s32 weapon_kind = 0;  // 0 none, 1 dagger, 2 one-handed, 3 two-handed, 4 bow
  float life = 100, max_life = 100, mana = 100, max_mana = 100;
};

// The base values: the player's own operations write them (and the character-creation screen
// its attributes and skills); the base mana also moves with what damage drains or gives and
// with the scripts' mana command. The base life is PLAYER_STATE::life.
struct PLAYER_BASE_VALUES {
  float strength = 0, dexterity = 0, constitution = 0, mind = 0;
  float skills[PLAYER_SKILL_COUNT] = {};
  float critical_hit = 0;
  s32 aim_time = 1500;
  float max_life = 100, mana = 100, max_mana = 100;
};

struct PLAYER_MEMORISED_SPELL {
  u8 present = 0;
  s32 time = 0;  // game ms when it was memorised
  s32 runes[PLAYER_MEMORISED_RUNES] = {255, 255, 255, 255, 255, 255};  // 255 none
};

struct PLAYER_STATE {
  float pos[3] = {0, 0, 0};  // the eye; the feet are 170 lower (y + 170)
  float pitch = 0, yaw = 0, roll = 0;  // degrees; yaw 0 looks along +z
  s32 jump_start_time = 0;   // game ms of the take-off
  float jump_progress = -1;  // -1 before the first rising pass, then 0 to 1
  s32 jump_state = 0;        // 0 on the ground; 1, 2, 4, 5 during a jump or fall
  s16 climbing = 0;
  s16 levitating = 0;
  float desired_pitch = 0, desired_yaw = 0, desired_roll = 0;  // what input asks for
  float size[3] = {52, 170, 52};  // half-width, height, half-depth
  PATH_ZONE* current_zone = nullptr;  // the zone the player stands in, null when none
  s32 falling = 0;           // 1 from the start of a fall until landing
  s16 magic_mode = 0;        // 2 while drawing runes
  u16 interface_flags = 0;   // 0x1 book open (INTERFACE_FLAG_BOOK_OPEN), 0x40 combat mode, 0x100 stealing
  u32 move_flags = 0;        // PLAYER_MOVE_*, set by input every frame
  u32 previous_move_flags = 0;
  s32 firm_ground = 0;       // 1 while the feet stand on a floor
  IO_RECORD* references[PLAYER_OBJECT_REFERENCES] = {};  // kept empty; saved by name
  s16 equipment[PLAYER_EQUIPMENT_SLOTS] = {};  // object indices of equipped items, 0 empty
  float totals[PLAYER_MODIFIER_TOTALS] = {};   // PLAYER_MOD_*
  PLAYER_FULL_VALUES full;
  PLAYER_BASE_VALUES base;
  float life = 100;  // the base life
  float skills_at_level_up[PLAYER_SKILL_COUNT] = {};
  u8 attribute_points = 0, skill_points = 0, level = 0;
  u8 armor_class = 0, resist_magic = 0, resist_poison = 0;  // derived bytes
  s32 experience = 0;
  u8 skin = 0;        // the face variant, an index into the head table
  s32 runes = 0;      // bit n: rune n known
  float damages_base = 0;
  float poison = 0;   // 0 healthy
  float hunger = 100; // 100 fed, never below -10
  float light = 0;    // (r + g + b) / 3 - 15 of the light 90 below the eye
  s32 flags = 0;      // PLAYER_FLAG_*
  s32 gold = 0;
  s16 bag_count = 1;  // 1 to 3
  PLAYER_MEMORISED_SPELL memorised;
  float cylinder_height = -170.0f;  // -170 standing, -120 crouched, -220 levitating
};
extern PLAYER_STATE player;
