// The library's headless output: OpenAL Soft's loopback device, rendering into memory.
//
// It is chosen when ORV_HEADLESS=1 or SDL_AUDIODRIVER=dummy is set, or when the default
// device cannot be opened. Until sklLoopbackRender is first called after sklInit, the
// library advances the loopback itself from sklUpdate by the wall-clock time elapsed (as a
// sound card would consume it) and discards what it renders. The first sklLoopbackRender
// hands the clock to its caller: from then on sound time advances only through it, so
// fades and play counts follow the frames rendered. Any thread may call these.
#pragma once

#include "platform/base/types.h"
#include "platform/seltik/seltik.h"

namespace platform::seltik {

// True while the library is initialised on the loopback device.
bool sklIsLoopback();

// The output format in force (also for a real device).
sklFormat sklGetOutputFormat();

// Renders `frames` frames in the output format (interleaved; 16-bit signed or 8-bit
// unsigned) into `out`, which must hold frames x channels x bits/8 bytes. Fails when not
// initialised on the loopback.
sklError sklLoopbackRender(void* out, u32 frames);

// Hands the loopback's clock to the caller for the rest of the process, from before the
// next sklInit on: sklUpdate then never renders by itself (a test that starts a layer with
// its own update thread renders every frame it hears).
void sklLoopbackTakeClock();

}  // namespace platform::seltik
