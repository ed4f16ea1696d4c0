// The 40 key actions of the game, tested over the configuration's bindings in use
// (g_config->keys, app/base/config_values.h), with the input layer's start-up and shutdown.
// Main thread only.
#pragma once

#include "app/base/config_values.h"
#include "platform/base/types.h"

// The actions by number, in the table order of the bindings (also the KEY section's names:
// "jump", "magic_mode", ...).
enum INPUT_ACTION : int {
  ACTION_JUMP = 0,
  ACTION_MAGIC_MODE = 1,
  ACTION_STEALTH_MODE = 2,
  ACTION_WALK_FORWARD = 3,
  ACTION_WALK_BACKWARD = 4,
  ACTION_STRAFE_LEFT = 5,
  ACTION_STRAFE_RIGHT = 6,
  ACTION_LEAN_LEFT = 7,
  ACTION_LEAN_RIGHT = 8,
  ACTION_CROUCH = 9,
  ACTION_MOUSELOOK = 10,
  ACTION_ACTION_COMBINE = 11,
  ACTION_INVENTORY = 12,
  ACTION_BOOK = 13,
  ACTION_CHAR_SHEET = 14,
  ACTION_MAGIC_BOOK = 15,
  ACTION_MAP = 16,
  ACTION_QUEST_BOOK = 17,
  ACTION_DRINK_POTION_LIFE = 18,
  ACTION_DRINK_POTION_MANA = 19,
  ACTION_TORCH = 20,
  ACTION_PRECAST_1 = 21,
  ACTION_PRECAST_2 = 22,
  ACTION_PRECAST_3 = 23,
  ACTION_DRAW_WEAPON = 24,
  ACTION_QUICKLOAD = 25,
  ACTION_QUICKSAVE = 26,
  ACTION_TURN_LEFT = 27,
  ACTION_TURN_RIGHT = 28,
  ACTION_LOOK_UP = 29,
  ACTION_LOOK_DOWN = 30,
  ACTION_STRAFE = 31,
  ACTION_CENTER_VIEW = 32,
  ACTION_FREELOOK = 33,
  ACTION_PREVIOUS = 34,
  ACTION_NEXT = 35,
  ACTION_CROUCH_TOGGLE = 36,
  ACTION_UNEQUIP_WEAPON = 37,
  ACTION_CANCEL_CURRENT_SPELL = 38,
  ACTION_MINIMAP = 39,
};
static_assert(ACTION_MINIMAP + 1 == MENU_KEY_ACTIONS, "one binding per action");

// Opens keyboard and mouse (1 when both are ready), the named controller and a joystick.
int ORV_INPUT_Startup(void* instance, HWND window);
void ORV_INPUT_Shutdown();
bool ORV_INPUT_NamedControllerPresent();
bool ORV_INPUT_JoystickPresent();

// The key actions over the configuration's bindings in use (action 0..39); mouselook and
// action_combine never test as pressed here.
bool ORV_INPUT_ActionNowPressed(int action);
bool ORV_INPUT_ActionPressed(int action);
bool ORV_INPUT_ActionNowReleased(int action);
// Clears the toggle states of magic_mode and stealth_mode.
void ORV_INPUT_ResetToggles();

void ORV_INPUT_SetDefaultKeys();
void ORV_INPUT_ClearLevelHook();
void ORV_INPUT_RenderHook();
