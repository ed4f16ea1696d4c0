// The window and the message loop the game runs in until the display framework's
// CD3DApplication::Create and Run take over: a window over the window layer (memory-only
// when headless), and a loop that pumps its messages and runs the frame step once per
// frame until WM_QUIT. ORV_CLOSE_AFTER_FRAMES=N (the window layer's) closes it after N
// frames. Main thread only.
#pragma once

#include "platform/base/types.h"

// False when the window cannot be made.
bool KREPA_CreateMainWindow(const char* caption, s32 width, s32 height);
HWND KREPA_MainWindow();
// Runs until the window is destroyed; answers the quit code.
int KREPA_RunMainLoop();
