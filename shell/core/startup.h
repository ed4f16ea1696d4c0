// The program's start and end: the entry routine of both configurations, the start-up
// failures with their boxes, the post-window initialisation, the exit handler (run once by
// the exit routine whichever way the program ends) and the out-of-memory handler.
// Main thread only.
#pragma once

#include <string>

#include "platform/base/types.h"


// The mode switches of start-up.
struct KREPA_SWITCHES {
  s32 game_mode = 1, editor_mode = 0, no_command_line = 1, sound_enabled = 1;
  s32 read_caches = 0, archives_in_use = 0;
  s32 sound_start = 1, vsync = 1, display_depth = 32, level_folder = 10;
  float torch[3] = {1.0f, 0.8f, 0.66666f};
  bool apply_video_mode = false;
};
extern KREPA_SWITCHES krepa_switches;

// The editing configuration's command line.
struct KREPA_COMMAND_LINE {
  bool editor = false, batch = false;
  std::string data_dir;  // option d
  s32 level = -1;        // option u
  bool convert_objects = false, read_caches = false, all_levels = false, extended_light = false;
};
// Split at blanks into at most 10 tokens: none or "editor" is editor mode; "-" tokens hold
// option letters (d takes the next token as data folder, u a level number, o f l t);
// "grindell" after the options (or first, with o and l implied) selects batch conversion.
KREPA_COMMAND_LINE KREPA_ParseCommandLine(const char* line);

// The current directory with a trailing backslash; false when it is empty.
bool KREPA_GetWorkingDirectory(std::string* out);
// Mounts "<root>data.pak" (no prefix), "<root>loc.pak" else "<root>loc_default.pak" and
// "<root>data2.pak" (prefix: the root) in that order. False when one is missing (then
// nothing has been mounted: every file is looked for before the first mount) or fails the
// reader's check (the archives before it stay mounted).
bool KREPA_MountArchives();
// Before the menu's quit ends the program: minimises the main window, frees the level-map
// textures, unlocks a locked z-buffer, clears the level (mode 2), deletes every texture and
// the cinematic player.
void KREPA_MinimiseAndClear();
// Whether the root directory is a game directory: it holds the data archive "data.pak", the
// shipped settings "cfg_default.ini" or the data folder "graph" (the editing configuration's
// loose files).
bool KREPA_IsGameDirectory();
// Deletes the working save folders "<root>Save<suffix>\Cur0000\" to "Cur0019\".
void KREPA_DeleteWorkingSaveFolders();
// The settings file read: "<root>\cfg.ini", or "<root>\cfg_default.ini" when cfg.ini is
// missing or cannot serve (empty, unreadable, not text, a folder): such a file is read as a
// missing one, so the shipped defaults hold instead of the built-in full-screen mode.
std::string KREPA_ConfigFileName();
// Tells the settings what the display is at start-up (windowed or not, the mode's size and
// the depth it shows), which a settings file without those entries keeps.
void KREPA_NoteDisplayMode();
// Where the settings are written: always "<root>\cfg.ini" (the shipped defaults file is only
// read, so it is never lost).
std::string KREPA_ConfigStoreName();
// Input start: at most 10 tries, 30 ms apart, the window re-activated between tries.
// start answers 1 on success. True when a try succeeded.
bool KREPA_StartInput(int (*start)(void* instance, HWND window), HWND window);

// A start-up that cannot go on (a data file, the start-up level): its box, then the program
// ends with code 1.
[[noreturn]] void KREPA_StartupFailure(const char* text, const char* caption);
constexpr const char* KREPA_ERROR_CAPTION = "Orv Doltrin - Error";

void KREPA_InitAfterWindow();
void KREPA_AtExit();  // registered with the exit routine; runs once
[[noreturn]] void KREPA_OutOfMemoryHandler();

// The entry routine: returns the quit code of the message loop (1 when the run failed), or 1
// when the window could not be made. Start-up failures end the process with their box and
// code 1.
int KREPA_WinMain(const char* command_line);
