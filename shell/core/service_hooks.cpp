/*
 * Connects the sound, speech, scene and level layers to the game's records by filling their tables
 * of callbacks, so those layers can ask about objects, cameras and saves without knowing the
 * records. KREPA_InstallServiceHooks fills them all and has to run before a layer uses its
 * callbacks. The callbacks read the program's globals when called, not when installed. Level
 * loading goes through two routes, a fast scene or the authoring files, which share the scene
 * folder and offset kept here.
 */
#include "shell/core/service_hooks.h"

#include <string>

#include "app/base/config_values.h"
#include "app/base/player_record.h"
#include "app/base/root_directory.h"
#include "shell/core/frame_step.h"
#include "app/sound/sound_services.h"
#include "app/sound/speech_services.h"
#include "editor/editor_services.h"
#include "engine/mesh/drawing/scene_objects.h"
#include "engine/mesh/objects/object.h"
#include "engine/mesh/objects/prax.h"
#include "app/textures/texture.h"
#include "engine/scene/background/accessors.h"
#include "engine/scene/background/background.h"
#include "engine/scene/level/scene_load.h"
#include "engine/scene/lights/lights.h"
#include "app/math/camera.h"
#include "engine/scene/render/background_passes.h"
#include "game/characters/background_normals.h"
#include "game/interface/interface_services.h"
#include "game/menus/menu_config.h"
#include "app/sys/paths.h"
#include "game/characters/inventory.h"
#include "game/characters/player.h"
#include "game/objects/object_hooks.h"
#include "game/objects/object_services.h"
#include "game/persistence/level_content.h"
#include "game/persistence/level_services.h"
#include "shell/core/level_entry.h"
#include "platform/strings/strings.h"

namespace {

// The level's scene folder relative to the game directory ("Graph\Levels\Level1\"), which
// the scene load reads through its scene-path hook, and the level's scene offset (its anchor),
// which a fast scene stores and puts back.
std::string g_scene_folder;
HOLVA_VEC3 g_scene_offset{0, 0, 0};

// With the root "C:\Game\", the folder "C:\Game\Graph\Levels\Level1" becomes
// "Graph\Levels\Level1\". The root is matched without regard to case, a path outside it is kept
// whole, and an empty one stays empty.
std::string RelativeSceneFolder(const std::string& folder) {
  std::string rel = folder;
  if (!KREPA_RootDirectory.empty() && platform::strings::StartsWithNoCase(rel, KREPA_RootDirectory))
    rel = rel.substr(KREPA_RootDirectory.size());
  if (!rel.empty() && rel.back() != '\\' && rel.back() != '/') rel += '\\';
  return rel;
}

bool LoadFastScene(const std::string& folder, LEVEL_SCENE_INFO* info) {
  // Set before the load, which asks for the folder through the scene_path hook.
  g_scene_folder = RelativeSceneFolder(folder);
  if (!HOLVA_LoadFastScene(g_scene_folder.c_str())) return false;
  // The load has put the stored offset back through set_scene_pos by now, so the anchor is read
  // only after it succeeds. On failure info is left untouched.
  info->anchor[0] = g_scene_offset.x, info->anchor[1] = g_scene_offset.y, info->anchor[2] = g_scene_offset.z;
  return true;
}

// The scene files of the folder converted into a fresh background at the level's anchor;
// HOLVA_LoadScene then writes the fast scene the next entry reads.
bool LoadAuthoringScene(const std::string& folder, LEVEL_SCENE_INFO* info) {
  g_scene_folder = RelativeSceneFolder(folder);
  // The reader takes the full path here, while the fast scene takes the relative one. A null
  // result leaves both info and the background as they were.
  MULTI_SCENE* scenes = HOLVA_LoadMultiScene((KREPA_RootDirectory + g_scene_folder).c_str());
  if (!scenes) return false;
  // A fast scene that failed half-way, or the previous level, may have left polygons.
  BKG_GRID* grid = active_background;
  // An unset grid falls back to 160 tiles of 100 units, which makes a level 16000 units wide and
  // deep; otherwise the grid keeps its own measures.
  const s32 sx = grid->size_x > 0 ? grid->size_x : 160, sz = grid->size_z > 0 ? grid->size_z : 160;
  const s32 tx = grid->tile_size_x > 0 ? grid->tile_size_x : 100, tz = grid->tile_size_z > 0 ? grid->tile_size_z : 100;
  HOLVA_InitBackground(grid, sx, sz, tx, tz);
  info->width = static_cast<float>(sx * tx);
  info->depth = static_cast<float>(sz * tz);
  for (int i = 0; i < 3; ++i) {
    // The box holds its limits in pairs, low then high for each axis: for i = 1 they are entries 2
    // and 3.
    info->low[i] = scenes->bbox[2 * i];
    info->high[i] = scenes->bbox[2 * i + 1];
    info->start[i] = scenes->origin[i];
  }
  float anchor[3];
  // Takes info as input, so the size, the limits and the start have to be filled in first.
  ORV_LEVELFILE_ConvertedAnchor(*info, anchor);
  // Both the shared offset and the scene's position are set before HOLVA_LoadScene, because the
  // fast scene it writes stores the offset it gets through get_scene_pos.
  g_scene_offset = HOLVA_VEC3{anchor[0], anchor[1], anchor[2]};
  scenes->pos = g_scene_offset;
  HOLVA_LoadScene(scenes);
  HOLVA_FreeMultiScene(scenes);
  return true;
}

// The sound layer's and the scene core's questions about objects, answered from the records.
void InstallObjectHooks() {
  SOUND_SERVICES& sound = ORV_SOUND_Services();
  sound.object_valid = [](IO_RECORD* io) { return ORV_INTERACTIVE_ValidIOAddress(io); };
  sound.object_position = [](IO_RECORD* io) { return io ? io->position : SOUND_VEC{}; };
  sound.object_yaw = [](IO_RECORD* io) { return io ? io->angles.y : 0.0f; };
  sound.object_pitch = [](IO_RECORD* io) { return io ? io->angles.x : 0.0f; };
  // True when the view is drawn from the camera held inside this object's own data.
  sound.object_owns_view = [](IO_RECORD* io) {
    CAMERA_DATA* camera = IO_Camera(io);
    return camera && active_camera == &camera->cam;
  };
  sound.object_is_character = [](IO_RECORD* io) { return io && (io->object_flags & IO_NPC); };
  // Objects without character data speak at the neutral pitch of 1.
  sound.object_voice_pitch = [](IO_RECORD* io) {
    const NPC_DATA* npc = IO_Npc(io);
    return npc ? npc->speak_pitch : 1.0f;
  };
  sound.object_sound_position = [](IO_RECORD* io) {
    SOUND_VEC at{};
    ORV_INVENTORY_GetIOSoundPosition(io, &at);
    return at;
  };
  sound.object_base_name = [](IO_RECORD* io) { return io ? PathBaseName(io->model_path) : std::string(); };
  // Hands out a pointer into the record itself, so a write through it changes the object, and it
  // must not outlive the record.
  sound.object_speech_variant = [](IO_RECORD* io) { return io ? &io->speech_variant : nullptr; };
  sound.player_front_point = [] {
    SOUND_VEC at;
    ORV_PLAYER_GetFrontPoint(&at);
    return at;
  };

  scene_object_hooks.mesh = [](IO_RECORD* io) { return io ? io->mesh : nullptr; };
  // Unlike the mesh hook, this one and the cylinder height read the record without a null test, so
  // they need a live object.
  scene_object_hooks.position = [](IO_RECORD* io, HOLVA_VEC3* out) { *out = io->position; };
  scene_object_hooks.cylinder_height = [](IO_RECORD* io) { return io->physics.cyl.height; };
  // Object 0 is only tested for existence; the position comes from the player record.
  scene_object_hooks.player_position = [](HOLVA_VEC3* out) {
    if (!ORV_INTERACTIVE_Get(0)) return false;
    *out = HOLVA_VEC3{player.pos[0], player.pos[1], player.pos[2]};
    return true;
  };
  scene_object_hooks.for_each_standing = [](IO_RECORD* except,
                                            void (*visit)(void* ctx, const HOLVA_VEC3& pos, const char* name),
                                            void* ctx) {
    // Starts at 1 because slot 0 is the player. Only items and characters present in the scene are
    // visited.
    for (s32 i = 1; i < interactive_table.count; ++i) {
      IO_RECORD* io = interactive_table.io[i];
      if (!io || io == except || io->presence != IO_IN_SCENE || !(io->object_flags & (IO_ITEM | IO_NPC))) continue;
      // The name lives on the stack for one visit, so a visitor that needs it longer has to copy
      // it.
      char name[IO_PATH_SIZE + 8];
      ORV_INTERACTIVE_GetScriptName(io, name, sizeof name);
      visit(ctx, io->position, name);
    }
  };

  OBJECTS_HOOKS& objects = ORV_OBJECTS_Hooks();
  objects.game_running = [] { return current_save_folder != -1; };
  objects.open_save = ORV_CHANGELEVEL_OpenSave;
  objects.close_save = ORV_CHANGELEVEL_CloseSave;
  objects.exists_in_save = ORV_CHANGELEVEL_ExistsInSave;
  // Looks the number up on first need and keeps it. While it is negative, each call tries again as
  // long as a level path is known.
  objects.current_level = []() -> s32 {
    if (current_level_number < 0 && !level_content.klf_path.empty())
      current_level_number = ORV_LEVELS_GetLevelNumByName(level_content.klf_path.c_str());
    return current_level_number;
  };
}

void InstallLevelSceneHooks() {
  LEVEL_SCENE_SERVICES& scene = HOLVA_LevelSceneServices();
  // The pointer belongs to the shared string and goes stale when the next load replaces the
  // folder.
  scene.scene_path = [] { return g_scene_folder.c_str(); };
  scene.get_scene_pos = [](HOLVA_VEC3* out) { *out = g_scene_offset; };
  scene.set_scene_pos = [](const HOLVA_VEC3& pos) { g_scene_offset = pos; };
  scene.move_static_lights = [](const HOLVA_VEC3& by) { HOLVA_TranslateAllLights(&by); };

  LEVELFILE_SCENE_SERVICES& level = ORV_LEVELFILE_SceneServices();
  level.load_fast_scene = LoadFastScene;
  level.load_authoring_scene = LoadAuthoringScene;
  level.rebuild_tile_lists = HOLVA_ComputeTilePolyLists;
}

}  // namespace

// Builds a light record from a scene file's light. Fields not named here stay zero, and the
// precalculation comes last so that it sees the finished falloff, colour and intensity.
LIGHT_RECORD KREPA_SceneLightRecord(const SCENE_LIGHT& s) {
  LIGHT_RECORD l{};
  l.exists = s.flags[0];
  l.type = s.flags[1];
  l.treat = s.flags[2];
  l.selected = s.flags[3];
  l.status = 1;  // on: a scene file has no off state
  l.pos = {s.pos[0], s.pos[1], s.pos[2]};
  l.rgb = {s.rgb[0], s.rgb[1], s.rgb[2]};
  l.fall_start = s.fallstart;
  l.fall_end = s.fallend;
  l.intensity = s.intensity;
  l.dyn_slot = -1;
  l.last = -1;
  HOLVA_PrecalcLight(&l);
  return l;
}

void KREPA_DeviceChanged(platform::d3d::IDirect3DDevice7* device) {
  // Stored even when null, so the object drawing does not keep a device that is gone.
  holva_objects_device = device;
  // Bump mapping needs both a device and a loaded configuration that asks for it; in every other
  // case it is switched off.
  if (device && g_config && g_config->bump)
    HOLVA_EnableBump();
  else
    HOLVA_DisableBump();
}

void KREPA_InstallServiceHooks() {
  SOUND_SERVICES& sound = ORV_SOUND_Services();
  sound.config_misc = [](const char* key) {
    std::string value;
    // Without a menu configuration the answer is an empty string.
    if (g_menu_config != nullptr) g_menu_config->ReadString("MISC", key, &value);
    return value;
  };
  // Both conditions are needed: the main camera can be active while an external camera drives it.
  sound.camera_is_player_eye = [] { return active_camera == &main_camera && !frame_step.external_camera; };

  SPEECH_SERVICES& speech = ORV_SPEECH_Services();
  speech.object_index = [](IO_RECORD* io) { return static_cast<int>(ORV_INTERACTIVE_GetIndex(io)); };
  speech.cinemascope_on = [] { return cinemascope; };
  speech.cinemascope_opening = [] { return cinemascope_opening; };
  speech.player_controls_off = [] { return script_requests.player_controls_off; };
  speech.hide_speech = [] { return editor_switches.hide_speech; };

  // The record is a local, so the light list has to take a copy of it.
  scene_reader_hooks.add_light = [](const SCENE_LIGHT& light) {
    const LIGHT_RECORD l = KREPA_SceneLightRecord(light);
    HOLVA_AddLightCopy(&l);
  };
  scene_reader_hooks.rebuild_tile_lists = &HOLVA_ComputeTilePolyLists;
  LEVEL_SCENE_SERVICES& scene = HOLVA_LevelSceneServices();
  scene.smooth_background_normals = &HOLVA_SmoothBackgroundNormals;

  pass_services.draw_object = &HOLVA_DrawObject3D;  // the flying eye's mesh
  InstallLevelSceneHooks();
  InstallObjectHooks();
}
