// Fade, screen shake, veil, flying-eye overlay and light flares.
#include "shell/core/screen_effects.h"

#include <algorithm>
#include <cmath>

#include "app/base/game_clock.h"
#include "app/base/player_record.h"
#include "app/draw/draw.h"
#include "app/draw/frame_display.h"
#include "game/objects/treat_zone/object_picking.h"
#include "shell/core/frame_step.h"
#include "shell/core/system_textures.h"
#include "app/sound/sound_layer.h"
#include "app/sound/sound_tables.h"
#include "app/base/screen_metrics.h"
#include "app/textures/texture.h"
#include "app/math/camera.h"
#include "app/math/transform.h"
#include "game/interface/interface_services.h"
#include "engine/background/background.h"
#include "engine/background/queries.h"
#include "engine/lights/lights.h"
#include "platform/d3d/d3d.h"
#include "platform/random/random.h"

namespace d3d = platform::d3d;

SCREEN_SHAKE screen_shake;
SCREEN_FADE screen_fade;
FLYING_EYE flying_eye;

namespace {

// The volume is set on the shared sample before it plays, so each rumble takes the intensity of
// its own moment.
void Rumble(float intensity) {
  const s32 sample = ORV_SOUND_Fixed[SND_SFX_QUAKE];
  ORV_SOUND_SetSampleVolume(sample, KREPA_RumbleVolume(intensity));
  ORV_SOUND_PlayAtPoint(sample, nullptr, 1.0f, 1);
}

// Opaque grey with v clamped first, so no channel spills into its neighbour: 0.5 gives 127, or
// 0xFF7F7F7F.
u32 Grey(float v) {
  const u32 g = static_cast<u32>(std::clamp(v, 0.0f, 1.0f) * 255.0f);
  return 0xFF000000u | (g << 16) | (g << 8) | g;
}

void ScreenSize(float* w, float* h) {
  // Starting values that stand if the call below leaves them untouched.
  s32 sw = 640, sh = 480;
  KREPA_FrameDisplaySize(&sw, &sh);
  *w = static_cast<float>(sw);
  *h = static_cast<float>(sh);
}

void FullScreen(d3d::IDirect3DDevice7* device, const TEXTURE_ENTRY* texture, u32 colour) {
  float w, h;
  ScreenSize(&w, &h);
  HOLVA_DrawTexturedRect(device, 0, 0, w, h, 0.0001f, texture, colour);
}

// Sets the two factors only. Whether blending is on at all is left to the caller.
void Blend(d3d::IDirect3DDevice7* device, DWORD src, DWORD dst) {
  device->SetRenderState(d3d::D3DRENDERSTATE_SRCBLEND, src);
  device->SetRenderState(d3d::D3DRENDERSTATE_DESTBLEND, dst);
}

// A system texture that is on the device, else null (not loaded, or not restored yet).
TEXTURE_ENTRY* Ready(TEXTURE_ENTRY* t) { return t && t->surface ? t : nullptr; }

}  // namespace

// An intensity of 0.5 gives 0.75; from 2 upwards the result is 0.
float KREPA_RumbleVolume(float intensity) { return std::clamp(1.0f - 0.5f * intensity, 0.0f, 1.0f); }

// The colour is read only when fading out, so a fade-in returns from the colour of the last
// fade-out and its colour argument is not used.
void KREPA_StartFade(s32 direction, float duration, const float colour[3]) {
  screen_fade.direction = direction;
  screen_fade.duration = duration;
  screen_fade.start = static_cast<s32>(ORV_TIME_Get(true));
  if (direction < 0)
    for (int k = 0; k < 3; ++k) screen_fade.colour[k] = colour[k];
}

void KREPA_AddScreenShake(float intensity, s32 duration, float frequency, s32 flags) {
  // A shake already running is extended, not restarted: 10 for 500 ms at frequency 40 plus 5 for
  // 300 ms at 20 gives 15 for 800 ms at 30, still counted from the first start.
  if (screen_shake.intensity > 0) {
    screen_shake.flags |= flags;
    screen_shake.intensity += intensity;
    screen_shake.duration += duration;
    screen_shake.frequency = (screen_shake.frequency + frequency) / 2;
  } else {
    screen_shake = SCREEN_SHAKE{intensity, static_cast<s32>(FrameTime), duration, frequency, flags};
  }
  // Tests this call's flags, not the merged ones. The rumble sounds at once with the total
  // intensity, and the caps below apply only to calls without the bit.
  if (flags & 1) Rumble(screen_shake.intensity);
  if (!(flags & 1)) {
    screen_shake.duration = std::min(screen_shake.duration, SHAKE_MAX_DURATION);
    screen_shake.intensity = std::min(screen_shake.intensity, SHAKE_MAX_INTENSITY);
  }
}

// Adds random offsets to the active camera in place and does not take them back, so it relies on
// the camera being placed afresh before the next frame.
void KREPA_ApplyScreenShake() {
  if (screen_shake.intensity <= 0) return;
  const float elapsed = FrameTime - static_cast<float>(screen_shake.start);
  // Also catches a duration of 0, which would otherwise be a divisor below. Zero intensity marks
  // the shake as over, and the next one then starts anew.
  if (elapsed >= static_cast<float>(screen_shake.duration)) {
    screen_shake.intensity = 0;
    return;
  }
  // The sine takes radians: at frequency 1 a full swing lasts about 628 ms of FrameTime.
  const float f = std::sin(FrameTime * screen_shake.frequency * 0.01f);
  // Falls from 1 to 0 over the duration, so the shake dies away instead of stopping short.
  const float g = 1.0f - elapsed / static_cast<float>(screen_shake.duration);
  // Near each positive peak of the swing the rumble is played again, on every frame that f stays
  // above 0.5.
  if (f > 0.5f && (screen_shake.flags & 1)) Rumble(screen_shake.intensity);
  const float a = screen_shake.intensity * f * g * 0.01f;
  // Draws a new value at each call, so the six offsets differ. Subtracting half of a centres them
  // around zero.
  auto r = [a] { return platform::random::RandUnit() * a - a / 2; };
  CAMERA_STATE* cam = active_camera;
  cam->compact.pos.x += r();
  cam->compact.pos.y += r();
  cam->compact.pos.z += r();
  cam->angle.x += r();
  cam->angle.z += r();
  cam->angle.y += r();
}

// A 1000 ms fade-in gives 0.75 after 250 ms and 0 at 1000 ms, and ends on the first later frame. A
// start still ahead of now draws nothing.
float KREPA_FadeCover(float now) {
  if (screen_fade.direction == 0 || screen_fade.duration <= 0) return -1;
  const float elapsed = now - static_cast<float>(screen_fade.start);
  if (elapsed <= 0) return -1;
  float d = elapsed / screen_fade.duration;
  if (screen_fade.direction > 0) d = 1 - d;
  // A finished fade-out holds full cover until another fade is started; only a fade-in ends by
  // itself.
  if (d > 1) d = 1;
  if (d < 0) {
    // The level keeps its last value here, so readers must test the direction first, as the flares
    // do.
    screen_fade.direction = 0;
    return -1;
  }
  screen_fade.level = d;
  return d;
}

void KREPA_DrawFade(d3d::IDirect3DDevice7* device) {
  // Asked before the device is checked, so a fade-in still ends when nothing can be drawn.
  const float d = KREPA_FadeCover(FrameTime);
  if (d < 0 || !device) return;
  device->SetRenderState(d3d::D3DRENDERSTATE_ZWRITEENABLE, 0);
  device->SetRenderState(d3d::D3DRENDERSTATE_ALPHABLENDENABLE, 1);
  // Two passes mix the frame toward the colour: the first scales it by 1 - d, the second adds
  // colour x d. At d 0.25 a channel of 0.8 fading to 1.0 becomes 0.6 + 0.25 = 0.85.
  Blend(device, d3d::D3DBLEND_ZERO, d3d::D3DBLEND_INVSRCCOLOR);
  FullScreen(device, nullptr, Grey(d));
  Blend(device, d3d::D3DBLEND_ONE, d3d::D3DBLEND_ONE);
  auto c = [d](float v) { return static_cast<u32>(std::clamp(v * d, 0.0f, 1.0f) * 255.0f); };
  FullScreen(device, nullptr,
             0xFF000000u | (c(screen_fade.colour[0]) << 16) | (c(screen_fade.colour[1]) << 8) | c(screen_fade.colour[2]));
  device->SetRenderState(d3d::D3DRENDERSTATE_ALPHABLENDENABLE, 0);
  device->SetRenderState(d3d::D3DRENDERSTATE_ZWRITEENABLE, 1);
}

void KREPA_DrawMagicSightVeil(d3d::IDirect3DDevice7* device) {
  TEXTURE_ENTRY* veil = Ready(system_textures.magic_sight_veil);
  if (!veil || !device) return;
  // Both factors move with WaveA, so the veil pulses: 0.3 at a wave of 0, 0.57 at 1. Only the red
  // channel is lit, and the blending is whatever the caller has set.
  const float level = (0.35f * WaveA + 0.6f) * (0.1f * WaveA + 0.5f);
  const u32 red = static_cast<u32>(std::clamp(level, 0.0f, 1.0f) * 255.0f);
  FullScreen(device, veil, 0xFF000000u | (red << 16));
}

void KREPA_DrawFlyingEyeOverlay(d3d::IDirect3DDevice7* device) {
  TEXTURE_ENTRY* eye = Ready(system_textures.flying_eye_fx);
  if (flying_eye.state == 1 || !eye || !device) return;
  float c = 0;
  // A countdown state of -50 gives 0.5; Grey clamps whatever lies beyond -100.
  if (flying_eye.state < 0) c = -static_cast<float>(flying_eye.state) * 0.01f;
  else if (flying_eye.state == 2) c = std::min(1.0f, WaveA * 0.05f + 0.75f);
  else if (flying_eye.state >= 3) c = 1 - flying_eye.fade;
  // With these factors a bright source darkens the frame, so both the eye's picture and the flash
  // take light away.
  Blend(device, d3d::D3DBLEND_ZERO, d3d::D3DBLEND_INVSRCCOLOR);
  FullScreen(device, eye, Grey(c));
  if (flying_eye.flash > 0) {
    FullScreen(device, nullptr, Grey(flying_eye.flash));
    // A flash of 1 is gone after RealFrameDelta has added up to 400.
    flying_eye.flash = std::max(0.0f, flying_eye.flash - RealFrameDelta * 0.0025f);
  }
  Blend(device, d3d::D3DBLEND_ONE, d3d::D3DBLEND_ONE);
}

float KREPA_StepFlare(float intensity, FLARE_SIGHT sight, float step) {
  intensity -= step;
  if (sight == FLARE_SIGHT::Visible) intensity += 2 * step;
  if (sight == FLARE_SIGHT::Hidden) intensity -= 2 * step;
  return std::clamp(intensity, 0.0f, FLARE_MAX_INTENSITY);
}

namespace {

// The light's tile (truncated) is one the renderer treats this frame.
bool InTreatedTile(const HOLVA_VEC3& p) {
  const BKG_GRID* g = active_background;
  if (!g || !g->tiles) return false;
  const float fx = p.x * g->inv_tile_size_x, fz = p.z * g->inv_tile_size_z;
  // Tested before the cast, which truncates toward zero and would put -0.5 in tile 0.
  if (fx < 0 || fz < 0) return false;
  const s32 x = static_cast<s32>(fx), z = static_cast<s32>(fz);
  if (x >= g->size_x || z >= g->size_z || x >= BKG_CELLS || z >= BKG_CELLS) return false;
  return g->cells[x][z].treat != 0;
}

// Whether a flare on the screen is seen from the camera: not beyond the clip depth, no wall
// between the camera and a point 50 units in front of the light, no object at its place.
bool FlareSeen(const LIGHT_RECORD& l, const HOLVA_SCREEN_POINT& s, const HOLVA_VEC3& cam, bool* first) {
  // The reciprocal of rhw is the depth. The caller has already required rhw above 0, so there is
  // no division by zero.
  if (1.0f / s.rhw > active_camera->clip_depth) return false;
  HOLVA_VEC3 to_camera{cam.x - l.pos.x, cam.y - l.pos.y, cam.z - l.pos.z};
  HOLVA_Normalize(&to_camera);
  // Stopping 50 units short keeps the geometry right around the light, such as its own fitting,
  // from hiding the flare.
  const HOLVA_VEC3 near{l.pos.x + to_camera.x * 50, l.pos.y + to_camera.y * 50, l.pos.z + to_camera.z * 50};
  HOLVA_SCREEN_POINT q;
  HOLVA_TransformAndProject(&near, &q);
  HOLVA_VEC3 hit;
  if (HOLVA_RaycastBackground(&cam, &near, &hit, nullptr, 0) == 1) return false;
  const POINT at{static_cast<s32>(q.sx), static_cast<s32>(q.sy)};
  // The mode 2 query runs once per pass, before the first mode 3 query, and its result is not
  // used. The caller owns the flag.
  if (*first) ORV_INTERACTIVE_FindIOAtScreenPos(at, 2);
  *first = false;
  return ORV_INTERACTIVE_FindIOAtScreenPos(at, 3) == nullptr;
}

}  // namespace

void KREPA_DrawLightFlares() {
  const HOLVA_VEC3 cam = active_camera->transform.pos;
  bool any = false;
  for (const LIGHT_RECORD* l : static_lights)
    if (l && (l->extras & LIGHT_FLARE) && HOLVA_FastDistance(&l->pos, &cam) < FLARE_FAST_DISTANCE) {
      any = true;
      break;
    }
  // With no flare light near the camera the stepping is skipped too, so the intensities stay as
  // they were.
  if (!any) return;
  const float step = RawFrameDelta * 0.004f;
  float w, h;
  ScreenSize(&w, &h);
  // Height of the bar at the top and at the bottom: an opening of 50 at scale 1.5 hides 75 pixels
  // each.
  const float band = cinemascope ? std::trunc(cinemascope_opening * screen_metrics.scale_y) : 0.0f;
  const bool book_only = (player.interface_flags & 0x1) && !(player.interface_flags & 0x40);
  bool first = true;
  for (LIGHT_RECORD* l : static_lights) {
    if (!l) continue;
    if (!InTreatedTile(l->pos)) {
      // Kept from being drawn, but its intensity is not stepped and resumes from the old value
      // when the tile is treated again.
      l->flare_in_view = 0;
      continue;
    }
    if (!(l->extras & LIGHT_FLARE)) continue;
    l->flare_in_view = 1;
    HOLVA_SCREEN_POINT s{};
    HOLVA_TransformAndProject(&l->pos, &s);
    FLARE_SIGHT sight = FLARE_SIGHT::Untested;
    if (!book_only && s.rhw > 0 && s.sx >= 0 && s.sx < w && s.sy >= band && s.sy < h - band)
      sight = FlareSeen(*l, s, cam, &first) ? FLARE_SIGHT::Visible : FLARE_SIGHT::Hidden;
    l->flare_intensity = KREPA_StepFlare(l->flare_intensity, sight, step);
  }
  // Checked only after the stepping, so the intensities keep following the view while the device
  // or the texture is missing.
  d3d::IDirect3DDevice7* device = HOLVA_CurrentDevice();
  TEXTURE_ENTRY* flare = Ready(system_textures.light_flare);
  if (!device || !flare) return;
  HOLVA_SetBlendFunc(device, d3d::D3DBLEND_ONE, d3d::D3DBLEND_ONE);
  HOLVA_SetAlphaBlendEnable(device, 1);
  HOLVA_SetZWriteEnable(device, 0);
  HOLVA_SetCullMode(device, d3d::D3DCULL_NONE);
  // The depth test is off because FlareSeen has already decided on cover; with it on, nearby
  // geometry would cut into the billboard. Black fog adds no light under additive blending.
  device->SetRenderState(d3d::D3DRENDERSTATE_ZENABLE, 0);
  device->SetRenderState(d3d::D3DRENDERSTATE_FOGCOLOR, 0);
  for (const LIGHT_RECORD* l : static_lights) {
    if (!l || !l->exists || !l->flare_in_view || !(l->extras & LIGHT_FLARE) || l->flare_intensity <= 0) continue;
    HOLVA_VEC3 camera_space;
    HOLVA_TransformToCamera(&l->pos, &camera_space);
    float intensity = l->flare_intensity;
    // At a cover of 0.75 a quarter of the flare is left, so flares do not shine through a fade.
    if (screen_fade.direction != 0) intensity *= 1 - screen_fade.level;
    auto ch = [intensity](float v) { return static_cast<u32>(std::clamp(v * intensity, 0.0f, 1.0f) * 255.0f); };
    const u32 colour = 0xFF000000u | (ch(l->rgb.r) << 16) | (ch(l->rgb.g) << 8) | ch(l->rgb.b);
    // The sign tells HOLVA_DrawBillboard which kind of size it gets: positive for lights flagged
    // with a fixed size, negative for the others.
    const float size = (l->extras & LIGHT_FIXED_FLARE_SIZE) ? l->flare_size : -l->flare_size;
    HOLVA_DrawBillboard(device, &l->pos, size, flare, colour, camera_space.z);
  }
  device->SetRenderState(d3d::D3DRENDERSTATE_ZENABLE, 1);
  HOLVA_SetZWriteEnable(device, 1);
  // Blending goes off again too: the next frame's opaque background passes expect it off, and
  // with it left on (one / one) the room around the camera vanished.
  HOLVA_SetAlphaBlendEnable(device, 0);
}
