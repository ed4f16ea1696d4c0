// What the scripts stage on the interface: the heads-up display's visibility, the cinemascope
// borders, the book and the level maps' markers, kept here for the interface's drawing, which
// does not draw them yet (waits for subsystem 7). Main thread only.
#pragma once

#include "platform/base/types.h"

extern bool interface_visible;
void ORV_INTERFACE_SetVisible(int show, int at_once);
// On: cinemascope_since is now and the borders stand (opening 100), or with `smooth` they
// slide in (the frame input moves them); off: they go at once, or slide out. Either way the
// bags close without their slide.
void ORV_INTERFACE_SetCinemascope(int on, int smooth);
struct INTERFACE_BOOK {
  bool open = false;
  s32 page = 1;  // 1 spells, 2 map, 3 quests
};
extern INTERFACE_BOOK interface_book;
// open 0 toggles, 1 opens, 2 closes, the player's book flag following; a page above 0 is
// chosen first.
void ORV_INTERFACE_BookOpenClose(s32 open, s32 page);
// The game's sounds stopped and the main menu started (the scripts' end of the game).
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
void ORV_MINIMAP_ClearMarkers();
