// The frame clock, the time waves and the quick-save countdown.
#include <cmath>

#include "shell/core/frame_step.h"
#include "app/base/game_clock.h"
#include "editor/snapshot.h"
#include "game/menus/menu_services.h"
#include "game/magic/spell_services.h"

// Turns clock readings into the frame's time and deltas, derives three sine waves from that time,
// and counts a quick save through two steps. KREPA_FrameClock has to run before the waves and
// before whatever uses FrameDelta; the frame step moves LastFrameTime up at its end.
float EditorTimeFactor = 1.0f;
float WaveA = 0, WaveB = 0, WaveC = 0;

void KREPA_ClampFrameDelta() {
  // With an average of 2, a delta of 50 is cut to 20; a delta of 18 stays and pulls the average up
  // by 0.16.
  if (FrameDelta > 10.0f * FrameDeltaAverage) {
    FrameDelta = 10.0f * FrameDeltaAverage;
  } else if (FrameDelta > 15.0f) {
    FrameDeltaAverage += (FrameDelta - FrameDeltaAverage) * 0.01f;
  }
}

void KREPA_FrameClock() {
  FrameTime = ORV_TIME_Get(true);
  const float raw = FrameTime - LastFrameTime;
  if (spell_slowdown == 1.0f) {
    const float delta = raw * EditorTimeFactor;
    GameClock.start += raw - delta;  // game time advances by the scaled delta only
    FrameTime = LastFrameTime + delta;
    GameClock.game_time = FrameTime;
    FrameDelta = RawFrameDelta = RealFrameDelta = delta;
  } else {
    RealFrameDelta = raw * EditorTimeFactor;
    GameClock.start += raw * (1.0f - spell_slowdown);
    FrameTime = ORV_TIME_Get(true);
    // The shifted start can put the reading behind the last frame; this keeps the delta from going
    // negative.
    if (LastFrameTime > FrameTime) LastFrameTime = FrameTime;
    FrameDelta = RawFrameDelta = FrameTime - LastFrameTime;
  }
  KREPA_ClampFrameDelta();
}

void KREPA_ComputeTimeWaves() {
  WaveA = std::sin(FrameTime * 0.00125f);
  WaveB = std::sin(FrameTime * 0.02f) * 0.005f;
  WaveC = std::sin(FrameTime * 0.005f) * 0.31830987f * 0.25f + 0.25f;
}

void KREPA_QuickSaveStep() {
  if (frame_step.quick_save_countdown == 0) return;
  ORV_SNAPSHOT_Take("sct", 160, 100);
  // Armed at 1, the first pass only takes the snapshot; the second takes it again and saves.
  if (frame_step.quick_save_countdown >= 2) {
    ORV_MENU_QuickSave();
    frame_step.quick_save_countdown = 0;
  } else {
    ++frame_step.quick_save_countdown;
  }
}

void KREPA_ArmQuickSave() {
  frame_step.quick_save_countdown = 1;
  ORV_MENU_ShowSaveIcon(2000.0f);
}
