// The system meshes, loaded through the level files' stand-alone object loader.
#include "shell/core/system_meshes.h"

#include <cstdio>

#include "app/base/root_directory.h"
#include "app/textures/texture.h"
#include "engine/objects/object.h"
#include "game/objects/lifecycle/object_creation.h"
#include "game/persistence/level_content.h"

// The old set is freed before the loads, because they overwrite the pointers it is reached by;
// freed afterwards, the new meshes would go instead.
void KREPA_LoadSystemMeshes() {
  SHARED_OBJECT_MODELS& m = shared_object_models;
  ORV_INTERACTIVE_FreeSharedModels();
  m.camera = ORV_LEVELFILE_LoadObject("Graph\\Obj3D\\Interactive\\System\\Camera\\Camera.pxo", "..\\..\\..\\textures\\");
  m.marker = ORV_LEVELFILE_LoadObject("Graph\\Obj3D\\Interactive\\System\\Marker\\Marker.pxo", "..\\..\\..\\textures\\");
  // One folder deeper than the camera and marker meshes, hence a fourth "..": counted from each
  // mesh's own folder, both texture paths come to Graph\Obj3D\textures.
  m.arrow = ORV_LEVELFILE_LoadObject("Graph\\Obj3D\\Interactive\\Items\\Weapons\\arrow\\arrow.pxo",
                                     "..\\..\\..\\..\\textures\\");
  for (s32 i = 0; i < GOLD_COIN_MESHES; ++i) {
    char mesh[128], icon[128];
    const char* folder = "Graph\\Obj3D\\Interactive\\Items\\Jewelry\\Gold_coin\\";
    // The first coin's files carry no number and the others start at 2: i = 1 gives
    // Gold_coin2.pxo, i = 6 gives Gold_coin7.pxo.
    if (i == 0) {
      std::snprintf(mesh, sizeof mesh, "%sGold_coin.pxo", folder);
      std::snprintf(icon, sizeof icon, "%sGold_coin[icon].bmp", folder);
    } else {
      std::snprintf(mesh, sizeof mesh, "%sGold_coin%d.pxo", folder, i + 1);
      std::snprintf(icon, sizeof icon, "%sGold_coin%d[icon].bmp", folder, i + 1);
    }
    m.gold_coin[i] = ORV_LEVELFILE_LoadObject(mesh, nullptr);
    m.gold_coin_icon[i] = HOLVA_LoadTexture(icon, 0);
  }
}
