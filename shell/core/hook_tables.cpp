// Every hook table filled, slot by slot, from the bottom layer up. Each owner's header says
// what its slots are for; the optional slots, whose fillers are subsystems not built yet,
// keep their defaults here:
//   ANIMATION_HOOKS, OBJECT_DRAW_HOOKS, SCENE_OBJECT_HOOKS, TWEAK_HOOKS: every slot (the
//     interactive objects and the particles);
//   COLLISION_HOOKS, PATH_QUEUE_HOOKS: every slot (the characters);
//   PHYSICS_HOOKS::box_advance (the game's physics); LIGHT_HOOKS::notify_markers,
//   special_vision, start_precalc (the objects, the spells, the editor's light worker);
//   BACKGROUND_PASS_HOOKS::shadow_casters, RENDER_HOOKS::book_open, thrown_objects,
//   interactive_objects, dragged_object (the objects and the in-game interface);
//   FOG_HOOKS::draw_marker (the editor's markers).
#include "shell/core/hook_tables.h"

#include <string>

#include "app/base/base_hooks.h"
#include "app/base/config_values.h"
#include "app/display/d3d_application.h"
#include "app/math/camera.h"
#include "app/movie/movie_player.h"
#include "app/sound/sound_services.h"
#include "app/sound/speech_services.h"
#include "editor/editor_services.h"
#include "engine/mesh/drawing/scene_objects.h"
#include "engine/mesh/drawing/texture_batches.h"
#include "engine/mesh/drawing/vertex_lighting.h"
#include "engine/mesh/objects/prax.h"
#include "engine/scene/background/accessors.h"
#include "engine/scene/background/background.h"
#include "engine/scene/level/scene_load.h"
#include "engine/scene/lights/lights.h"
#include "engine/scene/navigation/path_queue.h"
#include "engine/scene/physics/physics.h"
#include "engine/scene/render/atmosphere.h"
#include "engine/scene/render/background_passes.h"
#include "engine/scene/render/fog_emitters.h"
#include "engine/scene/render/level_renderer.h"
#include "engine/scene/render/portal_visibility.h"
#include "game/characters/background_normals.h"
#include "game/interface/interface_services.h"
#include "game/magic/particle_pool.h"
#include "game/magic/spell_services.h"
#include "game/menus/menu_config.h"
#include "game/objects/object_services.h"
#include "shell/core/frame_step.h"
#include "shell/core/startup_videos.h"

void KREPA_FillHookTables() {
  // app/base: the application object (the shell's Krepa, reached as ApplicationObject).
  BASE_HOOKS& base = KREPA_BaseHooks();
  base.application_exists = [] { return ApplicationObject != nullptr; };
  base.pause_application = [](bool pause) { ApplicationObject->Pause(pause); };
  base.main_window = []() -> HWND { return ApplicationObject->main_window; };
  base.send_window_message = HOLVA_DeliverWindowMessage;

  // app/movie: the start-up sequence's skip rule.
  VIDEO_SERVICES& video = ORV_VIDEO_Services();
  video.keys_may_skip = KREPA_StartupKeysMaySkip;

  // app/sound: the menus' settings file and the frame's camera choice.
  SOUND_SERVICES& sound = ORV_SOUND_Services();
  sound.config_misc = [](const char* key) {
    std::string value;
    if (g_menu_config != nullptr) g_menu_config->ReadString("MISC", key, &value);
    return value;
  };
  sound.camera_is_player_eye = [] { return active_camera == &main_camera && !frame_step.external_camera; };

  // app/sound, the speech: the object table, the interface's cinemascope, the scripts'
  // controls switch and the editor's "Hide Speech" option.
  SPEECH_SERVICES& speech = ORV_SPEECH_Services();
  speech.object_index = [](IO_RECORD* io) { return static_cast<int>(ORV_INTERACTIVE_GetIndex(io)); };
  speech.cinemascope_on = [] { return cinemascope; };
  speech.cinemascope_opening = [] { return cinemascope_opening; };
  speech.player_controls_off = [] { return script_requests.player_controls_off; };
  speech.hide_speech = [] { return editor_switches.hide_speech; };

  // engine/mesh/objects: the scene readers hand their lights and their polygons on.
  SCENE_READER_HOOKS& scene_reader = HOLVA_SceneReaderHooks();
  scene_reader.add_light = HOLVA_AddSceneLight;
  scene_reader.rebuild_tile_lists = HOLVA_ComputeTilePolyLists;

  // engine/scene/background: the pathfinder lets go of the anchors first.
  BACKGROUND_HOOKS& background = HOLVA_BackgroundHooks();
  background.before_anchors_freed = HOLVA_PathQueueStopOnGrid;

  // engine/scene/lights: the object drawing's vertex lighting bakes the background.
  LIGHT_HOOKS& lights = HOLVA_LightHooks();
  lights.light_vertices = HOLVA_LightObjectVertex;

  // engine/scene/physics: the debug view's markers through the scene objects.
  PHYSICS_HOOKS& physics = HOLVA_PhysicsHooks();
  physics.marker = HOLVA_SpawnMarkerParticle;

  // engine/mesh/drawing: the texture batches' world draws go through the level renderer.
  MESH_BATCH_HOOKS& batches = HOLVA_MeshBatchHooks();
  batches.world_list = HOLVA_DrawWorldTriangles;
  batches.set_view = HOLVA_SetDeviceView;
  batches.fog_colour = []() -> platform::d3d::D3DCOLOR { return atmosphere_fog_word; };

  // engine/scene/render: the spells' magic sight and particle pool, the frame step's mode.
  BACKGROUND_PASS_HOOKS& passes = HOLVA_BackgroundPassHooks();
  passes.magic_sight = [] { return magic_sight; };
  FOG_HOOKS& fog = ORV_FOG_Hooks();
  fog.get_free_particle = ORV_PARTICLES_GetFreeSlot;
  fog.spawn_particle = ORV_PARTICLES_SpawnFog;
  RENDER_HOOKS& render = HOLVA_RenderHooks();
  render.edit_mode = [] { return frame_step.edit_mode; };

  // engine/scene/level: the interface's loading bar and the background's normals.
  LEVEL_SCENE_HOOKS& level_scene_hooks = HOLVA_LevelSceneHooks();
  level_scene_hooks.loading_progress = [](float advance) {
    ORV_INTERFACE_LoadingScreen(-1, loading_bar.position + advance);
  };
  level_scene_hooks.smooth_background_normals = HOLVA_SmoothBackgroundNormals;
}
