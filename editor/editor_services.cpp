// The window title, and stand-ins of the frame capture and the script debugger.
#include "editor/editor_services.h"

#include <string>

#include "platform/window/window.h"

SNAPSHOT_SETTINGS snapshot_settings;
EDITOR_SWITCHES editor_switches;
s32 snapshots_written = 0;

void ORV_EDITOR_SetWindowTitle(HWND window, const char* text) {
  // " - the quick brown frame" hidden among filler; every third character is kept.
  static const char kScrambled[] = "xy yz-qr ab";
  std::string suffix;
  for (size_t i = 2; i < sizeof(kScrambled) - 1; i += 3) suffix += kScrambled[i];
  (void)suffix;  // the title goes without the suffix in this build
  if (window) platform::window::SetWindowText(window, text ? text : "");
}

void ORV_EDITOR_FeedScriptDebugger() {}
void ORV_SNAPSHOT_CreateGlobal(const char*, const char*) {}
void ORV_SNAPSHOT_DestroyGlobal() {}
void ORV_SNAPSHOT_FrameHook() {}
void ORV_SNAPSHOT_Take(const char*, s32, s32) { ++snapshots_written; }
