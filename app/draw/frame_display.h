// The display operations of the running frame: the frame step, start-up and the speech's
// subtitles draw through them on the application object whose frame runs (its display
// framework and device). The frame step names that application (KREPA_SetFrameApplication)
// at every frame; until then, and after it is named null, a scene always begins, nothing is
// drawn and the display is 640 x 480. Main thread only.
#pragma once

#include "platform/base/types.h"

class CD3DApplication;

// The application whose frame runs (null: none).
void KREPA_SetFrameApplication(CD3DApplication* app);

bool KREPA_FrameBeginScene();  // false when the display refuses
void KREPA_FrameEndScene();
// Clears target (flag 1) and/or z-buffer (flag 2, when the framework has one) to colour and z.
void KREPA_FrameClear(u32 flags, u32 colour, float z, const RECT* rect);
void KREPA_FrameSetRenderState(u32 state, u32 value);
void KREPA_FrameDisplaySize(s32* width, s32* height);
bool KREPA_FrameDisplayChanged();  // the framework's display-changed flag; reading clears it
void KREPA_FrameDebugText(s32 x, s32 y, const char* text);
// An untextured rectangle at depth z.
void KREPA_FrameDrawRect(float x, float y, float w, float h, float z, u32 colour);
void KREPA_FrameUpdateRate(bool count);
float KREPA_FramesPerSecond();

// Render states the frame step sets.
constexpr u32 RS_FOGENABLE = 28;
constexpr u32 RS_SRCBLEND = 19, RS_DESTBLEND = 20;
