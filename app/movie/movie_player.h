// Movie playback in the game window: the start-up movies. A movie is decoded by the
// platform's player and drawn into the application's back buffer, scaled to the window's
// client area with the whole picture kept, and presented frame by frame at the movie's
// pace. The call blocks: no window message is dispatched and no game frame runs until the
// movie ends or a key skips it (ORV_VIDEO_SkipKeyDown). Main thread only.
#pragma once

#include "app/base/config_values.h"
#include "platform/base/types.h"

// What the player asks of the start-up sequence above it. Filled by KREPA_FillHookTables
// (shell/core/hook_tables.cpp).
struct VIDEO_HOOKS {
  // Whether any key may skip a movie (the first run is done, or the editor's play mode),
  // rather than only Escape, Space and Enter; by default once the first run is done.
  bool (*keys_may_skip)() = [] { return g_first_run; };
};
VIDEO_HOOKS& ORV_VIDEO_Hooks();

// Draws a movie picture into the application's back buffer (the client area's size) and
// presents it: false when there is no back buffer (the movie then plays unseen, paced by the
// clock). draw gets 0x00RRGGBB pixels, pitch in pixels.
bool ORV_VIDEO_DrawToDisplay(HWND window, void (*draw)(u32* pixels, s32 width, s32 height, s32 pitch, void* context),
                             void* context);

// Set when a key skipped the movie; the start-up sequence clears it before each movie.
extern u8 ORV_VIDEO_Skipped;

// Whether a key that skips the start-up movies and logos is held after the input object's
// last poll: with any_key (the first run is done, or the editor's play mode) every key,
// otherwise only Escape, Space and Enter, so that a newcomer can skip the intro on the first
// start too. Mouse buttons and the wheel never count.
bool ORV_VIDEO_SkipKeyDown(bool any_key);

// Plays the movie file (a game path) in the window until it ends or is skipped: false when
// the file cannot be played (nothing is shown), true otherwise (also when skipped).
bool ORV_VIDEO_Play(HWND window, const char* path);
// The same, the player's per-thread set-up around it.
bool ORV_VIDEO_PlayFile(HWND window, const char* path);
// Frees the movie being played (nothing when none).
void ORV_VIDEO_Release();

// Movies played to their end or skip (diagnostics and tests).
extern s32 ORV_VIDEO_Played;
