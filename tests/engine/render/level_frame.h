// One frame of the sample level through RenderBackground on the software device: the level,
// its textures (checkers made here), the camera, the fog and the room buffers. Shared by the
// golden frames and the renderer benchmark.
#pragma once

#include "app/base/frame_times.h"
#include "app/base/game_clock.h"
#include "app/base/screen_metrics.h"
#include "app/draw/draw.h"
#include "app/draw/dynamic_vb.h"
#include "engine/lights/lights.h"
#include "app/math/transform.h"
#include "engine/render/atmosphere.h"
#include "engine/render/background_draw.h"
#include "engine/render/background_passes.h"
#include "engine/render/level_renderer.h"
#include "engine/render/portal_visibility.h"
#include "engine/render/room_buffers.h"
#include "tests/engine/render/level_fixture.h"
#include "platform/d3d/recording_device.h"
#include "tests/platform/d3d/scene.h"

namespace leveltest {

using namespace platform::d3d;
using platform::ddraw::PixelKind;

// Sets up the sample level with checker textures on a software or recording device, then draws
// frames of it with a fixed clock, fog and camera. The constructor saves the camera, background
// and screen metrics, builds the level and points the renderer's globals at its own device,
// textures and vertex buffers. Render can then be called repeatedly, and the same arguments are
// meant to give the same picture. The destructor detaches the globals before it frees what they
// pointed to, then puts the saved values back.
inline IDirectDrawSurface7* Checker(u32 a, u32 b, int cell) {
  return scene::MakeTexture(32, 32, PixelKind::XRGB8888,
                            [a, b, cell](int, int x, int y) { return ((x / cell + y / cell) & 1) ? a : b; });
}

// Keep only one alive at a time: the destructor deletes all textures and sets the shared vertex
// buffer pointers to null instead of restoring earlier ones.
struct LevelFrame {
  // With record set the frame goes to a recording device over the same target and Direct3D
  // object (its calls can be replayed elsewhere); otherwise to the software device.
  LevelFrame(int w, int h, bool record = false) : s(w, h) {
    if (record) recorder = new platform::d3d::CRecordingDevice(s.d3d, s.target);
    dev = recorder ? static_cast<IDirect3DDevice7*>(recorder) : s.dev;
    if (recorder) {
      // A new Direct3D 7 device starts with culling and lighting on, so the recorder needs both
      // turned off.
      dev->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
      dev->SetRenderState(D3DRENDERSTATE_LIGHTING, 0);
    }
    // Saved before MakeLevel, which replaces active_background.
    saved_camera = active_camera;
    saved_background = active_background;
    saved_metrics = screen_metrics;
    level = MakeLevel();
    // MakeLevel leaves its textures blank. Cell 8 on a 32-pixel texture gives 4 by 4 squares, cell
    // 16 gives 2 by 2 and cell 4 gives 8 by 8.
    level.floor->surface = Checker(0xFFB08050u, 0xFF806040u, 8);
    level.wall->surface = Checker(0xFFC0C0B0u, 0xFF908878u, 16);
    level.water->surface = Checker(0xFF2050A0u, 0xFF3070C0u, 4);
    level.pane->surface = Checker(0xFF40A040u, 0xFF206020u, 8);
    level.lava->surface = Checker(0xFFF06010u, 0xFFC03000u, 4);
    environment = Entry("ENVIRO");
    environment->surface = Checker(0xFFFFFFFFu, 0xFF808080u, 2);
    pass_textures = BACKGROUND_PASS_TEXTURES{};
    pass_textures.environment = environment;
    HOLVA_SetWaterLavaTexture(environment);
    KREPA_SetScreenMetrics(w, h);
    HOLVA_SetCurrentDevice(dev, s.target, 32);
    HOLVA_SetProjectionDevice(dev);
    IDirect3D7* d3d = nullptr;
    dev->GetDirect3D(&d3d);
    buffers[0] = DynamicVB3 = new CMY_DYNAMIC_VERTEXBUFFER(d3d, false, DYNAMIC_VB_CAPACITY, FVF_SMY_D3DVERTEX3);
    buffers[1] = DynamicVB3Bump = new CMY_DYNAMIC_VERTEXBUFFER(d3d, false, DYNAMIC_VB_CAPACITY, FVF_SMY_D3DVERTEX3);
    buffers[2] = DynamicVB = new CMY_DYNAMIC_VERTEXBUFFER(d3d, false, DYNAMIC_VB_CAPACITY, FVF_SMY_D3DVERTEX);
    buffers[3] = DynamicVBTL = new CMY_DYNAMIC_VERTEXBUFFER(d3d, false, DYNAMIC_VB_CAPACITY, FVF_D3DTLVERTEX);
    buffers[4] = DynamicVB3T = new CMY_DYNAMIC_VERTEXBUFFER(d3d, false, DYNAMIC_VB_CAPACITY, FVF_SMY_D3DVERTEX3_T);
    // GetDirect3D adds a reference, which is given back once the five buffers are made.
    if (d3d) d3d->Release();
    HOLVA_BuildRoomBuffers(dev);
  }
  ~LevelFrame() {
    HOLVA_ReleaseRoomBuffers();
    for (auto*& b : buffers) delete b;
    DynamicVB3 = DynamicVB3Bump = DynamicVB = DynamicVBTL = DynamicVB3T = nullptr;
    HOLVA_FreeRoomVisibility();
    HOLVA_SetWaterLavaTexture(nullptr);
    HOLVA_SetProjectionDevice(nullptr);
    HOLVA_SetCurrentDevice(nullptr, nullptr, 16);
    pass_textures = BACKGROUND_PASS_TEXTURES{};
    // Comes after the water, lava and pass textures are cleared, because it deletes the texture
    // entries they referred to.
    FreeLevel(&level);
    active_background = saved_background;
    active_camera = saved_camera;
    screen_metrics = saved_metrics;
    holva_portal_mode = 0;
    ORV_ATMOSPHERE_Reset();
    // Last use of the recorder, while the scene it was built on still exists: members are
    // destroyed after this body.
    if (recorder) recorder->Release();
  }
  // Places the camera, applies the atmosphere (grey-blue fog, clip depth 1600) and renders.
  // lit: dynamic lights on, with one blue light in the middle room.
  void Render(s32 mode, HOLVA_VEC3 pos, float yaw, float pitch, bool lit = false) {
    if (lit) {
      holva_render_flags |= RENDER_DYNAMIC_LIGHTS;
      const s32 slot = HOLVA_GetFreeDynLight();
      // A slot of 0 or below adds no light, and the frame is drawn without it.
      if (slot > 0) {
        LIGHT_RECORD& l = dynamic_lights[slot];
        l.exists = 1, l.status = 1, l.pos = {150, -100, 450};
        l.fall_start = 80, l.fall_end = 350, l.intensity = 2.0f, l.rgb = {0.1f, 0.3f, 1.0f};
        l.duration = 0;
        HOLVA_PrecalcLight(&l);
      }
    }
    const int w = screen_metrics.width, h = screen_metrics.height;
    cam = HOLVA_DefaultCamera();
    cam.mode = 0;  // the player's view (the map camera draws no blended passes)
    cam.view_rect = {0, 0, w, h};
    cam.center_offset_x = w / 2, cam.center_offset_y = h / 2;
    // Scales with the width, so the ratio stays 250 to 320 at any frame size: a width of 200 gives
    // 156.25.
    cam.transform.focal = 250.0f * w / 320.0f;
    cam.transform.pos = pos;
    // Pitch goes first here, although Render takes yaw first.
    cam.angle = {pitch, yaw, 0};
    HOLVA_SetActiveCamera(&cam);
    ORV_ATMOSPHERE_Reset();
    // Current and desired values are set equal, here and for the colour, so there is no difference
    // to fade across from one frame to the next.
    CurrentAtmosphere.clip_depth = DesiredAtmosphere.clip_depth = 1600;
    DesiredAtmosphere.flags = ATMOSPHERE_WANT_DEPTH | ATMOSPHERE_WANT_COLOUR;
    CurrentAtmosphere.fog_colour[0] = DesiredAtmosphere.fog_colour[0] = 0.25f;
    CurrentAtmosphere.fog_colour[1] = DesiredAtmosphere.fog_colour[1] = 0.3f;
    CurrentAtmosphere.fog_colour[2] = DesiredAtmosphere.fog_colour[2] = 0.4f;
    ORV_ATMOSPHERE_ApplyOn(dev, 0);
    HOLVA_PrepareCamera(&cam);
    holva_portal_mode = mode;
    // Water phase, time and step are reset on each call; otherwise whatever moves with them could
    // differ between two frames that must match.
    holva_water_phase = 0;
    FrameTime = 10000.0f;
    FrameDelta = 0.0f;
    // The recording starts at the Clear below; calls made on the device before this point are not
    // in it.
    if (recorder) recorder->ClearCalls();
    // Close to the fog colour: 0.25, 0.3 and 0.4 of 255 are about 64, 77 and 102, against 64, 80
    // and 102 here.
    dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF405066u, 1.0f, 0);
    dev->BeginScene();
    dev->SetRenderState(D3DRENDERSTATE_FOGENABLE, 1);
    dev->SetRenderState(D3DRENDERSTATE_ZENABLE, 1);
    // Point sampling picks a single texel, so the two checker colours are not blended by the
    // filter.
    for (DWORD st = 0; st < 3; ++st) {
      dev->SetTextureStageState(st, D3DTSS_MAGFILTER, D3DTFG_POINT);
      dev->SetTextureStageState(st, D3DTSS_MINFILTER, D3DTFN_POINT);
    }
    HOLVA_RenderBackground(dev, 0, 0);
    HOLVA_FlushDelayedPolygons(dev);  // the frame step's batch flush
    // Drawing belongs between BeginScene and EndScene, so the flush has to come before this.
    dev->EndScene();
    if (lit) {
      // Undoes the lit setup, so that the next call starts without the flag and does not gather a
      // second light.
      holva_render_flags &= ~RENDER_DYNAMIC_LIGHTS;
      HOLVA_ResetDynLights();
    }
  }

  // Declared first, so it exists before the constructor body uses its device and target, and is
  // destroyed after the other members.
  scene::Scene s;
  platform::d3d::CRecordingDevice* recorder = nullptr;
  IDirect3DDevice7* dev = nullptr;
  Level level;
  TEXTURE_ENTRY* environment = nullptr;
  // Owns the five buffers; the DynamicVB globals only point to them.
  CMY_DYNAMIC_VERTEXBUFFER* buffers[5] = {};
  CAMERA_STATE cam;
  CAMERA_STATE* saved_camera = nullptr;
  BKG_GRID* saved_background = nullptr;
  SCREEN_METRICS saved_metrics;
};

}  // namespace leveltest
