// The frame step: once per frame, on the main thread, between the pending-dialog hook and
// the present, it advances the clock, reads input, serves the pending requests, updates and
// renders the world, draws the interface and delivers the per-frame script events, in one
// fixed order. It also advances the frame times (app/base/frame_times.h) and owns the speed
// factors, the time waves and the profiler slots that the rest of the program reads. Covers
// frame_step.cpp and frame_clock.cpp.
#pragma once

#include "app/base/frame_times.h"
#include "app/display/window_input.h"
#include "platform/base/types.h"

// Speed factors: the editor's time factor (1.0; the spell slow-down lives with the spells).
extern float EditorTimeFactor;

// Time waves for animated effects, from FrameTime.
extern float WaveA, WaveB, WaveC;

// Requests and switches owned here.
struct FRAME_STEP_STATE {
  s32 quick_save_countdown = 0;  // 0 idle, 1 armed, 2 after one snapshot frame
  bool quick_load_request = false;
  bool edit_mode = true;          // the game's play mode clears it at start-up
  bool editor_play_mode = false;  // the editor's play mode (KREPA_SwitchPlayMode)
  bool profiler = false;          // nothing sets it unless ORV_PROFILER=1
  bool debug_overlay = false;
  bool post_load_smoke = false;
  bool portal_merge_vertex = false;
  float bow_charge = 0;
  float focal_target = 350;
  u8 mouse_buttons = 0, previous_mouse_buttons = 0;
  u32 frames = 0;                 // frame steps run (diagnostics)
};
extern FRAME_STEP_STATE frame_step;

// Profiler: six measured slots (Startup, Player, Render, Particles, Speech, Script), the
// eight displayed ones, and the two times the pathfinder and audio threads write without a
// lock and the frame step zeroes after drawing.
extern s32 ProfilerMeasured[6];
extern s32 ProfilerDisplayed[8];
extern volatile s32 PathfinderMeasuredTime;
extern volatile s32 AudioThreadMeasuredTime;

// One frame. 0, or E_FAIL when the display refuses to begin the frame's scene.
HRESULT KREPA_FrameStep();

// Parts of the frame, for the frame step and its tests.
// Step A: FrameTime from the game clock with the editor time factor and the spell slow-down
// (the clock's start moves so game time advances by the scaled delta), then the clamp.
void KREPA_FrameClock();
// The clamp: above 10 x the average the delta is cut (the average stays); above 15 ms the
// average moves 1% of the way to it; shorter deltas leave it.
void KREPA_ClampFrameDelta();
void KREPA_ComputeTimeWaves();
// Step F2 (snapshots while the countdown runs, the save when it reached 2) and the press of
// step J6 that arms it.
void KREPA_QuickSaveStep();
void KREPA_ArmQuickSave();

class CD3DApplication;

// The colour the frame is cleared to (0x00RRGGBB).
extern u32 FrameStepClearColour;

// One frame on the application object: the frame step with the frame's display operations
// (app/draw/frame_display.h) on the object's framework and device. 0, or the failure that
// ends the program.
HRESULT KREPA_RunFrameStep(CD3DApplication* app);
