// The frame step in its fixed order. Steps that belong to subsystems still to come call
// their services' least form (see the services headers), so the order is already the game's.
#include "app/frame_step.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "app/build_config.h"
#include "app/debug_displays.h"
#include "app/frame_services.h"
#include "app/game_clock.h"
#include "app/input_object.h"
#include "app/timed_texts.h"
#include "app/screen_metrics.h"
#include "app/sound_layer.h"
#include "app/speech.h"
#include "editor/editor_services.h"
#include "app/holva_draw.h"
#include "engine/mesh/holva_texture.h"
#include "engine/scene/holva_camera.h"
#include "engine/scene/level_services.h"
#include "game/characters/character_services.h"
#include "game/cinematics/cinematic_services.h"
#include "game/interface/interface_services.h"
#include "game/menus/menu_services.h"
#include "game/objects/object_services.h"
#include "game/persistence/level_services.h"
#include "game/magic/spell_services.h"

// Runs one frame as a fixed chain: clock, early keys, pending requests, screen metrics, menu and
// quick save or load, then world update and drawing. Normal and cinematic frames finish through
// Overlays, which ends the scene and hands on to AfterRendering; several early exits go to
// AfterRendering directly. Requests travel as flags in frame_step, menu_state and script_requests,
// and are cleared where they are acted on. While first_frame_pending is set, the frame stops at
// step E and does not reach the world.
FRAME_STEP_STATE frame_step;
s32 ProfilerMeasured[6] = {};
s32 ProfilerDisplayed[8] = {};
volatile s32 PathfinderMeasuredTime = 0;
volatile s32 AudioThreadMeasuredTime = 0;

namespace {
constexpr HRESULT kFail = static_cast<HRESULT>(0x80004005);
constexpr int kKeyEscape = 1, kKeyF10 = 0x44, kKeyF12 = 0x58;
constexpr int kActionQuickLoad = 25, kActionQuickSave = 26;
constexpr int kEventKeyPressed = 61;

FRAME_DISPLAY& D() { return KREPA_FrameDisplay(); }
bool MenuShown() { return menu_state.menu_mode != 0; }
bool ControlsOn() { return !script_requests.player_controls_off; }
bool NoScriptCamera() { return script_requests.script_camera <= 0; }

// Stores the time elapsed since the counter was last restarted, then restarts it, so a slot covers
// the stretch back to the previous restart. A slot that is passed over leaves its time to the next
// one: when skip_world is set, slot 1 stays 0 and slot 2 also takes the input handling.
void ProfileSlot(int slot) {
  if (!frame_step.profiler) return;
  ProfilerMeasured[slot] = GetCounterElapsed();
  GetPerformanceCounter();
}

// K: after rendering; every early way out of the frame comes here.
HRESULT AfterRendering() {
  if (g_direct_input && g_direct_input->IsKeyNowPressed(kKeyF10)) ORV_SNAPSHOT_FrameHook();
  // The request waits through frames that still have first_frame_pending set, then fires once.
  if (frame_step.post_load_smoke && !first_frame_pending) {
    frame_step.post_load_smoke = false;
    ORV_PARTICLES_SmokeAheadOfPlayer();
  }
  // Restarts the counter so that slot 5 leaves out the overlays drawn since slot 4.
  if (frame_step.profiler) GetPerformanceCounter();
  // With a menu up, script events, damage zones, missiles and path zones all stand still.
  if (!MenuShown()) {
    ORV_SCRIPT_SendMainEvents();
    ORV_SCRIPT_DeliverQueuedEvents();
    ORV_DAMAGE_UpdateAllZones();
    ORV_MISSILE_UpdateAll();
    if (!first_frame_pending) ORV_PATHS_ManageZones();
  }
  ProfileSlot(5);
  LastFrameTime = FrameTime;
  // Kept for the next frame to compare against, so it must follow everything that still needs the
  // older value.
  frame_step.previous_mouse_buttons = frame_step.mouse_buttons;
  ORV_EDITOR_FeedScriptDebugger();
  // The frame's own scene has ended by now, so the bars need a scene of their own; if it cannot
  // begin, they are left out for this frame and the two thread times are not reset.
  if (frame_step.profiler && D().begin_scene()) {
    static const char* const kLabels[8] = {"Startup", "Player", "Render", "Particles",
                                           "Speech",  "Script", "Pathfinder", "Sound Thread"};
    ProfilerBarRow = 0;
    for (int i = 0; i < 6; ++i) KREPA_DrawProfilerBar(&ProfilerDisplayed[i], ProfilerMeasured[i], kLabels[i]);
    KREPA_DrawProfilerBar(&ProfilerDisplayed[6], PathfinderMeasuredTime, kLabels[6]);
    KREPA_DrawProfilerBar(&ProfilerDisplayed[7], AudioThreadMeasuredTime, kLabels[7]);
    PathfinderMeasuredTime = 0;
    AudioThreadMeasuredTime = 0;
    D().end_scene();
  }
  return 0;
}

// J: overlays and per-frame keys (also after a cinematic frame).
HRESULT Overlays() {
  ORV_PLAYER_DrawWaveText();
  D().update_frame_rate(true);
  if (frame_step.debug_overlay) {
    // The debug overlay is drawn outside the scene, which is reopened for the drawing that
    // follows.
    D().end_scene();
    KREPA_DrawDebugOverlay();
    D().begin_scene();
  }
  if (!ObjectDebugTextHidden) {
    if (DebugInfoFlags & 4)
      KREPA_DrawObjectDebugInfo(0);
    else if (FrameStatisticsShown || DevelopersSwitch)
      KREPA_DrawFrameStatistics();
  }
  if (!ORV_CINEMATIC_IsActive() && !cinemascope && ControlsOn() && !MenuShown()) {
    // Only noted here: step F has already passed, so the load happens in the next frame that
    // reaches it.
    if (ORV_INPUT_ActionNowPressed(kActionQuickLoad)) frame_step.quick_load_request = true;
    if (ORV_INPUT_ActionNowPressed(kActionQuickSave)) KREPA_ArmQuickSave();
    ORV_MENU_DrawSaveIcon();
  }
  D().end_scene();
  return AfterRendering();
}

void Escape() {
  // During cinemascope the key goes to the scripts as an event and no menu opens. Otherwise the
  // snapshot is taken before the menu starts, so it shows the game and not the menu.
  if (!cinemascope) {
    ORV_SNAPSHOT_Take("sct", 160, 100);
    ORV_TIME_Hold();
    ORV_MENU_Start();
    if (g_direct_input) g_direct_input->ClearState();
    ORV_PLAYER_ResetState(1);
  } else {
    ORV_SCRIPT_SendEventToAll(kEventKeyPressed, "");
  }
}

void IdleDemo() {
  KREPA_SwitchPlayMode(0, 1);
  script_requests.player_controls_off = true;
  ORV_MENU_Release(1);
  menu_state.menu_mode = 0;
  ORV_TIME_Resume();
  menu_state.idle_demo_request = false;
  menu_state.no_game_running = true;
  char path[512];
  std::snprintf(path, sizeof(path), "%sGraph\\Levels\\Level10\\level10.klf", "");
  ORV_LEVELFILE_Load(path);
  // Set after the load so that the next frame takes the first-frame path of step E for the new
  // level.
  first_frame_pending = true;
  startup_movie_state = 0;
  menu_state.new_quest_state = 0;
}

void ScreenMetrics() {
  s32 w = 640, h = 480;
  D().display_size(&w, &h);
  KREPA_SetScreenMetrics(w, h);
  // The charge widens the base of 350 by a quarter of its value: a charge of 100 gives 375.
  frame_step.focal_target = 350.0f + frame_step.bow_charge * 0.25f;
  KREPA_ComputeTimeWaves();
  if (frame_step.edit_mode) script_requests.player_controls_off = false;
}

void PlaceListener() {
  const CAMERA_STATE* cam = active_camera;
  // The camera angle is in degrees and is turned into radians here. Yaw 0 gives a front of (0, 0,
  // 1) and yaw 90 gives (-1, 0, 0); pitch is ignored, so the listener stays level.
  const float yaw = cam->angle.y * 0.017453292f;
  SOUND_VEC front{-std::sin(yaw), 0.0f, std::cos(yaw)};
  ORV_SOUND_PlaceListener(cam->transform.pos, front, SOUND_VEC{0.0f, 1.0f, 0.0f});
}
}  // namespace

// Returns 0, or kFail when the scene cannot begin. That failure and the idle demo return without
// AfterRendering, so LastFrameTime and the previous mouse buttons keep their older values.
HRESULT KREPA_FrameStep() {
  ++frame_step.frames;
  // A: clock.
  KREPA_FrameClock();
  if (frame_step.profiler) {
    // Cleared each frame so that slots an early exit never reaches show 0 and not the last frame's
    // time.
    std::memset(ProfilerMeasured, 0, sizeof(ProfilerMeasured));
    GetPerformanceCounter();
  }
  // The clamp comes before the cast because converting a negative float to an unsigned type is
  // undefined.
  FrameTimeInt = static_cast<u32>(std::fmax(0.0f, ORV_TIME_Get(true)));

  // B: keys that act before anything else.
  if (g_direct_input && g_direct_input->IsKeyNowPressed(kKeyF12)) {
    frame_step.portal_merge_vertex = !frame_step.portal_merge_vertex;
    HOLVA_ReleaseRoomBuffers();
    HOLVA_BuildRoomBuffers();
  }
  HOLVA_SetActiveCamera(&main_camera);  // the player camera
  // Measured at once, since the steps before D may already use the size or leave the frame early.
  if (D().display_changed()) {
    ScreenMetrics();
    menu_state.rebuild_request = true;
  }
  if (!frame_step.edit_mode && g_direct_input) {
    // Poll must come before the action mapping, which would otherwise work from the previous
    // frame's input.
    g_direct_input->Poll();
    KREPA_MapActionButtons();
  }

  // C: pending requests.
  if (KREPA_PlayStartupVideos() != 0) return AfterRendering();
  if (menu_state.new_game_request) KREPA_LoadFirstLevel();
  if (!first_frame_pending) ORV_PLAYER_PrepareFrame();
  if (g_direct_input && g_direct_input->IsKeyNowReleased(kKeyEscape) && !MenuShown()) Escape();
  if (menu_state.texture_reload_request) {
    HOLVA_ReloadAllTextures(HOLVA_CurrentDevice());
    ORV_CINEMATIC_RestoreBitmaps();
    menu_state.texture_reload_request = false;
  }
  if (script_requests.level_change_name[0] && script_requests.level_change_trigger == 200) {
    // Disarmed before the change runs, while the names are cleared only afterwards because the
    // call still reads them. A name alone does nothing: the trigger must be exactly 200.
    script_requests.level_change_trigger = -1;
    ORV_CHANGELEVEL_Change(script_requests.level_change_name, script_requests.level_change_target,
                           script_requests.level_change_angle, 0);
    script_requests.level_change_name[0] = script_requests.level_change_target[0] = 0;
  }
  if (menu_state.idle_demo_request) {
    IdleDemo();
    return 0;
  }

  // D: screen metrics and waves.
  ScreenMetrics();

  // E: first frame or interface mouse.
  if (first_frame_pending) {
    ORV_TIME_Get(true);
    KREPA_FirstFrame();
    return AfterRendering();
  }
  if (!frame_step.edit_mode && !MenuShown() && g_direct_input) {
    const POINT mouse{g_direct_input->mouse_x, g_direct_input->mouse_y};
    // The results are dropped; the order matters because the first hit stops the tests behind it,
    // so the bags are tried only when neither the book nor a container is under the mouse.
    if (!ORV_INTERFACE_MouseOverBook() && !ORV_INVENTORY_IsMouseOverContainer(mouse))
      ORV_INVENTORY_IsMouseOverPlayerBags(mouse);
  }
  // Skipped only for a paralysed player with no menu shown; with a menu up the mouse is handled
  // even then.
  if (!(player_paralysed && !MenuShown())) ORV_INTERFACE_HandleWorldMouse();
  frame_step.external_camera = false;
  D().set_render_state(RS_FOGENABLE, 0);

  // F: menu, quick save and quick load.
  if (ORV_MENU_Render() != 0) return AfterRendering();
  KREPA_QuickSaveStep();
  if (frame_step.quick_load_request) {
    // Cleared before the attempt, so a load that fails is not tried again and the frame simply
    // goes on.
    frame_step.quick_load_request = false;
    if (ORV_MENU_QuickLoad()) {
      menu_state.skip_frame_request = false;
      return AfterRendering();
    }
  }
  if (menu_state.skip_frame_request) {
    menu_state.skip_frame_request = false;
    return AfterRendering();
  }

  // G: scene start.
  D().set_render_state(RS_FOGENABLE, 1);
  if (ORV_CINEMATIC_IsActive()) {
    KREPA_PlayCinematicFrame();
    return Overlays();
  }
  ProfileSlot(0);
  // Set when the interface input returns non-zero. Movement, cameras, the first clear and the
  // world update are then left out, but particles, HUD, speech and cursor are still drawn.
  bool skip_world = false;
  if (!MenuShown()) {
    if (!player_paralysed && ORV_INTERFACE_ProcessFrameInput() != 0) skip_world = true;
    if (!skip_world && ControlsOn() && !player_paralysed) ORV_INTERFACE_ProcessGameKeys();
  }
  if (!skip_world) {
    ORV_PLAYER_FrameMovement();
    ORV_PLAYER_ManageAnimations();
    if (NoScriptCamera()) ORV_MINIMAP_CheckPlayerMoved();
    ProfileSlot(1);
    D().clear(3, 0xFF000000, 1.0f, nullptr);
    if (!D().begin_scene()) return kFail;

    // H: player body and cameras.
    KREPA_UpdatePlayerShield();
    // Falls with real time and stops at 0: a charge of 10 with a delta of 16 gives 0, not -6. The
    // focal target was computed in step D, so it follows one frame later.
    if (frame_step.bow_charge > 0) frame_step.bow_charge = std::fmax(0.0f, frame_step.bow_charge - RealFrameDelta);
    if (!first_frame_pending) ORV_SCRIPT_RunTimers();
    ORV_INTERACTIVE_UpdateAll();
    ORV_PLAYER_ManageHungerAndRegen(RealFrameDelta);
    ORV_ATMOSPHERE_Apply();
    // The shake has to be in the camera before it is prepared, and the listener is placed last
    // from the same camera.
    KREPA_ApplyScreenShake();
    HOLVA_PrepareCamera(active_camera);
    PlaceListener();
  } else {
    // Both branches must leave a scene open, because the drawing below and the end_scene in
    // Overlays rely on it.
    if (!D().begin_scene()) return kFail;
  }

  // I: world update and render.
  if (!first_frame_pending && !skip_world) {
    ORV_TREATZONE_Update(0);
    ORV_NPC_ManageAll();
    HOLVA_RenderBackground(1, 0);
  }
  ProfileSlot(2);
  ORV_FOG_Update();
  ORV_PARTICLES_UpdateAndDraw();
  ORV_PARTICLES_DrawObjectEffects();
  ProfileSlot(3);
  if (!frame_step.edit_mode && !player_paralysed) {
    ORV_SPELLS_LaunchPrecast();
    ORV_RUNES_ManageMagicMode();
    ORV_RUNES_UpdateSymbolDraws();
    ORV_LIGHT_UpdateTorch();
  }
  ORV_DAMAGE_DrawFlash();
  ORV_INTERFACE_DrawNote();
  ORV_SPELLS_Update();
  if (player.life <= 0) ORV_PLAYER_DrawTimedOverlay();
  if (!MenuShown() && !cinemascope) {
    ORV_INTERFACE_DrawHud();
    ORV_INTERFACE_DrawActiveSpellIcons();
  }
  HOLVA_RenderAllTextureBatches();
  KREPA_DrawLightFlares();
  D().clear(2, 0, 1.0f, nullptr);
  if (!frame_step.edit_mode) {
    ORV_SPEECH_DrawLines();
    ORV_SPEECH_UpdateFrame();
  }
  ProfileSlot(4);
  if (orv_timed_texts != nullptr && !orv_timed_texts->entries.empty()) {
    D().end_scene();
    // Entries age before they are drawn, by whole units: a FrameDelta of 16.7 counts as 16.
    ORV_TEXT_ListAge(orv_timed_texts, static_cast<s32>(FrameDelta));
    ORV_TEXT_ListDraw(orv_timed_texts);
    D().begin_scene();
  }
  ORV_INTERFACE_DrawHaloQueue();
  // Drawn after the HUD, texts and halos so that the cursor lies over them.
  ORV_INTERFACE_DrawCursor(0);
  return Overlays();
}
