// What start-up, shutdown and the frame step ask of the in-game interface and the level
// maps. Until that code lands nothing is drawn and the mouse is over nothing. Main thread.
#pragma once

#include "platform/base/types.h"

struct IO_RECORD;

extern bool cinemascope;
extern float cinemascope_opening;  // the borders' opening, 0..100 (100 fully open)
// The game time (ms) at which the borders were last switched on; long past when never
// (CINEMASCOPE_NEVER, game/objects/object_hooks.h).
extern float cinemascope_since;
extern bool mouse_look;
extern s32 interface_state;            // 11 while the interface keeps the cursor to itself
extern IO_RECORD* object_under_cursor;  // looked up by the frame step, read by the interface
// The dragged object is the object table's (dragged_object, game/objects/objects.h).
extern bool inventory_drag_starting;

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
void ORV_INTERFACE_SetVisible(int show, int at_once);

void ORV_INTERFACE_ResetNote();
void ORV_INTERFACE_LoadBitmaps();
void ORV_INTERFACE_FreeHaloQueue();
void ORV_INTERFACE_DrawHud();
void ORV_INTERFACE_DrawNote();
void ORV_INTERFACE_DrawHaloQueue();
void ORV_INTERFACE_DrawCursor(int mode);
bool ORV_INTERFACE_MouseOverBook();
void ORV_INTERFACE_HandleWorldMouse();     // the application's world-mouse handling
int ORV_INTERFACE_ProcessFrameInput();     // 1 only after an editor level load
void ORV_INTERFACE_ProcessGameKeys();
// The keys that use things (game/interface/item_keys.cpp): a double click on the object
// under the cursor, the potion, torch and put-weapon-away keys, and Return for the open
// container's take-all button. Run by ORV_INTERFACE_ProcessGameKeys.
void ORV_INTERFACE_ProcessItemKeys();
void ORV_INTERFACE_DrawActiveSpellIcons();
void ORV_MINIMAP_Init();
void ORV_MINIMAP_FreeAll();
void ORV_MINIMAP_ClearMarkers();
void ORV_MINIMAP_CheckPlayerMoved();
