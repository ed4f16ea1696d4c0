// The sample game's "Level1" entered from its level files on the software device: the
// lighting file's lights go to the light table and its vertex colours into the background,
// the level file's fog emitter to the fog table; after six seconds of 40 ms frames the room
// behind the door shows the fog's smoke, the fire light's glow and flare over the lava channel
// and the baked light. Compared with tests/shell/core/golden/level1_fog_room.png.
#include <gtest/gtest.h>

#include <string>

#include "app/base/config_values.h"
#include "app/base/frame_times.h"
#include "app/base/game_clock.h"
#include "app/base/root_directory.h"
#include "app/base/screen_metrics.h"
#include "app/draw/draw.h"
#include "app/draw/dynamic_vb.h"
#include "app/files/lookup.h"
#include "app/math/camera.h"
#include "app/math/transform.h"
#include "app/textures/texture.h"
#include "engine/background/background.h"
#include "engine/lights/lights.h"
#include "engine/navigation/path_queue.h"
#include "engine/render/atmosphere.h"
#include "engine/render/background_draw.h"
#include "engine/render/fog_emitters.h"
#include "engine/render/level_renderer.h"
#include "engine/render/portal_visibility.h"
#include "engine/render/room_buffers.h"
#include "game/magic/particle_pool.h"
#include "game/persistence/level_content.h"
#include "platform/clock/clock.h"
#include "platform/fs/fs.h"
#include "platform/random/random.h"
#include "platform/strings/strings.h"
#include "shell/core/hook_tables.h"
#include "shell/core/screen_effects.h"
#include "shell/core/startup.h"
#include "shell/core/system_textures.h"
#include "tests/platform/d3d/golden.h"
#include "tests/platform/d3d/scene.h"
#include "tests/support/sample_game.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace platform::d3d;

TEST(SampleLevel, TheFogRoomOfLevel1ShowsItsSmokeFlareAndBakedLight) {
  // A copy of the build's sample game (what playing left in the build's stays out), with no
  // settings object (the default details) and an empty texture list.
  CONFIG_VALUES* const saved_config = g_config;
  g_config = nullptr;
  KREPA_DeleteAllTextures();
  const std::string saved_dir = platform::fs::GameDirectory();
  const std::string saved_root = KREPA_RootDirectory;
  orv_test::TempDir game;
  orv_test::CopySampleGame(game.path());
  platform::fs::SetGameDirectory(game.path().string());
  KREPA_RootDirectory = platform::strings::UpperAscii(platform::fs::CurrentDirectoryGamePath());
  PAK_ResetLookup();
  ASSERT_TRUE(KREPA_MountArchives());
  KREPA_FillHookTables();
  ORV_FOG_SetDefault();
  HOLVA_InitLights();
  ORV_PARTICLES_ClearAll();
  platform::random::Seed(7);
  platform::clock::SetManualTime(true);
  ORV_TIME_Reset();

  constexpr int kW = 320, kH = 240;
  scene::Scene s(kW, kH);
  KREPA_SetScreenMetrics(kW, kH);
  HOLVA_SetCurrentDevice(s.dev, s.target, 32);
  HOLVA_SetProjectionDevice(s.dev);
  IDirect3D7* d3d = nullptr;
  s.dev->GetDirect3D(&d3d);
  CMY_DYNAMIC_VERTEXBUFFER* buffers[5] = {
      DynamicVB3 = new CMY_DYNAMIC_VERTEXBUFFER(d3d, false, DYNAMIC_VB_CAPACITY, FVF_SMY_D3DVERTEX3),
      DynamicVB3Bump = new CMY_DYNAMIC_VERTEXBUFFER(d3d, false, DYNAMIC_VB_CAPACITY, FVF_SMY_D3DVERTEX3),
      DynamicVB = new CMY_DYNAMIC_VERTEXBUFFER(d3d, false, DYNAMIC_VB_CAPACITY, FVF_SMY_D3DVERTEX),
      DynamicVBTL = new CMY_DYNAMIC_VERTEXBUFFER(d3d, false, DYNAMIC_VB_CAPACITY, FVF_D3DTLVERTEX),
      DynamicVB3T = new CMY_DYNAMIC_VERTEXBUFFER(d3d, false, DYNAMIC_VB_CAPACITY, FVF_SMY_D3DVERTEX3_T)};
  if (d3d) d3d->Release();

  KREPA_LoadSpellTable();
  ASSERT_EQ(ORV_LEVELFILE_Load((KREPA_RootDirectory + "Graph\\Levels\\Level1\\level1.klf").c_str()), 1);
  HOLVA_PathQueueStop();
  HOLVA_RestoreMissingTextures(s.dev);
  HOLVA_BuildRoomBuffers(s.dev);
  ASSERT_FALSE(level_content.pending_colours.empty()) << "the lighting file carries the baked colours";
  ORV_LEVELFILE_ApplyVertexColours();
  EXPECT_EQ(ORV_FOG_Count(), 1);
  s32 lights = 0, flares = 0;
  for (const LIGHT_RECORD* l : static_lights) {
    lights += l != nullptr;
    flares += l && (l->extras & LIGHT_FLARE);
  }
  EXPECT_EQ(lights, 5);
  EXPECT_EQ(flares, 1);

  // In the room behind the door, looking across the pool at the lava channel and the fog.
  const float* a = level_content.anchor;
  CAMERA_STATE cam = HOLVA_DefaultCamera();
  cam.mode = 0;
  cam.view_rect = {0, 0, kW, kH};
  cam.center_offset_x = kW / 2, cam.center_offset_y = kH / 2;
  cam.transform.focal = 250.0f * kW / 320.0f;
  cam.transform.pos = {2330 + a[0], -170 + a[1], 720 + a[2]};
  cam.angle = {8, 150, 0};
  HOLVA_SetActiveCamera(&cam);
  ORV_ATMOSPHERE_Reset();
  holva_render_flags |= RENDER_DYNAMIC_LIGHTS;
  holva_water_phase = 0;
  frame_slice = 0;
  render_frame_counter = 0;
  for (int frame = 0; frame < 150; ++frame) {
    platform::clock::AdvanceManualTime(40);
    FrameTime = ORV_TIME_Get(true);
    FrameDelta = RawFrameDelta = 40;
    ORV_ATMOSPHERE_ApplyOn(s.dev, FrameDelta);
    HOLVA_PrepareCamera(&cam);
    s.dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    s.dev->BeginScene();
    s.dev->SetRenderState(D3DRENDERSTATE_FOGENABLE, 1);
    HOLVA_RenderBackground(s.dev, 1, 0);
    ORV_FOG_Update();
    ORV_PARTICLES_UpdateAndDraw();
    HOLVA_FlushDelayedPolygons(s.dev);
    KREPA_DrawLightFlares();
    s.dev->EndScene();
  }
  EXPECT_GT(live_particles, 0) << "the fog emits";
  EXPECT_EQ(golden::CompareIn("tests/shell/core/golden", "level1_fog_room", s.target), "");

  holva_render_flags &= ~RENDER_DYNAMIC_LIGHTS;
  ORV_LEVELFILE_ClearLevel(0);
  ORV_PARTICLES_ClearAll();
  HOLVA_ReleaseRoomBuffers();
  for (CMY_DYNAMIC_VERTEXBUFFER*& b : buffers) delete b;
  DynamicVB3 = DynamicVB3Bump = DynamicVB = DynamicVBTL = DynamicVB3T = nullptr;
  HOLVA_FreeRoomVisibility();
  HOLVA_ReleasePortals();
  KREPA_DeleteAllTextures();  // with the system textures it loaded
  HOLVA_SetProjectionDevice(nullptr);
  HOLVA_SetCurrentDevice(nullptr, nullptr, 16);
  HOLVA_SetActiveCamera(&main_camera);
  platform::clock::SetManualTime(false);
  KREPA_RootDirectory = saved_root;
  PAK_ResetLookup();
  platform::fs::SetGameDirectory(saved_dir);
  g_config = saved_config;
}

}  // namespace
