// Console notices of the editing configuration: short texts for the studio's external
// console, written as registry values under "Software\Brisom_Studios\Kalmire" ("ConsInfo",
// "ConsHwnd", "ConsLevel", "ConsFlag"). The console's broadcast window message has no peer
// here, so each notice sent is written to the diagnostic log instead.
//
// Nothing is sent until the message "OrliMessages" has an identifier, which only the
// editing configuration gives it (ConsoleRegisterMessage at start-up); in the game
// configuration no notice leaves the process.
//
// Main thread only.
#pragma once

#include <string_view>

#include "platform/base/types.h"

struct CONSOLE_NOTICE_SWITCHES {
  UINT message = 0;                 // identifier of "OrliMessages"; 0 while not registered
  bool muted = false;               // set at start-up; the editor's options change it
  bool level_enabled[5] = {};       // levels 1 to 5; all set at start-up
  bool loaders_verbose = true;      // read by the object and animation readers; cleared at start-up
  bool unfiltered_disabled = true;  // set, so ConsoleNotifyAlways sends nothing
  HWND window = nullptr;            // the main window, handed over at start-up
};
extern CONSOLE_NOTICE_SWITCHES ConsoleNotices;

// Gives "OrliMessages" its identifier in the editing configuration; does nothing in the
// game configuration. Returns the identifier (0 in the game configuration).
UINT ConsoleRegisterMessage();
// Start-up settings: muted, every level on, the loaders' verbose switch off.
void ConsoleResetSwitches();

// Sends when the message is registered, notices are not muted, level is 1 to 5 and that
// level is switched on.
void ConsoleNotify(std::string_view text, s32 level, s32 flag, HWND window);
// The same without the level filter, while unfiltered_disabled is clear.
void ConsoleNotifyAlways(std::string_view text, s32 level, s32 flag, HWND window);
// Writes the notice's registry values, then logs it in place of the broadcast. Registry
// failures are ignored.
void ConsoleWriteRegistry(std::string_view text, s32 level, HWND window, s32 flag);
