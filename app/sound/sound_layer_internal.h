// What the sound layer's files share: its state and channel helpers. Main thread only.
#pragma once

#include <string>

#include "platform/seltik/seltik.h"

namespace sound_detail {

// Channel flags as the play operations fill them.
constexpr u32 kFlat = SELTIK::SKL_CHANNEL_VOLUME;                                   // 0x4
constexpr u32 kGameAmbiance = SELTIK::SKL_CHANNEL_PRIORITY | SELTIK::SKL_CHANNEL_VOLUME;  // 0x8004

extern bool g_initialised;
extern s32 g_switch_ambiance;  // -1 when none
extern s32 g_menu_ambiance;

SELTIK::sklChannel Channel(u32 flags, s32 mixer, float volume = 1.0f);
std::string SampleName(s32 sample);  // the library's name of a sample, "" when none

}  // namespace sound_detail
