// Level entry: a new game on level 1, the one-time set-up of the first frame after any level
// load, and the reset of the game state a level entry needs. The calls into subsystems not
// built yet go to their stand-ins (the spells' clear, the runes' extents, the torch sample:
// each header says what it waits for). Main thread.
#pragma once

#include <string>

#include "platform/base/types.h"

// The state of the first frame: -1 in progress, 0 done.
extern s32 first_frame_state;
extern s32 first_frame_count;      // first frames run
extern s32 current_level_number;   // set by the first frame
extern bool new_game_marker;
extern bool keep_atmosphere;       // the next reset keeps the atmosphere
extern s32 level_counter;          // level entries (ResetLevelCounters)
extern bool frame_rate_reset_request;
extern float last_valid_position[3];

// The text of the box of a level that cannot be entered: why, naming the file.
std::string KREPA_LevelFailureText();

int KREPA_ResetForLevel(int ignored);
void KREPA_ResetLevelCounters(HWND window, int ignored);

// The first frame after a level load is still to come (cleared by KREPA_FirstFrame).
extern bool first_frame_pending;
// The new game: loads Level1 and answers the load's result. When its files are missing or
// damaged, a box names the file and the main menu comes back over the level shown before.
int KREPA_LoadFirstLevel();
// The new quest the menu asks for: the new game's own reset (the player's attributes, every
// object but the player, the working save folder emptied), then KREPA_LoadFirstLevel.
int KREPA_StartNewGame();
int KREPA_FirstFrame();  // clears the first-frame switch; always 2
