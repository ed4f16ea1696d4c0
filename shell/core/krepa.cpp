// The game's application class.
#include "shell/core/krepa.h"
#include "shell/core/system_meshes.h"

#include <cstdio>

#include "app/base/build_config.h"
#include "app/base/config_values.h"
#include "app/base/error_boxes.h"
#include "app/base/menu_values.h"
#include "app/base/player_record.h"
#include "game/characters/paths/paths.h"
#include "app/input/actions.h"
#include "game/characters/game_reset.h"
#include "game/characters/player/player.h"
#include "game/characters/player/player_avatar.h"
#include "shell/core/frame_step.h"
#include "app/draw/draw.h"
#include "app/base/game_clock.h"
#include "game/cinematics/cinematic_services.h"
#include "app/input/devices.h"
#include "app/input/input_object.h"
#include "app/localisation/localisation.h"
#include "app/text/text.h"
#include "app/files/lookup.h"
#include "app/base/screen_metrics.h"
#include "app/sound/sound_layer.h"
#include "editor/object_tree.h"
#include "engine/objects/object.h"
#include "app/textures/texture.h"
#include "app/math/transform.h"
#include "engine/render/atmosphere.h"
#include "app/draw/dynamic_vertex_buffer.h"
#include "engine/navigation/path_queue.h"
#include "engine/render/room_buffers.h"
#include "app/base/interface_values.h"
#include "game/menus/menu_config.h"
#include "game/menus/menu_state.h"
#include "game/characters/character_services.h"
#include "game/magic/spell_services.h"
#include "game/objects/lifecycle/object_lifecycle.h"
#include "game/objects/table/objects.h"
#include "game/objects/scripts/script_events.h"
#include "game/persistence/level_content.h"
#include "engine/animation/animation.h"
#include "app/display/window_input.h"
#include "platform/base/log.h"
#include "platform/window/window.h"

namespace d3d = platform::d3d;
namespace win = platform::window;

CINEMATIC_REQUEST CinematicRequest;
s32 CinematicState = 0;
bool KREPA_InputActive = false;
SYSTEM_ICONS system_icons;

namespace {

// The display's device changed (null: it went away): the object loaders restore their
// textures on it, and the bump mode follows the "bump" setting on the new device.
void KREPA_DeviceChanged(d3d::IDirect3DDevice7* device) {
  holva_objects_device = device;
  if (device && g_config && g_config->bump)
    HOLVA_EnableBump();
  else
    HOLVA_DisableBump();
}

void DeleteDynamicBuffers() {
  for (CMY_DYNAMIC_VERTEXBUFFER** vb : {&DynamicVB3, &DynamicVB3Bump, &DynamicVB, &DynamicVBTL, &DynamicVB3T}) {
    delete *vb;
    *vb = nullptr;
  }
}

DWORD FogColourBytes() {
  auto byte = [](float v) { return static_cast<DWORD>(static_cast<s32>(v * 255.0f)) & 0xFF; };
  const float* c = CurrentAtmosphere.fog_colour;
  return (byte(c[0]) << 16) | (byte(c[1]) << 8) | byte(c[2]);
}

void SetScreenMetricsFromFramework(CD3DApplication* app) {
  if (app->framework) KREPA_SetScreenMetrics(static_cast<s32>(app->framework->width), static_cast<s32>(app->framework->height));
}

// A black frame on the display (after a mode change).
void ShowBlackFrame(CD3DApplication* app) {
  if (!app->device || !app->framework) return;
  if (app->framework->BeginScene()) {
    app->device->Clear(0, nullptr, d3d::D3DCLEAR_TARGET, 0, 1.0f, 0);
    app->framework->EndScene();
  }
  app->framework->Present();
}


// The runes in the spells' numbering; the icon of CITRIUS is named after its other spelling.
constexpr const char* kRuneIconNames[RUNE_COUNT] = {"Aam",   "Nhi",   "Mega",    "Yok",         "Taar",
                                                    "Kaom",  "Vitae", "Vista",   "Stregum",     "Morte",
                                                    "Cosum", "Comunicatum", "Movis", "Tempus",  "Folgora",
                                                    "Spacium", "Tera", "Cetrius", "Rhaa",       "Fridd"};

}  // namespace

Krepa& KREPA_Application() {
  static Krepa app;
  return app;
}

Krepa::Krepa() {
  caption = "ORV Doltrin";
  use_zbuffer = 1;
  confirm_device = nullptr;
  host_window = nullptr;
}

HRESULT Krepa::InitBeforeWindow() {
  plog::Printf(plog::Level::Debug, "KREPA Runnning (window %p)", static_cast<void*>(main_window));
  return 0;
}

HRESULT Krepa::ReleaseDeviceObjects() {
  HOLVA_SetProjectionDevice(nullptr);
  KREPA_DeviceChanged(nullptr);
  HOLVA_ReleaseAllTextureSurfaces();
  DeleteDynamicBuffers();
  HOLVA_ReleaseRoomBuffers();
  // The device goes with the display: nothing may draw on it until the next set-up.
  HOLVA_SetCurrentDevice(nullptr, nullptr, 0);
  return 0;
}

HRESULT Krepa::RunPendingDialogs(float) {
  // The editor's level selector, options and show/hide dialogs are not built
  // (waits for subsystem 11); both configurations start a requested cinematic.
  if (!CinematicRequest.name.empty()) KREPA_StartCinematic();
  return 0;
}

void KREPA_StartCinematic() {
  const std::string path = std::string(PAK_RootPrefix()) + "Graph\\interface\\illustrations\\" + CinematicRequest.name;
  if (PAK_FileExists(path)) {
    // The cinematic player is to load and start it; without one the request is dropped like
    // one whose file is missing (waits for subsystem 10).
    plog::Once("cinematic-player-missing", "cinematics: no cinematic player yet; request dropped");
  }
  CinematicRequest.name.clear();
  CinematicRequest.preload = false;
  ORV_TIME_Resume();
}

void KREPA_StopCinematic() {
  const bool pending = !CinematicRequest.name.empty();
  CinematicRequest = CINEMATIC_REQUEST{};
  if (CinematicState != 0 || ORV_CINEMATIC_IsActive()) ORV_CINEMATIC_Stop();
  if (pending || CinematicState != 0) ORV_TIME_Resume();
  CinematicState = 0;
}

void KREPA_CloseIllustration() {
  if (ORV_CINEMATIC_IsActive()) ORV_CINEMATIC_Stop();
  CinematicState = 0;
  CinematicRequest.preload = false;
}

HRESULT Krepa::Cleanup() {
  HOLVA_PathQueueStop();  // before sound and input close: the worker may still post to them
  ORV_INPUT_Shutdown();
  ORV_SOUND_Shutdown();
  ORV_EDITOR_CloseObjectTree();
  return 0;
}

HRESULT Krepa::InitBeforeFirstFrame() {
  HOLVA_SetCurrentDevice(device, back_buffer, static_cast<int>(back_buffer_bits));
  // The rune icons, on the device at once and each with its halo, then the system meshes
  // and the coins' icons. The book's rune meshes and the editor's markers join once their
  // users exist.
  for (int i = 0; i < RUNE_COUNT; ++i) {
    char path[160];
    std::snprintf(path, sizeof path, "\\Graph\\Obj3D\\Interactive\\Items\\Magic\\Rune_aam\\rune_%s[icon].BMP",
                  kRuneIconNames[i]);
    system_icons.runes[i] = HOLVA_LoadAndRestoreTextureNoRefinement(path, 0);
    if (system_icons.runes[i]) HOLVA_EnsureTextureHalo(system_icons.runes[i], device);
  }
  KREPA_LoadSystemMeshes();
  ORV_PLAYER_CreateObject();
  RefreshSurfaceInfo();
  ORV_ATMOSPHERE_Init();
  return 0;
}

HRESULT Krepa::FrameStep() { return KREPA_RunFrameStep(this); }

HRESULT Krepa::SetupDeviceStates() {
  HOLVA_SetCurrentDevice(device, back_buffer, static_cast<int>(back_buffer_bits));
  // The camera's projection and viewport reach this device from now on.
  HOLVA_SetProjectionDevice(device);
  KREPA_DeviceChanged(device);
  HOLVA_PrepareCamera(active_camera);
  d3d::D3DMATERIAL7 material;
  material.diffuse = {1.0f, 0.0f, 0.0f, 1.0f};
  device->SetMaterial(&material);

  device->SetRenderState(d3d::D3DRENDERSTATE_TEXTUREPERSPECTIVE, 1);
  HOLVA_EnableZBuffer();
  device->SetRenderState(d3d::D3DRENDERSTATE_AMBIENT, 0x0A0A0A0A);

  HOLVA_ReloadAllTextures(device);
  ORV_PLAYER_UpdateHeroHead();

  device->SetRenderState(d3d::D3DRENDERSTATE_DITHERENABLE, 0);
  device->SetRenderState(d3d::D3DRENDERSTATE_SPECULARENABLE, 0);
  device->SetRenderState(d3d::D3DRENDERSTATE_LASTPIXEL, 1);
  device->SetRenderState(d3d::D3DRENDERSTATE_CLIPPING, 1);
  device->SetRenderState(d3d::D3DRENDERSTATE_LIGHTING, 0);
  HOLVA_SetTextureAddressing(device, d3d::D3DTADDRESS_WRAP);
  device->SetRenderState(d3d::D3DRENDERSTATE_STENCILENABLE, 0);
  device->SetTextureStageState(1, d3d::D3DTSS_COLOROP, d3d::D3DTOP_DISABLE);

  device->SetRenderState(d3d::D3DRENDERSTATE_FOGCOLOR, FogColourBytes());
  device->SetRenderState(d3d::D3DRENDERSTATE_FOGTABLEMODE, d3d::D3DFOG_LINEAR);
  device->SetRenderState(d3d::D3DRENDERSTATE_FOGDENSITY, d3d::F2DW(1.0f));
  device->SetRenderState(d3d::D3DRENDERSTATE_FOGVERTEXMODE, d3d::D3DFOG_NONE);
  device->SetRenderState(d3d::D3DRENDERSTATE_FOGSTART, d3d::F2DW(0.312f));
  device->SetRenderState(d3d::D3DRENDERSTATE_FOGEND, d3d::F2DW(0.48f));
  device->SetRenderState(d3d::D3DRENDERSTATE_FOGENABLE, 1);

  // A new device starts with no bias, and the drawing layer's cache says so.
  device->SetRenderState(d3d::D3DRENDERSTATE_ZBIAS, 0);
  HOLVA_ResetDepthBiasCache();
  device->SetRenderState(d3d::D3DRENDERSTATE_ZFUNC, d3d::D3DCMP_LESSEQUAL);
  device->SetRenderState(142, 0);  // local viewer

  for (DWORD stage = 1; stage <= 2; ++stage) {
    device->SetTextureStageState(stage, d3d::D3DTSS_ADDRESS, d3d::D3DTADDRESS_WRAP);
    device->SetTextureStageState(stage, d3d::D3DTSS_MINFILTER, d3d::D3DTFN_LINEAR);
    device->SetTextureStageState(stage, d3d::D3DTSS_MAGFILTER, d3d::D3DTFG_LINEAR);
  }

  HOLVA_BuildRoomBuffers(device);

  DeleteDynamicBuffers();
  DynamicVB3 = new CMY_DYNAMIC_VERTEXBUFFER(DYNAMIC_VB_CAPACITY, FVF_SMY_D3DVERTEX3);
  DynamicVB3Bump = new CMY_DYNAMIC_VERTEXBUFFER(DYNAMIC_VB_CAPACITY, FVF_SMY_D3DVERTEX3);
  DynamicVB = new CMY_DYNAMIC_VERTEXBUFFER(DYNAMIC_VB_CAPACITY, FVF_SMY_D3DVERTEX);
  DynamicVBTL = new CMY_DYNAMIC_VERTEXBUFFER(DYNAMIC_VB_CAPACITY, FVF_D3DTLVERTEX);
  DynamicVB3T = new CMY_DYNAMIC_VERTEXBUFFER(DYNAMIC_VB_CAPACITY, FVF_SMY_D3DVERTEX3_T);

  menu_state.rebuild_request = true;
  KREPA_ApplyAntialiasing();
  EvictManagedTextures();
  return 0;
}

LRESULT Krepa::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case win::WM_ACTIVATE:
      if (wparam != 0) {
        if (direct_input) direct_input->ClearState();
        KREPA_InputActive = true;
        ORV_INPUT_UnacquireAll();
        ORV_INPUT_AcquireAll();
      } else {
        ORV_INPUT_UnacquireAll();
        KREPA_InputActive = false;
      }
      break;
    case win::WM_CLOSE:
      // The system ending the program (a signal) is not asked: nobody is there to answer.
      if (!KREPA_IsGameConfiguration() && wparam != win::CLOSE_FROM_SYSTEM &&
          !AskOkCancel("Do you REALLY want to quit ?", "Krepa WARNING"))
        return 0;
      // Editor-added objects that were never saved are removed with their folders by the
      // level files (there are none in the game configuration).
      break;
    case win::WM_SYSCOMMAND:
      if ((wparam & 0xFFF0) == win::SC_SCREENSAVE || (wparam & 0xFFF0) == win::SC_MONITORPOWER) return 0;
      break;
    default:
      break;
  }
  return CD3DApplication::HandleMessage(window, message, wparam, lparam);
}

int KREPA_SendGameReady() { return ORV_SCRIPT_SendEventToAll(SM_GAME_READY, ""); }

// The steps on the player's movement state, the objects' variables and the paths' bounds join
// as the player's object, the scripts and the paths land.
void KREPA_SwitchPlayMode(int edit, int stop_game_sound) {
  player.jump_state = 0;  // the player stands, neither jumping nor falling
  if (!level_entry.level_loading) player.life = 0.1f;
  player_death_time = 0;
  ORV_GAME_ResetAll(GAME_RESET_KEEP_MIXER);
  input_window.mouse_button_flags = 0;
  frame_step.editor_play_mode = edit != 0;
  frame_step.edit_mode = edit && !KREPA_IsGameConfiguration() && ApplicationObject && ApplicationObject->current_device &&
                         ApplicationObject->current_device->windowed;
  // Hidden and used-up objects are shown again, then every object goes back to its initial state.
  for (s32 i = 0; i < interactive_table.count; ++i)
    if (IO_RECORD* io = interactive_table.io[i]; io && (io->presence == IO_HIDDEN || io->presence == IO_USED_UP))
      io->presence = IO_IN_SCENE;
  ORV_LIGHT_ResetStaticLights();
  if (stop_game_sound) ORV_SOUND_StopMixer(ORV_SOUND_MixerGame);
  ORV_INTERACTIVE_ResetAll();
  if (edit) {
    ORV_PATHS_ComputeAllBounds();  // the editor may have moved the paths and zones
    ORV_TIME_Hold();
  } else {
    // Play starts afresh: the level's objects forget their variables and hear ON INIT and
    // ON INITEND again (at a level's entry, the first they hear).
    ORV_SCRIPT_FreeAllObjectVars(true);
    HOLVA_FreeUnusedAnimations();
  }
  // The player starts again (its defaults, then fresh attributes) unless a level load keeps it.
  if (!level_entry.level_loading) {
    if (KREPA_IsGameConfiguration()) ORV_PLAYER_Init();
    else ORV_PLAYER_MakeLevel10Hero();
  }
}

bool KREPA_SceneBegin(CD3DApplication* app) { return app && app->framework && app->framework->BeginScene(); }
bool KREPA_SceneEnd(CD3DApplication* app) { return app && app->framework && app->framework->EndScene(); }

namespace {

// Steps 4 to 6 of a video-mode change.
void FinishVideoModeChange(CD3DApplication* app) {
  if (app->current_device && !app->current_device->windowed && g_menu_config) ORV_MENU_SetGamma(g_menu_config->gamma);
  SetScreenMetricsFromFramework(app);
  ORV_TEXT_CreateFonts();  // the fonts follow the new size
  ShowBlackFrame(app);
}

}  // namespace

void KREPA_ApplyVideoMode() {
  CD3DApplication* app = ApplicationObject;
  if (!app || !app->current_device) return;
  D3D_DEVICE_INFO* dev = app->current_device;
  if (dev->windowed) ORV_EDITOR_CloseObjectTree();
  if (g_menu_config) {
    for (DWORD i = 0; i < dev->mode_count; ++i) {
      const DDSURFACEDESC2& m = dev->modes[i];
      if (m.ddpfPixelFormat.dwRGBBitCount == static_cast<DWORD>(g_menu_config->depth) &&
          m.dwWidth == static_cast<DWORD>(g_menu_config->width) && m.dwHeight == static_cast<DWORD>(g_menu_config->height)) {
        dev->current_mode = m;
        dev->current_mode_index = i;
        break;
      }
    }
    const DDSURFACEDESC2& cur = dev->current_mode;
    if (app->framework) {
      app->framework->display_bits = cur.ddpfPixelFormat.dwRGBBitCount;
      app->framework->width = cur.dwWidth;
      app->framework->height = cur.dwHeight;
    }
    g_menu_config->depth = g_menu_config->pending_depth = static_cast<s32>(cur.ddpfPixelFormat.dwRGBBitCount);
    g_menu_config->width = g_menu_config->pending_width = static_cast<s32>(cur.dwWidth);
    g_menu_config->height = g_menu_config->pending_height = static_cast<s32>(cur.dwHeight);
  }
  menu_state.rebuild_request = true;
  app->ToggleFullscreen();
  if (app->current_device) {
    const DDSURFACEDESC2& m = app->current_device->current_mode;
    plog::Printf(plog::Level::Info, "video mode: %s %ux%ux%u", app->current_device->windowed ? "windowed" : "full screen",
                 m.dwWidth, m.dwHeight, m.ddpfPixelFormat.dwRGBBitCount);
  }
  FinishVideoModeChange(app);
}

void KREPA_ToggleFullScreen() {
  CD3DApplication* app = ApplicationObject;
  if (!app || !app->current_device) return;
  if (g_menu_config && g_menu_config->mode_change_guard) {
    g_menu_config->mode_change_guard = false;
    return;
  }
  // The toggle flips the switch back while it rebuilds: the display stays as it is.
  app->current_device->windowed = !app->current_device->windowed;
  app->ToggleFullscreen();
  FinishVideoModeChange(app);
}

void KREPA_SetTextureFilter(d3d::IDirect3DDevice7* device, int type) {
  if (!device) return;
  device->SetTextureStageState(0, d3d::D3DTSS_MIPFILTER, d3d::D3DTFP_POINT);
  DWORD min = d3d::D3DTFN_POINT, mag = d3d::D3DTFG_POINT;
  if (type == 1) {
    min = d3d::D3DTFN_LINEAR;
    mag = d3d::D3DTFG_LINEAR;
  } else if (type == 2) {
    min = d3d::D3DTFN_ANISOTROPIC;
    mag = d3d::D3DTFG_ANISOTROPIC;
  }
  device->SetTextureStageState(0, d3d::D3DTSS_MINFILTER, min);
  device->SetTextureStageState(0, d3d::D3DTSS_MAGFILTER, mag);
  device->SetTextureStageState(0, d3d::D3DTSS_MIPMAPLODBIAS, d3d::F2DW(-0.3f));
}

void KREPA_ApplyAntialiasing() {
  CD3DApplication* app = ApplicationObject;
  if (!app || !app->device) return;
  if (!g_menu_config || !g_menu_config->antialiasing) {
    app->device->SetRenderState(d3d::D3DRENDERSTATE_ANTIALIAS, d3d::D3DANTIALIAS_NONE);
    return;
  }
  d3d::D3DDEVICEDESC7 caps;
  app->device->GetCaps(&caps);
  const DWORD raster = caps.dpcTriCaps.dwRasterCaps;
  if (raster & d3d::D3DPRASTERCAPS_ANTIALIASSORTINDEPENDENT) {
    app->device->SetRenderState(d3d::D3DRENDERSTATE_ANTIALIAS, d3d::D3DANTIALIAS_SORTINDEPENDENT);
  } else if (raster & d3d::D3DPRASTERCAPS_ANTIALIASSORTDEPENDENT) {
    app->device->SetRenderState(d3d::D3DRENDERSTATE_ANTIALIAS, d3d::D3DANTIALIAS_SORTDEPENDENT);
  }
}
