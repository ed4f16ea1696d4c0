// The level's atmosphere: the fog colour and the clip depth of the running game. Scripts and
// zones ask for a desired atmosphere; every frame the current one moves a bounded step towards
// it (or back to the defaults), the clip depth is limited by the "fog" setting and applied to
// the active camera, and the device's fog is programmed. Main thread only.
#pragma once

#include "app/draw/fog_vertex.h"  // the fog colour, atmosphere_fog_word
#include "platform/d3d/d3d.h"

constexpr float ATMOSPHERE_FOG_START = 0.3f;   // of the clip depth
constexpr float ATMOSPHERE_FOG_END = 0.5f;     // of the clip depth
constexpr float ATMOSPHERE_DEFAULT_DEPTH = 6400.0f;
constexpr unsigned ATMOSPHERE_WANT_COLOUR = 0x1;
constexpr unsigned ATMOSPHERE_WANT_DEPTH = 0x2;

struct ATMOSPHERE_STATE {
  unsigned flags = 0;                        // desired record: ATMOSPHERE_WANT_*
  float fog_colour[3] = {0.0f, 0.0f, 0.0f};  // red, green, blue, 0..1
  float clip_depth = ATMOSPHERE_DEFAULT_DEPTH;
  unsigned char further[136] = {};           // carried with the record (saves), not read here
};
extern ATMOSPHERE_STATE CurrentAtmosphere, DesiredAtmosphere, StackedAtmosphere;

extern bool holva_hardware_fog;                      // the device fogs (1 in the game)
extern bool atmosphere_edit_mode;                    // while set, nothing moves or is applied
extern unsigned holva_render_flags;                  // bit 0x2: the depth display (cleared here)

void ORV_ATMOSPHERE_Init();
void ORV_ATMOSPHERE_Reset();
void ORV_ATMOSPHERE_Stack();
void ORV_ATMOSPHERE_Unstack();
// The per-frame step (frame step) on the current device; d = the frame's milliseconds.
void ORV_ATMOSPHERE_Apply();
void ORV_ATMOSPHERE_ApplyOn(platform::d3d::IDirect3DDevice7* device, float frame_ms);
// value moved towards target by at most step, never past it.
float ORV_ATMOSPHERE_StepTowards(float value, float target, float step);
