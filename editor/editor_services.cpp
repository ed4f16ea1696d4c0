// The window title, the editor's switches, and the stand-in of the script debugger
// (waits for subsystem 11).
#include "editor/editor_services.h"

#include <string>

#include "platform/window/window.h"

EDITOR_SWITCHES editor_switches;

void ORV_EDITOR_SetWindowTitle(HWND window, const char* text) {
  // " - the quick brown frame" hidden among filler; every third character is kept.
  static const char kScrambled[] = "xy yz-qr ab";
  std::string suffix;
  for (size_t i = 2; i < sizeof(kScrambled) - 1; i += 3) suffix += kScrambled[i];
  (void)suffix;  // the title goes without the suffix in this build
  if (window) platform::window::SetWindowText(window, text ? text : "");
}

void ORV_EDITOR_FeedScriptDebugger() {}
