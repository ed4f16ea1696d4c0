// What the base services ask of the application object (CD3DApplication, app/display) while
// one exists: the boxes pause it while they are open and open over its main window, and the
// quit calls hand their message to that window. Filled by KREPA_FillHookTables
// (shell/core/hook_tables.cpp); the defaults answer "no application object". Main thread only.
#pragma once

#include "app/base/hook_table.h"
#include "platform/base/types.h"

struct BASE_HOOKS {
  // An application object exists.
  bool (*application_exists)() = [] { return false; };
  // Pauses (true) or resumes (false) the application object (CD3DApplication::Pause).
  void (*pause_application)(bool pause) = [](bool) {};
  // Its main window, null while it has none.
  HWND (*main_window)() = []() -> HWND { return nullptr; };
  // Hands message (WM_CLOSE 0x0010 or WM_QUIT 0x0012, no parameters) to the window's handler
  // and returns when it has been handled. By default the message is skipped.
  void (*send_window_message)(HWND window, UINT message) = [](HWND, UINT) {};
};
BASE_HOOKS& KREPA_BaseHooks();
