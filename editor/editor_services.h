// What start-up and the frame step ask of the level editor: the window title, the switches
// its dialogs set and the script-debugger exchange (the snapshots are in snapshot.h). The game
// configuration never opens an editor dialog. Main thread only.
#pragma once

#include "app/base/engine_switches.h"
#include "platform/base/types.h"

// Sets the window title with a suffix the editor builds at run time from a scrambled text
// of its own (every third character).
void ORV_EDITOR_SetWindowTitle(HWND window, const char* text);
// Hands the script debugger its frame's exchange: a stand-in that does nothing
// (waits for subsystem 11).
void ORV_EDITOR_FeedScriptDebugger();

// Switches only the editor's dialogs and keys set (all off in the game configuration).
struct EDITOR_SWITCHES {
  bool hide_speech = false;    // speech subtitles are not drawn
  bool third_person = false;   // the camera follows behind the player
  s32 portal_view_mode = 0;    // 0 off, 1..4 the portal displays
  s32 selected_objects = 0;
  bool path_view = false;      // the paths are drawn with their markers
  u32 view_filters = 0;        // the show/hide options' bits (0x02 characters, 0x04 fixed
                               // objects, 0x08 items, 0x80 cameras, ...)
  bool show_all_markers = false;  // cameras and markers are treated and drawn
  bool far_view = false;       // animated objects far from the camera are left out
  bool show_bounds = false;    // each drawn object's screen rectangle is outlined
};
extern EDITOR_SWITCHES editor_switches;
