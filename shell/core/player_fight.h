// The player's fighting, driven by the frame step: the bound keys as mouse-button flags, the
// shield stance, drawing and putting away the weapon, the melee strikes of each weapon kind
// with their charge, window and hit tests, and the bow with its aim charge and arrows. All of
// it works on the player's object (slot 0) through its animation layers: layer 1 the arms and
// weapon, layer 3 the shield. Covers player_fight.cpp (the keys, the shield and the
// strikes) and player_weapon_ready.cpp (drawing and putting away the weapon, the bow). Main
// thread only.
#pragma once

#include "app/display/window_input.h"  // the mouse-button word
#include "app/math/geometry.h"
#include "platform/base/types.h"

struct IO_RECORD;

constexpr float BOW_FULL_CHARGE = 710.0f;  // ms
constexpr s32 DOUBLE_CLICK_MS = 300;

// The fighting's own state (program-wide; the full reset leaves it, as the frame step does).
struct PLAYER_FIGHT_STATE {
  s32 strike_direction = 0;   // 0 left, 1 right, 2 top, 3 bottom
  u32 strike_start = 0;       // game ms of the charge's start; 0 none
  float hit_time = -1;        // the layer time of the strike's first hit, -1 none yet
  u32 last_hit_time = 0;      // game ms of the last hit
  float strike_power = 0;     // 0..1
  bool strike_window = false; // a strike animation is between its hit limits
  float bow_charge = 0;       // ms, 0..710
  s32 last_kind = 0;          // the weapon kind of the previous frame
};
extern PLAYER_FIGHT_STATE player_fight_state;

// The calls through which a strike reaches the world, kept apart so that tests can watch the
// state machines' hits: by default the combat code's own.
struct PLAYER_FIGHT_WORLD {
  s32 (*strike_check)(IO_RECORD* attacker, IO_RECORD* weapon, float power, s32 mode, s32 only);
  s32 (*sphere_collides)(const HOLVA_SPHERE* sphere, s32 ignored, u32 flags, s32* hit);
  bool (*strike_at_point)(const HOLVA_VEC3* point, float power, float radius, s32 source);
  void (*strike_event)(IO_RECORD* player, const char* weapon);  // ON STRIKE with the weapon word
  void (*strike_speech)(IO_RECORD* player, const char* name);
};
PLAYER_FIGHT_WORLD& KREPA_FightWorld();
void KREPA_ResetFightWorld();  // back to the combat code's own calls

// The arrows in the player's bags (stacks of the model "Arrows" with durability 1 or more):
// their durability summed and truncated; the stack with the least (the first on ties) or null.
s32 KREPA_CountArrows();
IO_RECORD* KREPA_FindArrowStack();
// The strike's power from the charge since the strike start and the player's aim time (an aim
// time of 0 or less gives full power), at least 0.1: true above 0.8. Ends the player's
// invisibility.
bool KREPA_ComputeStrikePower();
// The player's shot (five in the multi-arrow bonus mode) and one arrow from a point with
// angles (pitch, yaw, roll in degrees).
void KREPA_LaunchArrows(float aim, float poison);
void KREPA_LaunchArrow(float aim, float poison, const HOLVA_VEC3* position, const HOLVA_VEC3* angles);

// The frame step's entry points.
void KREPA_UpdatePlayerShield();
void KREPA_ManagePlayerFight();
void KREPA_ManageWeaponReady();
bool KREPA_StrikeWindowWasOpen();  // the strike window of the previous frame was open
void KREPA_MapActionButtons();
