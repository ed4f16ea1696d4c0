// What the frame step and start-up ask of the display framework, the drawing and text
// layers and the application's own level-entry, combat and start-up-sequence handling.
//
// The display operations are those of app/draw/frame_display.h. The other operations are the
// least their owners promise: no movie, no level, no fonts. Main thread only.
#pragma once

#include "app/draw/frame_display.h"
#include "platform/base/types.h"

// Start-up sequence: non-zero while movies play (the frame skips to its end).
extern s32 startup_movie_state;
int KREPA_PlayStartupVideos();
// Level entry and cinematic frames.
extern bool first_frame_pending;
// The new game: loads Level1 and answers the load's result. When its files are missing or
// damaged, a box names the file and the main menu comes back over the level shown before.
int KREPA_LoadFirstLevel();
// The new quest the menu asks for: the new game's own reset (the player's attributes, every
// object but the player, the working save folder emptied), then KREPA_LoadFirstLevel.
int KREPA_StartNewGame();
int KREPA_FirstFrame();  // clears the first-frame switch; always 2
void KREPA_PlayCinematicFrame();
void KREPA_ApplyScreenShake();
// The flares of the static lights with the flare flag (LIGHT_FLARE) that lie in the tiles the
// renderer treats this frame: their intensity steps by what the frame saw, then each with a
// positive intensity is drawn additively at its light, over everything, fading with a fade.
void KREPA_DrawLightFlares();
// Player combat (player_fight.cpp, player_weapon_ready.cpp; player_fight.h).
void KREPA_UpdatePlayerShield();
void KREPA_ManagePlayerFight();
void KREPA_ManageWeaponReady();
bool KREPA_StrikeWindowWasOpen();  // the strike window of the previous frame was open
void KREPA_MapActionButtons();
// Application operations.
struct IO_RECORD;
// An object shown in an inventory at the position, else null over an inventory, else the
// object under the cursor in the world. Flag bit 0 asks for the depth-tested search.
IO_RECORD* KREPA_GetObjectUnderCursor(const POINT& position, int flags);
// Between editing and playing: the world reset (its sounds kept), the editor's play-mode
// switch, the editing mode only in the editing configuration's window, the static lights lit
// as play starts, the game's sounds stopped when asked; entering the editor holds the clock,
// leaving it frees the animations no object uses. Outside a level load the player's life is
// set low and its attributes reset.
void KREPA_SwitchPlayMode(int edit, int stop_game_sound);
