/*
 * Works on three records: the atmosphere shown, the one asked for and one saved copy. The
 * per-frame step first moves the shown record, then gives the camera its depth, and last programs
 * the fog from the camera's clip depth, so that order has to stay. Stacking and unstacking touch
 * only the asked-for record and the copy, which lets the shown one glide to the new values instead
 * of jumping.
 */
#include "engine/render/atmosphere.h"

#include <algorithm>
#include <cstring>

#include "app/base/config_values.h"
#include "app/base/frame_times.h"
#include "app/draw/draw.h"
#include "app/draw/fog_vertex.h"
#include "app/math/camera.h"

using namespace platform::d3d;

ATMOSPHERE_STATE CurrentAtmosphere, DesiredAtmosphere, StackedAtmosphere;
bool holva_hardware_fog = true;
bool atmosphere_edit_mode = false;
unsigned holva_render_flags = 0;

namespace {
// A change from 6400 to 1600 takes 2400 ms at this rate; a colour channel needs 1000 ms from 0 to
// 1.
constexpr float kDepthRate = 2.0f;     // units per ms
constexpr float kColourRate = 0.001f;  // per ms

// Channels are truncated, so 0.5 gives 127, and masked instead of clamped, so they have to stay
// within 0..1.
D3DCOLOR FogWord(const float c[3]) {
  auto b = [](float v) { return static_cast<u32>(static_cast<s32>(v * 255.0f)) & 0xFF; };
  return 0xFF000000u | b(c[0]) << 16 | b(c[1]) << 8 | b(c[2]);
}
}  // namespace

void ORV_ATMOSPHERE_Init() {}

void ORV_ATMOSPHERE_Reset() {
  for (ATMOSPHERE_STATE* s : {&CurrentAtmosphere, &DesiredAtmosphere, &StackedAtmosphere}) {
    // Zeroing also clears the carried bytes, but it wipes the depth too, which is why the default
    // is written afterwards.
    std::memset(static_cast<void*>(s), 0, sizeof(*s));
    s->clip_depth = ATMOSPHERE_DEFAULT_DEPTH;
  }
}

// There is one saved copy: stacking twice overwrites the first. The flags of the desired record
// stay set while its values return to black and the default depth.
void ORV_ATMOSPHERE_Stack() {
  StackedAtmosphere = DesiredAtmosphere;
  for (float& c : DesiredAtmosphere.fog_colour) c = 0.0f;
  DesiredAtmosphere.clip_depth = ATMOSPHERE_DEFAULT_DEPTH;
}

void ORV_ATMOSPHERE_Unstack() { DesiredAtmosphere = StackedAtmosphere; }

float ORV_ATMOSPHERE_StepTowards(float value, float target, float step) {
  if (value < target) return std::min(value + step, target);
  if (value > target) return std::max(value - step, target);
  return value;
}

void ORV_ATMOSPHERE_Apply() { ORV_ATMOSPHERE_ApplyOn(HOLVA_CurrentDevice(), FrameDelta); }

void ORV_ATMOSPHERE_ApplyOn(IDirect3DDevice7* device, float d) {
  if (atmosphere_edit_mode) return;
  ATMOSPHERE_STATE& cur = CurrentAtmosphere;
  ATMOSPHERE_STATE& want = DesiredAtmosphere;
  if (want.flags & ATMOSPHERE_WANT_DEPTH) {
    cur.clip_depth = ORV_ATMOSPHERE_StepTowards(cur.clip_depth, want.clip_depth, kDepthRate * d);
  } else {
    cur.clip_depth = ORV_ATMOSPHERE_StepTowards(cur.clip_depth, ATMOSPHERE_DEFAULT_DEPTH, kDepthRate * d);
    // Without a request the desired depth follows the shown one, so setting the flag later without
    // a new depth holds the present value.
    want.clip_depth = cur.clip_depth;
  }
  for (int i = 0; i < 3; ++i) {
    const float target = (want.flags & ATMOSPHERE_WANT_COLOUR) ? want.fog_colour[i] : 0.0f;
    cur.fog_colour[i] = ORV_ATMOSPHERE_StepTowards(cur.fog_colour[i], target, kColourRate * d);
  }
  holva_render_flags &= ~0x2u;

  // The limit goes into a local, so the shown record keeps its own progress. With fog 5 and focal
  // 310 it is 3120 + 1200 = 4320; focal 350 raises it by 200.
  float depth = cur.clip_depth;
  if (g_config) {
    const float limit = g_config->fog * 624.0f + 1200.0f + (active_camera->transform.focal - 310.0f) * 5.0f;
    depth = std::min(depth, limit);
  }
  HOLVA_SetCameraDepth(depth);
  if (!device) return;

  const D3DCOLOR word = FogWord(cur.fog_colour);
  if (!holva_hardware_fog) {
    device->SetRenderState(D3DRENDERSTATE_FOGCOLOR, word);
    device->SetRenderState(D3DRENDERSTATE_FOGVERTEXMODE, D3DFOG_NONE);
    device->SetRenderState(D3DRENDERSTATE_FOGTABLEMODE, D3DFOG_NONE);
    return;
  }
  atmosphere_fog_word = word;
  device->SetRenderState(D3DRENDERSTATE_FOGCOLOR, word);
  D3DDEVICEDESC7 caps{};
  device->GetCaps(&caps);
  const DWORD raster = caps.dpcTriCaps.dwRasterCaps;
  const float clip = active_camera->clip_depth;
  float start, end;
  // Table fog is used when the device offers it and soft_fog is off; otherwise the fog is computed
  // per vertex.
  if (!(g_config && g_config->soft_fog) && (raster & D3DPRASTERCAPS_FOGTABLE)) {
    device->SetRenderState(D3DRENDERSTATE_FOGVERTEXMODE, D3DFOG_NONE);
    device->SetRenderState(D3DRENDERSTATE_FOGTABLEMODE, D3DFOG_LINEAR);
    holva_fog_off = true;
    end = ATMOSPHERE_FOG_END;
    start = ATMOSPHERE_FOG_START;
    // W-based fog measures in eye distance, so the fractions are scaled: a clip depth of 3200
    // gives 960 to 1600. Z-based table fog takes them as they are.
    if (raster & D3DPRASTERCAPS_WFOG) end *= clip, start *= clip;
  } else {
    holva_fog_start = start = ATMOSPHERE_FOG_START * clip;
    holva_fog_end = end = ATMOSPHERE_FOG_END * clip;
    device->SetRenderState(D3DRENDERSTATE_FOGVERTEXMODE, D3DFOG_LINEAR);
    device->SetRenderState(D3DRENDERSTATE_FOGTABLEMODE, D3DFOG_NONE);
    holva_fog_off = false;
  }
  device->SetRenderState(D3DRENDERSTATE_FOGEND, F2DW(end));
  device->SetRenderState(D3DRENDERSTATE_FOGSTART, F2DW(start));
}
