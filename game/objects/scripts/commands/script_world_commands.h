// The level change the world commands ask for, as the frame step counts it down. Main thread
// only.
#pragma once

#include "platform/base/types.h"

// How long the fade before a level change lasts (ms).
constexpr float LEVEL_CHANGE_FADE_MS = 1000.0f;
// The trigger after a frame of elapsed_ms: from 1 up it counts 199 steps over the fade and
// stops at 200 (the frame step then changes the level); -1, 0 and 200 stay.
s32 ORV_SCRIPT_AdvanceLevelChangeTrigger(s32 trigger, float elapsed_ms);
