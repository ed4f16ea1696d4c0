// Every hook table filled, slot by slot, from the bottom layer up. Each owner's header says
// what its slots are for. A slot is an event or a question that an upper layer answers; what
// lower code reads of an interactive object it reads from the object's engine part
// (app/interactive/io_engine_part.h), with no slot. The optional slots keep their defaults
// here (each owner's <OWNER>_HOOKS_OPTIONAL), by what they wait for:
//   waits for subsystem 2: OBJECT_DRAW_HOOKS::water_uv (the animated water);
//   waits for subsystem 4: LIGHT_HOOKS::notify_markers, BACKGROUND_PASS_HOOKS::shadow_casters;
//   waits for subsystem 5: OBJECT_DRAW_HOOKS' player skills, body yaw, pushes, body turn,
//     fire and player halos; ANIMATION_HOOKS whole (walks, runs and footsteps);
//     PATH_QUEUE_HOOKS::static_lights;
//   waits for subsystem 6: OBJECT_DRAW_HOOKS' particles and dissolves (burst, spell's end,
//     destruction); SOUND_HOOKS::water_splash; LIGHT_HOOKS::special_vision;
//   waits for subsystem 7: RENDER_HOOKS::book_open and dragged_object;
//   waits for subsystem 11: CHOOSER_HOOKS whole (the dialogs),
//     LIGHT_HOOKS::start_precalc, FOG_HOOKS::draw_marker,
//     PERSISTENCE_HOOKS::stop_light_precalc.
#include "shell/core/hook_tables.h"

#include <string>

#include "app/base/base_hooks.h"
#include "app/base/config_values.h"
#include "app/display/d3d_application.h"
#include "app/math/camera.h"
#include "app/movie/movie_player.h"
#include "app/sound/sound_hooks.h"
#include "app/sound/sound_layer.h"
#include "app/sound/speech_hooks.h"
#include "editor/editor_services.h"
#include "engine/animation/animation.h"
#include "engine/drawing/object_drawing.h"
#include "engine/drawing/texture_batches.h"
#include "engine/objects/links.h"
#include "engine/objects/prax.h"
#include "engine/background/background.h"
#include "engine/level/scene_load.h"
#include "engine/lights/lights.h"
#include "engine/navigation/path_queue.h"
#include "engine/physics/physics.h"
#include "engine/render/atmosphere.h"
#include "engine/render/background_passes.h"
#include "engine/render/fog_emitters.h"
#include "engine/render/level_renderer.h"
#include "engine/render/portal_visibility.h"
#include "game/characters/collision/background_normals.h"
#include "game/characters/character_hooks.h"
#include "game/characters/collision/collision.h"
#include "game/characters/physics/falling_physics.h"
#include "game/interface/combat_mode.h"
#include "game/interface/hud_slide.h"
#include "game/interface/interface_fades.h"
#include "game/interface/interface_hooks.h"
#include "game/interface/interface_services.h"
#include "game/interface/interface_staging.h"
#include "game/interface/world_clicks.h"
#include "game/interface/notes.h"
#include "game/magic/particle_pool.h"
#include "game/magic/spell_services.h"
#include "game/cinematics/cinematic_services.h"
#include "game/menus/levels.h"
#include "game/menus/menu_hooks.h"
#include "game/menus/menu_config.h"
#include "game/menus/menu_services.h"
#include "app/interactive/interactive_table.h"
#include "app/base/player_record.h"
#include "app/sys/paths.h"
#include "game/characters/inventory/inventory.h"
#include "game/characters/npc/npc.h"
#include "game/characters/npc/perception.h"
#include "app/base/game_clock.h"
#include "game/characters/player/player.h"
#include "game/characters/physics/thrown_objects.h"
#include "game/objects/scripts/commands/script_anim_commands.h"
#include "game/objects/scripts/commands/script_speech_commands.h"
#include "game/objects/table/io_record.h"
#include "game/objects/lifecycle/object_creation.h"
#include "game/objects/object_hooks.h"
#include "game/objects/object_services.h"
#include "game/objects/table/objects.h"
#include "game/objects/treat_zone/object_draw.h"
#include "game/persistence/level_change.h"
#include "game/persistence/level_content.h"
#include "game/persistence/persistence_hooks.h"
#include "shell/core/frame_step.h"
#include "shell/core/player_fight.h"
#include "shell/core/krepa.h"
#include "shell/core/screen_effects.h"
#include "shell/core/level_entry.h"
#include "shell/core/screen_effects.h"
#include "shell/core/startup_videos.h"

void KREPA_FillHookTables() {
  // app/base: the application object (the shell's Krepa, reached as ApplicationObject).
  BASE_HOOKS& base = KREPA_BaseHooks();
  base.application_exists = [] { return ApplicationObject != nullptr; };
  base.pause_application = [](bool pause) { ApplicationObject->Pause(pause); };
  base.main_window = []() -> HWND { return ApplicationObject->main_window; };
  base.send_window_message = HOLVA_DeliverWindowMessage;

  // app/movie: the start-up sequence's skip rule.
  VIDEO_HOOKS& video = ORV_VIDEO_Hooks();
  video.keys_may_skip = KREPA_StartupKeysMaySkip;

  // app/sound: the menus' settings file, the frame's camera choice, the object table and the
  // animation cache.
  SOUND_HOOKS& sound = ORV_SOUND_Hooks();
  sound.config_misc = [](const char* key) {
    std::string value;
    if (g_menu_config != nullptr) g_menu_config->ReadString("MISC", key, &value);
    return value;
  };
  // What the object records' kind data and the inventory say of an object.
  sound.object_owns_view = [](IO_RECORD* io) {
    CAMERA_DATA* camera = IO_Camera(io);
    return camera && active_camera == &camera->cam;
  };
  sound.object_voice_pitch = [](IO_RECORD* io) {
    const NPC_DATA* npc = IO_Npc(io);
    return npc ? npc->speak_pitch : 1.0f;
  };
  sound.object_sound_position = [](IO_RECORD* io) {
    SOUND_VEC at{};
    ORV_INVENTORY_GetIOSoundPosition(io, &at);
    return at;
  };
  sound.player_front_point = [] {
    SOUND_VEC at;
    ORV_PLAYER_GetFrontPoint(&at);
    return at;
  };
  sound.for_each_animation_sample = HOLVA_ForEachAnimationSample;
  // Noises: heard within the base times the sample's presence over the caller's divisor.
  sound.emit_audible_sound = [](const SOUND_VEC& at, IO_RECORD* source, float divisor, float presence) {
    ORV_NPC_EmitAudibleSound(&at, source, divisor, presence);
  };

  // app/sound, the speech: the scripts, the talk animation, the interface's cinemascope, the
  // scripts' controls switch and the editor's "Hide Speech" option.
  SPEECH_HOOKS& speech = ORV_SPEECH_Hooks();
  speech.cinemascope_on = [] { return cinemascope; };
  speech.cinemascope_opening = [] { return cinemascope_opening; };
  speech.player_controls_off = [] { return script_requests.player_controls_off; };
  speech.hide_speech = [] { return editor_switches.hide_speech; };
  speech.resume_script = ORV_SCRIPT_ResumeAfterSpeech;
  // The talk animation plays on the fourth layer.
  speech.start_talk = [](IO_RECORD* io, int index) { ORV_SCRIPT_SetLayerAnim(io, index, 3, false, false); };
  speech.stop_talk = [](IO_RECORD* io) {
    if (!io || !io->layers[3].cur_anim) return;
    HOLVA_StampActiveAnimation(io);
    io->layers[3].cur_anim = nullptr;
  };

  // engine/objects, the tweaks: the objects' model loader.
  TWEAK_HOOKS& tweaks = HOLVA_TweakHooks();
  tweaks.load_object = [](const char* path, const char* textures, u32 flags) {
    return ORV_INTERACTIVE_LoadObject(textures, path, flags);
  };

  // engine/objects: the scene readers hand their lights and their polygons on.
  SCENE_READER_HOOKS& scene_reader = HOLVA_SceneReaderHooks();
  scene_reader.add_light = HOLVA_AddSceneLight;
  scene_reader.rebuild_tile_lists = HOLVA_ComputeTilePolyLists;

  // engine/background: the pathfinder lets go of the anchors first.
  BACKGROUND_HOOKS& background = HOLVA_BackgroundHooks();
  background.before_anchors_freed = HOLVA_PathQueueStopOnGrid;

  // engine/navigation, the pathfinder: what a character was when it asked.
  HOLVA_PathQueueHooks().character = ORV_NPC_PathCharacter;

  // engine/navigation, the cylinder placement: the characters' climb rules.
  COLLISION_HOOKS& collision = HOLVA_CollisionHooks();
  collision.may_climb = [](IO_RECORD* io) { return ORV_COLLISION_MayClimb(io); };
  collision.fall_refuses = [](IO_RECORD* io, float rise, const HOLVA_VEC3& step) {
    return ORV_COLLISION_ClimbRefuses(io, rise, HOLVA_Length(&step));
  };

  // engine/physics: the falling boxes' advance and the debug view's marker particles.
  PHYSICS_HOOKS& physics = HOLVA_PhysicsHooks();
  physics.marker_particle = ORV_PARTICLES_SpawnMarker;
  physics.box_advance = ORV_PHYSICS_AdvanceBox;

  // engine/drawing: the texture batches' world draws go through the level renderer.
  MESH_BATCH_HOOKS& batches = HOLVA_MeshBatchHooks();
  batches.world_list = HOLVA_DrawWorldTriangles;
  batches.set_view = HOLVA_SetDeviceView;

  // engine/render: the spells' magic sight and particle pool, the frame step's mode.
  BACKGROUND_PASS_HOOKS& passes = HOLVA_BackgroundPassHooks();
  passes.magic_sight = [] { return magic_sight; };
  FOG_HOOKS& fog = ORV_FOG_Hooks();
  fog.get_free_particle = ORV_PARTICLES_GetFreeSlot;
  fog.spawn_particle = ORV_PARTICLES_SpawnFog;
  RENDER_HOOKS& render = HOLVA_RenderHooks();
  render.edit_mode = [] { return frame_step.edit_mode; };
  render.thrown_objects = ORV_PROJECTILE_ManageAll;
  render.interactive_objects = [](platform::d3d::IDirect3DDevice7* device) {
    ORV_INTERACTIVE_RenderAll(device, 0, 3200);
  };

  // engine/drawing, the objects' drawing: the object records' kind data, the frame's camera
  // choice, the portals and the level renderer's halo quads.
  OBJECT_DRAW_HOOKS& object_draw = HOLVA_ObjectDrawHooks();
  object_draw.describe_kind = ORV_INTERACTIVE_DescribeKindForDrawing;
  object_draw.portal_cull = [](IO_RECORD* io, HV3DOBJ*, const HOLVA_VEC3* position, const float*) -> s32 {
    if (!io) return HOLVA_PortalCullObject(nullptr, position);
    const PORTAL_CULL_OBJECT o = ORV_INTERACTIVE_PortalCullRecord(io);
    return HOLVA_PortalCullObject(&o, position);
  };
  object_draw.halo_quad = [](const D3DTLVERTEX quad[4]) {
    if (halo_quad_count >= MAX_HALO_QUADS) return;
    for (int k = 0; k < 4; ++k) halo_quads[halo_quad_count].v[k] = quad[k];
    ++halo_quad_count;
  };

  // engine/level: the interface's loading bar and the background's normals.
  LEVEL_SCENE_HOOKS& level_scene_hooks = HOLVA_LevelSceneHooks();
  level_scene_hooks.loading_progress = [](float advance) {
    ORV_INTERFACE_LoadingScreen(-1, loading_bar.position + advance);
  };
  level_scene_hooks.smooth_background_normals = HOLVA_SmoothBackgroundNormals;

  // game/objects: the running game's save, the level entry's level number, the frame step's
  // editing mode and the interface's cinemascope.
  OBJECTS_HOOKS& objects = ORV_OBJECTS_Hooks();
  objects.game_running = [] { return current_save_folder != -1; };
  objects.open_save = ORV_CHANGELEVEL_OpenSave;
  objects.close_save = ORV_CHANGELEVEL_CloseSave;
  objects.exists_in_save = ORV_CHANGELEVEL_ExistsInSave;
  objects.current_level = []() -> s32 {
    if (current_level_number < 0 && !level_content.klf_path.empty())
      current_level_number = ORV_LEVELS_GetLevelNumByName(level_content.klf_path.c_str());
    return current_level_number;
  };
  objects.instance_folder_made = [](IO_RECORD* io, const char* folder) {
    ORV_LEVELFILE_LogDirCreation(folder);
    ORV_LEVELFILE_WriteObjectInfo(io, folder);
  };
  // The frame step's editing mode and the interface's cinemascope time.
  objects.editing_mode = [] { return frame_step.edit_mode; };
  objects.level_loading = [] { return level_entry.level_loading; };
  objects.cinemascope_since = [] { return cinemascope_since; };
  objects.editor_view = [] {
    OBJECTS_EDITOR_VIEW v;
    v.hide = editor_switches.view_filters;
    v.show_all = editor_switches.show_all_markers;
    v.far_view = editor_switches.far_view;
    v.outline_rects = editor_switches.show_bounds;
    return v;
  };
  objects.object_under_cursor = [] { return object_under_cursor; };
  objects.forget_object = ORV_INTERFACE_ForgetObject;
  objects.pick_mode = [] { return interface_pick_mode; };
  objects.reset_hud_slide_timer = ORV_INTERFACE_ResetSlideTimer;
  objects.player_strike_charge = []() -> u32 {
    const u32 start = player_fight_state.strike_start, now = ORV_TIME_GetUInt();
    return start != 0 && now > start ? now - start : 0;
  };
  // The staging commands: the application serves the cinematic, the screen effects shake and
  // fade, the interface and the menus show the rest.
  objects.play_cinematic = [](const char* name, bool preload) {
    CinematicRequest.name = name;
    CinematicRequest.preload = preload;
  };
  objects.stop_cinematic = KREPA_StopCinematic;
  objects.set_cinemascope = [](bool on, bool slide) { ORV_INTERFACE_SetCinemascope(on, slide); };
  objects.add_screen_shake = KREPA_AddScreenShake;
  objects.start_world_fade = KREPA_StartFade;
  objects.set_interface_visible = [](bool show, bool slide) { ORV_INTERFACE_SetVisible(show, !slide); };
  objects.note_open = [] { return note_state.kind != NOTE_NONE; };
  objects.open_note = ORV_INTERFACE_OpenNote;
  objects.close_note = [] { ORV_INTERFACE_CloseNote(); };
  objects.book_open_close = ORV_INTERFACE_BookOpenClose;
  objects.popup_allowed = [] { return interface_state != INTERFACE_OWNS_CURSOR && !interface_book.open; };
  objects.set_map_marker = ORV_MINIMAP_SetMarker;
  objects.remove_map_marker = ORV_MINIMAP_RemoveMarker;
  objects.return_to_main_menu = ORV_INTERFACE_ReturnToMainMenu;
  objects.end_game = [] {
    menu_state.game_finished = true;
    ORV_SOUND_StopMixer(ORV_SOUND_MixerGame);
    ORV_MENU_Start();
    ORV_MENU_StartCredits();
  };

  // game/characters: the level load under way, the interface's level maps, cinemascope, look
  // state and combat mode, the frame's screen shake and the main menu.
  CHARACTERS_HOOKS& characters = ORV_CHARACTERS_Hooks();
  characters.level_loading = [] { return level_entry.level_loading; };
  characters.clear_map_markers = ORV_MINIMAP_ClearMarkers;
  characters.clear_view_effects = [] {
    screen_shake = SCREEN_SHAKE{};
    cinemascope = false;
    cinemascope_opening = 0;
  };
  characters.open_main_menu = ORV_MENU_Start;
  characters.close_illustration = KREPA_CloseIllustration;
  characters.reset_interface_fades = ORV_INTERFACE_ResetFades;
  characters.clear_look_state = [] { mouse_look = false; };
  characters.leave_combat_mode = [] { ORV_INTERFACE_SetCombatMode(COMBAT_MODE_LEAVE); };

  // game/interface: the frame step's editor play mode.
  ORV_INTERFACE_Hooks().editor_play_mode = [] { return frame_step.editor_play_mode; };

  // game/menus: the application's video mode and antialiasing, the cinematic's bitmaps.
  MENU_HOOKS& menus = ORV_MENU_Hooks();
  menus.apply_video_mode = KREPA_ApplyVideoMode;
  menus.apply_antialiasing = KREPA_ApplyAntialiasing;
  menus.restore_cinematic_bitmaps = ORV_CINEMATIC_RestoreBitmaps;

  // game/persistence: the frame's screen fade, stopped by the level clear.
  PERSISTENCE_HOOKS& persistence = ORV_PERSISTENCE_Hooks();
  persistence.clear_screen_fade = [] {
    screen_fade.direction = 0;
    screen_fade.duration = 0;
  };
  ORV_INTERFACE_Hooks().menu_start = ORV_MENU_Start;
  ORV_INTERFACE_Hooks().level_name_by_num = ORV_LEVELS_GetLevelNameByNum;
}
