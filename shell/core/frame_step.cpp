// The frame step in its fixed order. Steps that belong to subsystems still to come call
// their stand-ins (each header says which subsystem it waits for), so the order is already
// the game's.
#include "shell/core/frame_step.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "app/base/build_config.h"
#include "app/base/player_record.h"
#include "app/input/actions.h"
#include "game/characters/damage/damage_zones.h"
#include "game/characters/damage/death_fade.h"
#include "game/characters/inventory/inventory.h"
#include "game/characters/npc/npc.h"
#include "game/characters/physics/missiles.h"
#include "game/characters/player/player_avatar.h"
#include "game/characters/player/player_movement.h"
#include "game/interface/interface_staging.h"
#include "game/interface/notes.h"
#include "game/interface/player_keys.h"
#include "game/interface/frame_input.h"
#include "game/interface/world_clicks.h"
#include "game/magic/rune_drawing.h"
#include "game/magic/torch_light.h"
#include "game/objects/scripts/commands/script_world_commands.h"
#include "game/objects/table/objects.h"
#include "game/objects/treat_zone/treat_zone.h"
#include "shell/core/debug_displays.h"
#include "shell/core/frame_cameras.h"
#include "shell/core/frame_services.h"
#include "shell/core/krepa.h"
#include "shell/core/level_entry.h"
#include "shell/core/player_fight.h"
#include "shell/core/screen_effects.h"
#include "app/base/root_directory.h"
#include "app/base/game_clock.h"
#include "app/display/d3d_application.h"
#include "app/draw/draw.h"
#include "app/draw/frame_display.h"
#include "app/input/input_object.h"
#include "app/text/timed_texts.h"
#include "app/base/screen_metrics.h"
#include "app/sound/sound_layer.h"
#include "app/sound/speech.h"
#include "editor/editor_services.h"
#include "editor/snapshot.h"
#include "app/textures/texture.h"
#include "app/math/camera.h"
#include "engine/drawing/texture_batches.h"
#include "engine/lights/lights.h"
#include "engine/render/portal_visibility.h"
#include "engine/render/fog_emitters.h"
#include "engine/render/level_renderer.h"
#include "engine/render/room_buffers.h"
#include "game/characters/character_services.h"
#include "game/characters/damage/damage.h"
#include "game/characters/paths/path_editor.h"
#include "game/characters/paths/zones.h"
#include "game/cinematics/cinematic_services.h"
#include "game/interface/interface_services.h"
#include "game/interface/screen_helpers.h"
#include "game/menus/menu_services.h"
#include "game/objects/object_services.h"
#include "game/objects/scripts/script_events.h"
#include "game/persistence/level_change.h"
#include "game/persistence/level_content.h"
#include "game/magic/particle_pool.h"
#include "game/magic/spell_services.h"
#include "shell/core/startup_videos.h"

// Runs one frame in a fixed order: clock, keys, pending requests, menu, player, cameras, world,
// effects, interface, overlays. KREPA_RunFrameStep names the application to draw on and calls
// KREPA_FrameStep. A frame that draws the world or a cinematic ends through Overlays, which closes
// the scene and goes on to AfterRendering; menus, loads and the first frame go to AfterRendering
// directly. Only the idle demo and a scene that fails to begin return without it. Requests raised
// late in one frame wait in frame_step or menu_state for an early step of the next.
FRAME_STEP_STATE frame_step;
// ProfileSlot fills these six while the profiler is on. The display array has two more, for the
// pathfinder and audio times below, which are zeroed once their bars are drawn.
s32 ProfilerMeasured[6] = {};
s32 ProfilerDisplayed[8] = {};
volatile s32 PathfinderMeasuredTime = 0;
volatile s32 AudioThreadMeasuredTime = 0;
u32 FrameStepClearColour = 0x00000000;

namespace {
constexpr HRESULT kFail = static_cast<HRESULT>(0x80004005);
constexpr int kKeyEscape = 1, kKeyF10 = 0x44, kKeyF12 = 0x58;
constexpr int kKeyPortalView = 0x19;  // P, editing configuration only
constexpr u16 kCombatMode = 0x40;
constexpr float kDeathOverlayMs = 2000;

bool MenuShown() { return menu_state.menu_mode != 0; }
bool ControlsOn() { return !script_requests.player_controls_off; }
bool NoScriptCamera() { return script_requests.script_camera <= 0; }

// The cinemascope's bands while its borders are out (sliding or standing): the top and bottom
// of the target black at depth 0, so that nothing of the world draws over them.
void ClearCinemascopeBands() {
  if (cinemascope_opening == 0) return;
  s32 w = 0, h = 0;
  KREPA_FrameDisplaySize(&w, &h);
  // An opening of 100 at a vertical scale of 1.5 gives bands of 150 pixels: rows 0 to 150 and the
  // last 150 rows of the display.
  const LONG b = static_cast<LONG>(std::trunc(cinemascope_opening * screen_metrics.scale_y));
  const RECT top{0, 0, w, b}, bottom{0, h - b, w, h};
  KREPA_FrameClear(3, 0xFF000000u, 0.0f, &top);
  KREPA_FrameClear(3, 0xFF000000u, 0.0f, &bottom);
}
constexpr float kLightSelectionReach = 0.6f;  // of the camera's clip depth

void ProfileSlot(int slot) {
  if (!frame_step.profiler) return;
  // Stores the time since the last counter mark and then sets a new mark, so the slots measure
  // consecutive spans of the frame. A slot's label names the span that ends at its call.
  ProfilerMeasured[slot] = GetCounterElapsed();
  GetPerformanceCounter();
}

void PortalTexts();

// K: after rendering; every early way out of the frame comes here.
HRESULT AfterRendering() {
  if (direct_input && direct_input->IsKeyNowPressed(kKeyF10)) ORV_SNAPSHOT_FrameHook();
  // The request is kept while the first frame is pending and served once after that.
  if (frame_step.post_load_smoke && !first_frame_pending) {
    frame_step.post_load_smoke = false;
    ORV_PARTICLES_SmokeAheadOfPlayer();
  }
  // Sets a fresh mark so that slot 5 times only the script, damage, missile and zone work below,
  // even when the frame came here early and skipped the other slots.
  if (frame_step.profiler) GetPerformanceCounter();
  // While a menu is shown none of these run, so queued script events wait until it closes.
  if (!MenuShown()) {
    ORV_SCRIPT_SendMainEvents();
    ORV_SCRIPT_DeliverQueuedEvents();
    ORV_DAMAGE_UpdateAllZones();
    ORV_MISSILE_UpdateAll();
    if (!first_frame_pending && !frame_step.edit_mode) ORV_PATHS_ManageZones();
  }
  ProfileSlot(5);
  // Takes the time of this frame's start, not the present time, so the work done during this frame
  // counts in the next delta.
  LastFrameTime = FrameTime;
  frame_step.previous_mouse_buttons = frame_step.mouse_buttons;
  ORV_EDITOR_FeedScriptDebugger();
  // Overlays has already ended its scene, so the bars need one of their own. If it can't begin,
  // the two thread times keep their values.
  if (frame_step.profiler && KREPA_FrameBeginScene()) {
    static const char* const kLabels[8] = {"Startup", "Player", "Render", "Particles",
                                           "Speech",  "Script", "Pathfinder", "Sound Thread"};
    ProfilerBarRow = 0;
    for (int i = 0; i < 6; ++i) KREPA_DrawProfilerBar(&ProfilerDisplayed[i], ProfilerMeasured[i], kLabels[i]);
    KREPA_DrawProfilerBar(&ProfilerDisplayed[6], PathfinderMeasuredTime, kLabels[6]);
    KREPA_DrawProfilerBar(&ProfilerDisplayed[7], AudioThreadMeasuredTime, kLabels[7]);
    PathfinderMeasuredTime = 0;
    AudioThreadMeasuredTime = 0;
    KREPA_FrameEndScene();
  }
  return 0;
}

// J: overlays and per-frame keys (also after a cinematic frame).
HRESULT Overlays() {
  ORV_PLAYER_DrawWaveText();
  KREPA_FrameUpdateRate(true);
  if (frame_step.debug_overlay) {
    // The debug overlay is drawn between scenes; the scene is reopened for the texts that follow
    // and ended again below.
    KREPA_FrameEndScene();
    KREPA_DrawDebugOverlay();
    KREPA_FrameBeginScene();
  }
  if (!ObjectDebugTextHidden) {
    // Bit 2 of the flags wins over the statistics, so the two displays never appear together.
    if (DebugInfoFlags & 4)
      KREPA_DrawObjectDebugInfo(0);
    else if (FrameStatisticsShown || DevelopersSwitch)
      KREPA_DrawFrameStatistics();
  }
  PortalTexts();
  // The keys only raise requests here; step F of a later frame serves them. A save armed in frame
  // 10 takes its snapshot in frame 11 and is written in frame 12, if both frames reach that step.
  if (!ORV_CINEMATIC_IsActive() && !cinemascope && ControlsOn() && !MenuShown()) {
    if (ORV_INPUT_ActionNowPressed(ACTION_QUICKLOAD)) frame_step.quick_load_request = true;
    if (ORV_INPUT_ActionNowPressed(ACTION_QUICKSAVE)) KREPA_ArmQuickSave();
    ORV_MENU_DrawSaveIcon();
  }
  KREPA_FrameEndScene();
  return AfterRendering();
}

void Escape() {
  if (!cinemascope) {
    // Taken before the menu starts, under the same name and size as the quick save's snapshot.
    ORV_SNAPSHOT_Take("sct", 160, 100);
    ORV_TIME_Hold();
    ORV_MENU_Start();
    if (direct_input) direct_input->ClearState();
    ORV_PLAYER_ResetState(1);
  } else {
    // During cinemascope the key opens no menu; the scripts get it as an event and decide what it
    // does.
    ORV_SCRIPT_SendEventToAll(SM_KEY_PRESSED, "");
  }
}

void IdleDemo() {
  KREPA_SwitchPlayMode(0, 1);
  script_requests.player_controls_off = true;
  ORV_INTERFACE_SetVisible(0, 0);
  ORV_MENU_Release(1);
  menu_state.menu_mode = 0;
  ORV_TIME_Resume();
  startup_movie_state = 14;
  menu_state.idle_demo_request = false;
  menu_state.no_game_running = true;
  ORV_INTERFACE_LoadingScreen(-2, 0);  // a fresh bar: position 0 of 108
  ORV_INTERFACE_LoadingScreen(10, 0);
  char path[512];
  std::snprintf(path, sizeof(path), "%sGraph\\Levels\\Level10\\level10.klf", KREPA_RootDirectory.c_str());
  ORV_LEVELFILE_Load(path);
  // Sends the next frame through KREPA_FirstFrame instead of a normal world update.
  first_frame_pending = true;
  startup_movie_state = 0;
  menu_state.new_quest_state = 0;
}

void ScreenMetrics() {
  s32 w = 640, h = 480;
  KREPA_FrameDisplaySize(&w, &h);
  KREPA_SetScreenMetrics(w, h);
  // The target is 350 with no bow charge; a charge of 100 raises it to 375.
  frame_step.focal_target = 350.0f + frame_step.bow_charge * 0.25f;
  KREPA_ComputeTimeWaves();
  // Repeated each time the metrics are set, so a script can't keep the controls off in edit mode.
  if (frame_step.edit_mode) script_requests.player_controls_off = false;
}

// E3: the object under the cursor, read by the interface.
void LookUpObjectUnderCursor(u32 zone_flags) {
  // Combat mode or a drag that is just starting clears the object, so that the interface finds
  // nothing to act on.
  if ((player.interface_flags & kCombatMode) || inventory_drag_starting) {
    object_under_cursor = nullptr;
    return;
  }
  // Returns without touching object_under_cursor: while an object is dragged or a script camera
  // runs, the last answer stays.
  if (dragged_object || script_requests.script_camera > 0) return;
  // Only bit 0, the book, blocks the search. Over a container or the player's bags it still runs,
  // because KREPA_GetObjectUnderCursor looks in the inventories first.
  if (ControlsOn() && !mouse_look && !(zone_flags & 1) && interface_state != INTERFACE_OWNS_CURSOR && direct_input) {
    object_under_cursor = KREPA_GetObjectUnderCursor(POINT{direct_input->mouse_x, direct_input->mouse_y}, 0);
  } else {
    object_under_cursor = nullptr;
  }
}

// J5: the editor's portal displays name their mode and counters.
void PortalTexts() {
  if (editor_switches.portal_view_mode < 1 || editor_switches.portal_view_mode > 4 || !frame_step.debug_overlay) return;
  static const char* const kModes[4] = {"2DPortals_ROOM: %d", "3DPortals_ROOM: %d - Vis %d",
                                        "3DPortals_ROOM(Transform): %d - Vis %d",
                                        "3DPortals_ROOM(TransformSC): %d - Vis %d"};
  char text[96];
  // Modes 1 to 4 pick entries 0 to 3. The first format takes a single number; printf functions
  // ignore the surplus argument.
  std::snprintf(text, sizeof(text), kModes[editor_switches.portal_view_mode - 1], portal_stats.rooms,
                portal_stats.visible);
  KREPA_FrameDebugText(320, 240, text);
  if (portal_stats.batches > 0) {
    std::snprintf(text, sizeof(text), "Batches: %d", portal_stats.batches);
    KREPA_FrameDebugText(320, 257, text);
  }
  KREPA_FrameDebugText(0, 284, frame_step.portal_merge_vertex ? "Portal MergeVertex" : "Portal Non MergeVertex");
  if (portal_stats.new_clipper) KREPA_FrameDebugText(0, frame_step.portal_merge_vertex ? 274 : 240, "New Clipp");
}

// I6 to I9: the screen effects over the world, blended and without depth writes: the
// magic-sight veil, the flying eye's overlay, the paralysed player's blue veil, the fade.
void ScreenEffects() {
  namespace d3d = platform::d3d;
  d3d::IDirect3DDevice7* device = HOLVA_CurrentDevice();
  KREPA_FrameSetRenderState(d3d::D3DRENDERSTATE_ALPHABLENDENABLE, 1);
  KREPA_FrameSetRenderState(d3d::D3DRENDERSTATE_ZWRITEENABLE, 0);
  KREPA_FrameSetRenderState(RS_SRCBLEND, d3d::D3DBLEND_ONE);
  KREPA_FrameSetRenderState(RS_DESTBLEND, d3d::D3DBLEND_ONE);
  if (magic_sight) KREPA_DrawMagicSightVeil(device);
  if (flying_eye.state != 0) KREPA_DrawFlyingEyeOverlay(device);
  if (player_paralysed)  // additive: the eye's overlay sets one / one back
    KREPA_FrameDrawRect(0, 0, static_cast<float>(screen_metrics.width), static_cast<float>(screen_metrics.height), 0.0001f,
                  0xFF3333FFu);
  // Drawn last so that the fade covers the veils and the eye's overlay as well.
  if (screen_fade.direction != 0) KREPA_DrawFade(device);
  // Render states stay on the device until they are changed, so both are put back for the drawing
  // that follows.
  KREPA_FrameSetRenderState(d3d::D3DRENDERSTATE_ALPHABLENDENABLE, 0);
  KREPA_FrameSetRenderState(d3d::D3DRENDERSTATE_ZWRITEENABLE, 1);
}
}  // namespace

HRESULT KREPA_FrameStep() {
  ++frame_step.frames;
  // A: clock.
  KREPA_FrameClock();
  if (frame_step.profiler) {
    // Slots that an early way out skips then show 0 instead of the last frame's time.
    std::memset(ProfilerMeasured, 0, sizeof(ProfilerMeasured));
    GetPerformanceCounter();
  }
  // Reads the clock again after the frame clock has shifted its start. A negative reading is
  // raised to 0 first, since converting a negative float to an unsigned integer is undefined.
  FrameTimeInt = static_cast<u32>(std::fmax(0.0f, ORV_TIME_Get(true)));

  // B: keys that act before anything else.
  if (direct_input && direct_input->IsKeyNowPressed(kKeyF12)) {
    frame_step.portal_merge_vertex = !frame_step.portal_merge_vertex;
    HOLVA_ReleaseRoomBuffers();
    HOLVA_BuildRoomBuffers(HOLVA_CurrentDevice());
  }
  HOLVA_SetActiveCamera(&main_camera);  // the player camera
  if (KREPA_FrameDisplayChanged()) {
    ScreenMetrics();
    menu_state.rebuild_request = true;
  }
  if (!frame_step.edit_mode && direct_input) {
    direct_input->Poll();
    KREPA_MapActionButtons();
  }

  // C: pending requests.
  if (KREPA_PlayStartupVideos() != 0) return AfterRendering();
  if (menu_state.new_game_request) KREPA_StartNewGame();
  if (!first_frame_pending) ORV_PLAYER_PrepareFrame();
  if (direct_input && direct_input->IsKeyNowReleased(kKeyEscape) && !MenuShown()) Escape();
  if (menu_state.texture_reload_request) {
    HOLVA_ReloadAllTextures(HOLVA_CurrentDevice());
    ORV_CINEMATIC_RestoreBitmaps();
    menu_state.texture_reload_request = false;
  }
  // A level change with a fade waits while the world fades out.
  script_requests.level_change_trigger = ORV_SCRIPT_AdvanceLevelChangeTrigger(script_requests.level_change_trigger, FrameDelta);
  // The change needs both a name and a trigger of exactly 200. The trigger goes to -1 before the
  // level is loaded, so the same request can't fire again.
  if (script_requests.level_change_name[0] && script_requests.level_change_trigger == 200) {
    script_requests.level_change_trigger = -1;
    ORV_CHANGELEVEL_Change(script_requests.level_change_name, script_requests.level_change_target,
                           script_requests.level_change_angle, 0);
    // The new level fades in from the black the change faded out to.
    if (screen_fade.direction < 0) KREPA_StartFade(1, LEVEL_CHANGE_FADE_MS, screen_fade.colour);
    // Cleared only now because the change reads both strings; the empty name keeps the test above
    // false.
    script_requests.level_change_name[0] = script_requests.level_change_target[0] = 0;
  }
  if (menu_state.idle_demo_request) {
    IdleDemo();
    // Skips AfterRendering, so no scripts, zones or missiles run on the freshly loaded level
    // before its first frame.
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
  // The first match wins: 1 for the book, 4 for a container, 2 for the player's bags. With the
  // book over the bags the result is 1.
  u32 zone_flags = 0;
  if (!frame_step.edit_mode && !MenuShown() && direct_input) {
    const POINT mouse{direct_input->mouse_x, direct_input->mouse_y};
    if (ORV_INTERFACE_MouseOverBook()) zone_flags = 1;
    else if (ORV_INVENTORY_IsMouseOverContainer(mouse)) zone_flags = 4;
    else if (ORV_INVENTORY_IsMouseOverPlayerBags(mouse)) zone_flags = 2;
  }
  LookUpObjectUnderCursor(zone_flags);
  // Comes after the lookup, whose result it reads. A paralysed player loses the world mouse, but
  // not while a menu is shown.
  if (!(player_paralysed && !MenuShown())) ORV_INTERFACE_HandleWorldMouse();
  if (!KREPA_IsGameConfiguration() && direct_input && direct_input->IsKeyNowPressed(kKeyPortalView)) {
    // Mode 1 also leads to 2, so the key never selects 1. The remainder keeps larger values inside
    // the table: 7 is read as 2 and gives 3.
    static const s32 kNext[5] = {2, 2, 3, 4, 0};  // 0 -> 2 -> 3 -> 4 -> 0
    editor_switches.portal_view_mode = kNext[editor_switches.portal_view_mode % 5];
  }
  // Reset each frame, before the camera sources of step H set it again; otherwise an external view
  // would outlast its source.
  active_camera_external = editor_switches.third_person;
  // Fog stays off while the menu draws and comes back at step G.
  KREPA_FrameSetRenderState(RS_FOGENABLE, 0);

  // F: menu, quick save and quick load.
  if (ORV_MENU_Render() != 0) return AfterRendering();
  KREPA_QuickSaveStep();
  if (frame_step.quick_load_request) {
    // Cleared before the load, so that a load that fails is not tried again every frame.
    frame_step.quick_load_request = false;
    if (ORV_MENU_QuickLoad()) {
      // A successful load ends this frame anyway; a skip request left standing would cost the next
      // one too.
      menu_state.skip_frame_request = false;
      return AfterRendering();
    }
  }
  if (menu_state.skip_frame_request) {
    menu_state.skip_frame_request = false;
    return AfterRendering();
  }

  // G: scene start.
  KREPA_FrameSetRenderState(RS_FOGENABLE, 1);
  if (ORV_CINEMATIC_IsActive()) {
    KREPA_PlayCinematicFrame();
    return Overlays();
  }
  ProfileSlot(0);
  // Set when the frame input answers nonzero. Movement, clearing, cameras and the world render are
  // then left out, while effects, interface and overlays still run.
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
    KREPA_FrameClear(3, 0xFF000000 | FrameStepClearColour, 1.0f, nullptr);
    // Has to follow the full clear, which would wipe the bands.
    ClearCinemascopeBands();
    if (!KREPA_FrameBeginScene()) return kFail;

    // H: player body and cameras.
    KREPA_UpdatePlayerAndCameras();
  } else {
    // The steps below draw whether or not the world was skipped, so a scene is begun on this path
    // too.
    if (!KREPA_FrameBeginScene()) return kFail;
  }

  // I: world update and render.
  if (!first_frame_pending && !skip_world) {
    ORV_TREATZONE_Update(0);
    ORV_NPC_ManageAll();
    // The static lights near the camera light the objects and characters (the player's body
    // among them) as the level's own dynamic lights do.
    if (NoScriptCamera() && active_camera)
      HOLVA_SelectLightsForPos(&active_camera->transform.pos, active_camera->clip_depth * kLightSelectionReach, 0);
    HOLVA_RenderBackground(1, 0);
  }
  ProfileSlot(2);
  if (editor_switches.path_view) ORV_PATHS_DrawAll(HOLVA_CurrentDevice());
  ORV_FOG_Update();
  ORV_PARTICLES_UpdateAndDraw();
  ORV_PARTICLES_DrawObjectEffects();
  ProfileSlot(3);
  if (frame_step.edit_mode) {
    char text[48];
    std::snprintf(text, sizeof(text), "EDIT MODE - Selected %d", editor_switches.selected_objects);
    KREPA_FrameDebugText(100, 2, text);
  }
  // Paralysis stops new casting, rune drawing and the torch; spells already running are still
  // updated further down.
  if (!frame_step.edit_mode && !player_paralysed) {
    ORV_SPELLS_LaunchPrecast();
    ORV_RUNES_ManageMagicMode();
    ORV_RUNES_UpdateSymbolDraws();
    ORV_LIGHT_UpdateTorch();
  }
  ScreenEffects();
  ORV_DAMAGE_DrawFlash(HOLVA_CurrentDevice());
  ORV_INTERFACE_DrawNote();
  ORV_SPELLS_Update();
  if (player_death_time > kDeathOverlayMs) ORV_PLAYER_DrawTimedOverlay();
  if (!MenuShown() && !cinemascope) {
    ORV_INTERFACE_DrawHud();
    ORV_INTERFACE_DrawActiveSpellIcons();
  }
  HOLVA_RenderTextureBatchesOfKind(1);
  HOLVA_RenderAllTextureBatches();
  KREPA_FrameSetRenderState(RS_FOGENABLE, 1);
  KREPA_DrawLightFlares();
  KREPA_FrameSetRenderState(RS_FOGENABLE, 0);
  // Clears depth only, so that speech lines, halos and the cursor are not hidden behind the world
  // already drawn.
  KREPA_FrameClear(2, 0, 1.0f, nullptr);
  if (!frame_step.edit_mode) {
    ORV_SPEECH_DrawLines();
    ORV_SPEECH_UpdateFrame();
  }
  ProfileSlot(4);
  if (orv_timed_texts != nullptr && !orv_timed_texts->entries.empty()) {
    // The timed texts are drawn between scenes, and the scene is reopened for the halos and the
    // cursor. The cast drops the fraction, so a delta of 16.7 ages them by 16.
    KREPA_FrameEndScene();
    ORV_TEXT_ListAge(orv_timed_texts, static_cast<s32>(FrameDelta));
    ORV_TEXT_ListDraw(orv_timed_texts);
    KREPA_FrameBeginScene();
  }
  ORV_INTERFACE_DrawHaloQueue();
  // Comes after the halos so that the cursor lies over them.
  ORV_INTERFACE_DrawCursor(0);
  return Overlays();
}

HRESULT KREPA_RunFrameStep(CD3DApplication* app) {
  // Checked before anything runs, so a missing framework or device leaves the clock and the frame
  // count untouched.
  if (!app || !app->framework || !app->device) return E_FAIL;
  // The display operations draw on this application's framework and device; the display may
  // be rebuilt under the next frame, which names it again.
  KREPA_SetFrameApplication(app);
  return KREPA_FrameStep();
}
