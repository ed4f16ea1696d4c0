// The three changes that rebuild part of the running system: the gamma ramp (menu_gamma.cpp),
// a display-mode change and the full-screen switch (menu_display.cpp), and environmental
// reverb, which restarts the sound (menu_eax.cpp). They work on the one settings object
// (g_menu_config) and do nothing without it or without a display. Main thread only.
#pragma once

#include "platform/base/types.h"
#include "platform/ddraw/display.h"

// The ramp for gamma, luminosity and contrast, each held to 0..10 (the gamma setting is kept
// as read, and above 10 it would raise 0 to a negative power). Every intermediate is a 32-bit
// float; the three channels are the same.
void ORV_MENU_BuildGammaRamp(s32 gamma, s32 luminosity, s32 contrast, platform::ddraw::DDGAMMARAMP* ramp);
// The settings' ramp into the application's ramp, set on its gamma control when it has one.
void ORV_MENU_ApplyGammaRamp();
// Gamma is stored as given (the slider keeps it to 0..10), then the ramp is rebuilt.
void ORV_MENU_SetGamma(s32 value);
s32 ORV_MENU_GetGamma();

// Switches environmental reverb on or off by restarting the sound layer with it: the
// ambiances that play and the samples in use come back, the menu's ambiance and mixers are
// set again, and the screen dims one gamma step meanwhile. Answers the new setting.
bool ORV_MENU_SetEAX(int on);

// The display takes the mode (in a window, the client area takes the size; in full screen
// the last listed mode of that size and depth). A display that refuses it says "Error
// Changing Environment" through the information popup and keeps the old scales; the fonts
// are made again either way.
void ORV_MENU_ChangeDisplayMode(s32 width, s32 height, s32 depth);
// The application switches the display to full screen or a window; the setting follows.
void ORV_MENU_SetFullScreen(bool on);
