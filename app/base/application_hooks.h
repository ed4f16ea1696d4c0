// What the base services ask of the application object (CD3DApplication, app/display) while
// one exists: the boxes pause it while they are open and open over its main window, and the
// quit calls send their message to that window. The application object fills the table when
// it is made; the defaults answer "no application object". Main thread only.
#pragma once

#include "platform/base/types.h"

struct APPLICATION_HOOKS {
  bool (*exists)();          // an application object exists
  void (*pause)(bool pause);  // CD3DApplication::Pause
  HWND (*main_window)();     // its main window, null while it has none
};

// The hooks in force; change fields in place.
APPLICATION_HOOKS& KREPA_ApplicationHooks();
