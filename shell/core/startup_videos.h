// The start-up sequence: the movies of "misc\startupvids.txt" (or the logo when there is no
// list), the maker's logo with the heartbeat, then the start-up level. A key skips it (any key
// once the first run is done, Escape, Space or Enter on the first start too): the start-up
// level is loaded at once and the main menu opens over it. One step per frame
// (KREPA_PlayStartupVideos). Main thread only.
#pragma once

#include "platform/base/types.h"

// Start-up movie states (startup_movie_state): below 11 the sequence is over.
constexpr s32 STARTUP_MOVIES = 11, STARTUP_MAKER_LOGO = 12, STARTUP_LEVEL_LOAD = 13, STARTUP_END = 14;
constexpr u32 STARTUP_STAGE_MS = 3600;  // each logo stays just over this long
constexpr int STARTUP_LIST_LINE = 64;   // the list is read with a buffer of this size

extern u32 startup_stage_timer;  // game ms when the timed stage began; 0 not started
// The editor's play mode: keys may skip movies and the sequence even on a first run.
extern bool KREPA_EditorPlayMode;
// Any key may skip the start-up movies and logos, not only Escape, Space and Enter: the first
// run is done, or the editor's play mode is on (the movie player's keys_may_skip hook).
bool KREPA_StartupKeysMaySkip();
// The filter stage 0 is set to while the sequence draws (KREPA_SetTextureFilter).
extern s32 KREPA_ConfiguredTextureFilter;

// How a listed movie is played (the real player unless a test replaces it).
extern bool (*KREPA_PlayMovieHook)(HWND window, const char* path);

// The lines of a list file's text as the sequence reads them: each line cut to 63
// characters (a longer line ends the list), the empty line after a final line break kept.
void KREPA_SplitStartupList(const char* text, size_t size, void (*line)(const char* name, void* context),
                            void* context);
// The movie path of a list line, "<root>misc\<line>": false (nothing to play) for an empty
// line, or one that would leave the "misc" folder (an absolute path, a drive, "..").
bool KREPA_StartupMoviePath(const char* line, char* out, size_t size);
extern s32 startup_menu_starts;  // times the sequence left for the main menu (diagnostics)
// Leaves the sequence for the main menu (the steps run once, whatever the number of keys).
void KREPA_LeaveStartupForMenu();

// Non-zero while movies play (the frame skips to its end).
extern s32 startup_movie_state;
int KREPA_PlayStartupVideos();
