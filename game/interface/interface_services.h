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
extern s32 interface_state;            // INTERFACE_OWNS_CURSOR while the interface keeps the cursor to itself
constexpr s32 INTERFACE_OWNS_CURSOR = 11;
extern IO_RECORD* object_under_cursor;  // looked up by the frame step, read by the interface
// The dragged object is the object table's (dragged_object, game/objects/table/objects.h).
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

// What the scripts stage on the interface, kept until its drawing lands: the heads-up
// display's visibility, the cinemascope borders, the note, the book and the level maps'
// markers (interface_staging.cpp).
extern bool interface_visible;
void ORV_INTERFACE_SetVisible(int show, int at_once);
// On: the borders stand (opening 100) and cinemascope_since is now; off: they go.
void ORV_INTERFACE_SetCinemascope(int on, int slide);
struct INTERFACE_NOTE {
  bool open = false;
  s32 kind = 0;     // 1 note, 3 notice, 4 book, 0 other
  char key[256] = {};  // the localisation key of its text
};
extern INTERFACE_NOTE interface_note;
void ORV_INTERFACE_OpenNote(s32 kind, const char* key);
void ORV_INTERFACE_CloseNote();
struct INTERFACE_BOOK {
  bool open = false;
  s32 page = 1;  // 1 spells, 2 map, 3 quests
};
extern INTERFACE_BOOK interface_book;
// open 1 opens, 2 closes; a page above 0 is chosen first.
void ORV_INTERFACE_BookOpenClose(s32 open, s32 page);
void ORV_INTERFACE_ReturnToMainMenu();
// A level map's marker, named; one per name (a second set moves it).
struct MAP_MARKER {
  float x = 0, y = 0;
  s32 level = 0;
  char name[64] = {};
};
constexpr s32 MAP_MARKER_MAX = 256;
extern MAP_MARKER map_markers[MAP_MARKER_MAX];
extern s32 map_marker_count;
void ORV_MINIMAP_SetMarker(float x, float y, s32 level, const char* name);
void ORV_MINIMAP_RemoveMarker(const char* name);

// The heads-up display's slide (hud_slide.cpp): offset 0 shown to 100 hidden, its second
// value and direction, the hidden switch and the game time of the player's last activity
// (the idle timer the slide-out waits on). The slide itself comes with the interface's frame.
struct HUD_SLIDE {
  float offset = 0;
  float second = 0;
  s32 direction = 0;
  bool hidden = false;
  float last_activity = 0;
};
extern HUD_SLIDE hud_slide;
// The hurt player: the gauges' flag set, the display shown at once and the idle timer
// restarted at the game time.
void ORV_INTERFACE_ResetSlideTimer();
// The slide at rest and shown, the cinemascope borders off and the controls-off switch
// cleared (a level load and the full reset).
void ORV_INTERFACE_ResetFades();
// The pick mode of the book's inventory: 0 the plain pick, which alone lets the scene's pick
// take a worn piece (set by the book's inventory when it lands).
extern s32 interface_pick_mode;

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
// The keys that use things (game/interface/item_keys.cpp): the potion, torch and
// put-weapon-away keys, and Return for the open container's take-all button. Run by
// ORV_INTERFACE_ProcessGameKeys.
void ORV_INTERFACE_ProcessItemKeys();
void ORV_INTERFACE_DrawActiveSpellIcons();
void ORV_MINIMAP_Init();
void ORV_MINIMAP_FreeAll();
void ORV_MINIMAP_ClearMarkers();
void ORV_MINIMAP_CheckPlayerMoved();
