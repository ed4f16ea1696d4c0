// What the frame step and start-up ask of the display framework, the drawing and text
// layers and the application's own level-entry, combat and start-up-sequence handling.
//
// The display operations are hooks that the display framework installs when it creates the
// device (KREPA_FrameDisplay); until then a scene always begins, nothing is drawn and the
// display is 640 x 480. The other operations are the least their owners promise: no movie,
// no level, no fonts. Main thread only.
#pragma once

#include "platform/base/types.h"

struct FRAME_DISPLAY {
  bool (*begin_scene)();  // false when the display refuses
  void (*end_scene)();
  // Clears target (flag 1) and/or z-buffer (flag 2) to colour and z.
  void (*clear)(u32 flags, u32 colour, float z, const RECT* rect);
  void (*set_render_state)(u32 state, u32 value);
  void (*display_size)(s32* width, s32* height);
  bool (*display_changed)();  // the framework's display-changed flag; reading clears it
  void (*draw_debug_text)(s32 x, s32 y, const char* text);
  // An untextured rectangle at depth z.
  void (*draw_rect)(float x, float y, float w, float h, float z, u32 colour);
  void (*update_frame_rate)(bool count);
  float (*frames_per_second)();
};
FRAME_DISPLAY& KREPA_FrameDisplay();
void KREPA_ResetFrameDisplay();

// Render states the frame step sets.
constexpr u32 RS_FOGENABLE = 28;
constexpr u32 RS_SRCBLEND = 19, RS_DESTBLEND = 20;

// Start-up sequence: non-zero while movies play (the frame skips to its end).
extern s32 startup_movie_state;
int KREPA_PlayStartupVideos();
// Level entry and cinematic frames.
extern bool first_frame_pending;
int KREPA_LoadFirstLevel();  // the level load's result
int KREPA_FirstFrame();  // clears the first-frame switch; always 2
void KREPA_PlayCinematicFrame();
void KREPA_ApplyScreenShake();
void KREPA_DrawLightFlares();
// Player combat.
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
void KREPA_SwitchPlayMode(int play, int reset);
void KREPA_LoadSpellTable();
void KREPA_FreeSpellTable();
