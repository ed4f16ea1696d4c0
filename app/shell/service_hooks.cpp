#include "app/shell/service_hooks.h"

#include <string>

#include "app/base/config_values.h"
#include "app/shell/frame_step.h"
#include "app/sound/sound_services.h"
#include "app/sound/speech_services.h"
#include "editor/editor_services.h"
#include "engine/mesh/drawing/scene_objects.h"
#include "engine/mesh/objects/object.h"
#include "engine/mesh/objects/prax.h"
#include "engine/mesh/textures/texture.h"
#include "engine/scene/background/accessors.h"
#include "engine/scene/background/background.h"
#include "engine/scene/level/scene_load.h"
#include "engine/scene/math/camera.h"
#include "engine/scene/render/background_passes.h"
#include "game/characters/background_normals.h"
#include "game/interface/interface_services.h"
#include "game/menus/menu_config.h"
#include "game/objects/object_services.h"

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
  holva_objects_device = device;
  if (device && g_config && g_config->bump)
    HOLVA_EnableBump();
  else
    HOLVA_DisableBump();
}

void KREPA_InstallServiceHooks() {
  SOUND_SERVICES& sound = ORV_SOUND_Services();
  sound.config_misc = [](const char* key) {
    std::string value;
    if (g_menu_config != nullptr) g_menu_config->ReadString("MISC", key, &value);
    return value;
  };
  sound.camera_is_player_eye = [] { return active_camera == &main_camera && !frame_step.external_camera; };

  SPEECH_SERVICES& speech = ORV_SPEECH_Services();
  speech.object_index = [](IO_RECORD* io) { return static_cast<int>(ORV_INTERACTIVE_GetIndex(io)); };
  speech.cinemascope_on = [] { return cinemascope; };
  speech.cinemascope_opening = [] { return cinemascope_opening; };
  speech.player_controls_off = [] { return script_requests.player_controls_off; };
  speech.hide_speech = [] { return editor_switches.hide_speech; };

  scene_reader_hooks.add_light = [](const SCENE_LIGHT& light) {
    const LIGHT_RECORD l = KREPA_SceneLightRecord(light);
    HOLVA_AddLightCopy(&l);
  };
  scene_reader_hooks.rebuild_tile_lists = &HOLVA_ComputeTilePolyLists;
  LEVEL_SCENE_SERVICES& scene = HOLVA_LevelSceneServices();
  scene.move_static_lights = [](const HOLVA_VEC3& by) { HOLVA_TranslateAllLights(&by); };
  scene.smooth_background_normals = &HOLVA_SmoothBackgroundNormals;

  pass_services.draw_object = &HOLVA_DrawObject3D;  // the flying eye's mesh
}
