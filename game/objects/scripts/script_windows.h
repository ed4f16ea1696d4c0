// The script tools of the editor and of the debugging commands: the search of every loaded
// script for a text, and the plain windows that show a text or the variables. The windows'
// title and body texts are two process-wide buffers (the variables window has a second
// body); until the editor has dialogs of its own a window is drawn as a log line. Main
// thread only.
#pragma once

#include <string>

#include "platform/base/types.h"

struct SCRIPT_RECORD;

constexpr s32 SCRIPT_WINDOW_TEXT_MAX = 65534;  // bytes of a window's body
constexpr s32 SCRIPT_SEARCH_LINE_MAX = 4096;   // characters of a line copied out

extern std::string script_window_title;
extern std::string script_window_text;   // the text window's body; the global variables
extern std::string script_window_text2;  // the local variables

// From position, the first line of the script (ending at a line feed) holding text (compared
// without case); the line is copied into line (SCRIPT_SEARCH_LINE_MAX + 1 bytes; a longer
// line is cut there) and its number into *line_number, and the position after it is
// answered. Line numbers count from the start of the text and go on between calls that
// continue from an answered position; a call from 0 counts anew. -1 at the end of the text.
s32 ORV_SCRIPT_FindLineWith(const SCRIPT_RECORD* script, const char* text, s32 position, char* line,
                            s32* line_number);
// Searches every object's class and instance script for the text and shows the result in
// the text window: one line per occurrence, "No Occurence Found..." when none.
void ORV_SCRIPT_SearchAllScripts(const char* text);

// The windows' messages and their buttons (the window procedures' part the game keeps).
constexpr u32 SCRIPT_WINDOW_OPEN = 1, SCRIPT_WINDOW_COMMAND = 2, SCRIPT_WINDOW_CLOSE = 3;
constexpr u32 SCRIPT_WINDOW_OK = 1;
// The text window ("ShowText"): opening draws the title and the body; OK or closing ends
// it (1), anything else does not (0).
s32 ORV_SCRIPT_ShowTextDlgProc(u32 message, u32 control);
// The variables window ("Variables"): the title, "Global Variables" with the body and
// "Local Variables" with the second body.
s32 ORV_SCRIPT_ShowVariablesDlgProc(u32 message, u32 control);

// The editor window the script windows open over, kept where the script debugger's bridge
// reads it (two places: the windows' owner and the debugger's target). The editor sets the
// switch when it wants them kept; StoreWindowHandle stores the window then and always
// answers 1.
extern bool script_windows_keep_editor_window;
extern HWND script_windows_owner;
extern HWND script_debugger_window;
s32 ORV_EDITOR_StoreWindowHandle(HWND window);
