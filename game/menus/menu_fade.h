// The black fade over the menu and the actions the menu's entries start: back to the game,
// and the fades whose end leads to a new quest, the credits or the end of the program (the
// main menu runs the end action when a fade to black ends). Main thread only.
#pragma once

#include "platform/base/types.h"

enum : s32 { MENU_FADE_TO_CLEAR = 0, MENU_FADE_TO_BLACK = 1 };
// What waits for the end of a fade to black.
enum : s32 { MENU_FADE_END_NONE = -1, MENU_FADE_END_QUIT = 0, MENU_FADE_END_CREDITS = 2, MENU_FADE_END_NEW_QUEST = 3 };

struct MENU_FADE {
  float alpha = 0;  // 0 clear, 1 black
  s32 direction = MENU_FADE_TO_CLEAR;
  bool fading = false;
  s32 end_action = MENU_FADE_END_NONE;
};
extern MENU_FADE menu_fade;
// Set when a new quest starts, so that its character is drawn at once (the character screen).
extern bool menu_first_quick_generate;

// Draws the fade at its alpha, then moves it by speed x the menu's frame time x 0.01 towards
// black or clear; it stops at 1 or 0. Answers true when no fade runs, false while fading
// (the step that ends it too).
bool ORV_MENU_FadeStep(s32 direction, float speed);
// A quad over the whole screen that multiplies what lies beneath by 1 - alpha.
void ORV_MENU_DrawFade(float alpha);

// Leaves the menu into the running game: the clock runs again, the mouse buttons start afresh.
void ORV_MENU_LeaveToGame();
// Fades to black for a new quest: the player's gold and attributes start again.
void ORV_MENU_StartNewQuestFade();
void ORV_MENU_StartCreditsFade();
void ORV_MENU_StartQuitFade();
