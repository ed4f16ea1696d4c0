// The program's one way out. Subsystems that must be stopped before the process ends (the
// pathfinder and audio threads, input, the settings file) register a shutdown routine;
// every way the program ends runs them: returning from main, KREPA_Quit (Cancel or Abort
// in an error box), QuitProgram (Abort in a file loader), KREPA_Exit (the fatal
// allocation box, the out-of-memory handler). Each routine runs at most once, the latest
// registered first (stop in the reverse order of start-up), also when a routine itself
// ends the program.
//
// Registration and the quit calls are thread-safe; the routines run on the thread that
// ends the program and must not wait for ever on another thread.
#pragma once

#include "platform/base/types.h"

using KREPA_ShutdownRoutine = void (*)();

// False for a null routine or one already registered. name is for the diagnostic log.
bool KREPA_RegisterShutdown(const char* name, KREPA_ShutdownRoutine routine);
// Runs every registered routine that has not run yet. Safe to call again, and from inside
// a routine (it then continues with the routines after it).
void KREPA_RunShutdown();

// Runs the shutdown routines, then ends the process with code.
[[noreturn]] void KREPA_Exit(int code);
// The main window is reached through the base hooks (app/base/base_hooks.h).
// Tells the main window to quit (WM_QUIT) when there is one, then KREPA_Exit(1): the program
// ends on an error the player was shown.
[[noreturn]] void KREPA_Quit();
// Closes the main window (WM_CLOSE, which destroys it and cleans the application up) when
// there is one, then KREPA_Exit(exit_code).
[[noreturn]] void QuitProgram(int exit_code);
