// The in-game interface's and the level maps' stand-ins (interface_services.cpp): the values
// the frame step and the interface share, the loading bar, and what start-up, shutdown and
// the frame step ask of the drawing. The drawing and the level maps are stand-ins: nothing is
// drawn (waits for subsystem 7). Main thread.
#pragma once

#include "platform/base/types.h"

struct IO_RECORD;

extern bool cinemascope;
extern float cinemascope_opening;  // the borders' opening, 0..100 (100 fully open)
extern s32 cinemascope_direction;  // 1 sliding in, -1 sliding out, 0 still
// The game time (ms) at which the borders were last switched on; long past when never
// (CINEMASCOPE_NEVER, game/objects/object_hooks.h).
extern float cinemascope_since;
extern bool mouse_look;
extern s32 interface_state;            // INTERFACE_OWNS_CURSOR while the interface keeps the cursor to itself
constexpr s32 INTERFACE_OWNS_CURSOR = 11;
extern IO_RECORD* object_under_cursor;  // looked up by the frame step, read by the interface
// The dragged object is the object table's (dragged_object, game/objects/table/objects.h).
extern bool inventory_drag_starting;
// The bags asked to close (with their slide): the heads-up display's drawing serves it.
extern bool bags_close_request;

// The loading bar: program-wide values the callers set (total 108 at a fresh start).
struct LOADING_BAR {
  float position = 0;
  float second = 0;
  float total = 108;
  s32 level = -1;   // the level whose screen is shown
  s32 shown = 0;    // screens drawn (diagnostics)
};
extern LOADING_BAR loading_bar;
constexpr float LOADING_BAR_TOTAL = 108.0f;
// The bar's filled part, 0..1 (0 for a total of 0 or less).
float ORV_INTERFACE_LoadingFraction();
// Draws the loading screen for the level with its bar: -1 keeps the current level and only
// advances the bar, -2 and below reset it.
void ORV_INTERFACE_LoadingScreen(s32 level, float position);

// The pick mode of the book's inventory: 0 the plain pick, which alone lets the scene's pick
// take a worn piece. Only the book's inventory sets it (waits for subsystem 7).
extern s32 interface_pick_mode;

void ORV_INTERFACE_LoadBitmaps();
void ORV_INTERFACE_FreeHaloQueue();
void ORV_INTERFACE_DrawHud();
void ORV_INTERFACE_DrawHaloQueue();
void ORV_INTERFACE_DrawCursor(int mode);
void ORV_INTERFACE_DrawActiveSpellIcons();
void ORV_MINIMAP_Init();
// The level maps' textures go (their revealed cells stay); FreeAll empties the map table too.
void ORV_MINIMAP_FreeTextures();
void ORV_MINIMAP_FreeAll();
void ORV_MINIMAP_CheckPlayerMoved();
