// The sample game's levels: "Level10" (the start-up level) and "Level1" (where a new game
// starts), each a hall, a corridor and a room behind a door, joined by portals, authored as
// scene files (".scn") and converted by the game's own scene load into their fast scenes.
//
// Layout, in scene coordinates (y grows downwards, floor at 0, 100 units to a tile):
//   room 0, the hall:      x 0..800,     z 0..800, ceiling -400; stone and earth floor
//   room 1, the corridor:  x 800..1600,  z 300..500, ceiling -300; wood floor
//   room 2, behind a door: x 1600..2400, z 0..800, ceiling -400; gravel floor, a water pool
//                          and a lava channel, the fire light (and, from the level file, the fog)
//   portal 0-1 fills the corridor's mouth (x 800, z 300..500, y -300..0); portal 1-2 the
//   doorway (x 1600, z 350..450, y -200..0), where the level file places the door.
//   Level1 only: room 3, the gallery behind the hall's west wall (x -190..0, z -190..800), with a step, a
//   gap and a low beam (sample_gallery.h), joined to the hall by portal 3-0.
// The start point ("map_origin") stands in the hall. The scene load places everything at the
// level's anchor (the scene offset the fast scene keeps): world = scene + anchor.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/base/types.h"
#include "tools/make-sample-game/sample_textures.h"

struct SAMPLE_LEVEL_LIGHT {
  float pos[3] = {0, 0, 0};  // scene coordinates
  s32 rgb[3] = {255, 255, 255};
  float fall_start = 0, fall_end = 0, intensity = 1;
  bool fire = false;  // the level file marks it semi-dynamic (a flickering fire light)
};

struct SAMPLE_LEVEL {
  int number = 0;      // 10, 1
  std::string folder;  // the scene folder, relative to the game directory: "graph\levels\level10\"
  // The scene files of the folder (file name, bytes): one with BMP texture storage, one
  // with TGA texture storage.
  std::vector<std::pair<std::string, std::vector<u8>>> scenes;
  float start[3] = {0, 0, 0};  // the start point, scene coordinates (on the hall's floor)
  float start_yaw = 0;         // degrees: the start looks down the hall towards the corridor
  std::vector<SAMPLE_LEVEL_LIGHT> lights;  // also inside the scene files
  // For the level files: where the fog emitter stands (room 2) and the door (its hinge at
  // the floor, its turn about y in degrees as the object drawing turns vertices), scene
  // coordinates. The start looks towards +x, the corridor's mouth.
  float fog[3] = {0, 0, 0};
  float door[3] = {0, 0, 0};
  float door_yaw = 0;
  // Filled by the conversion.
  float anchor[3] = {0, 0, 0};  // the scene offset: world = scene + anchor
  std::vector<u8> fast_scene;   // "fast.fts"
  // The converted background's vertex colours with the static lights baked in, in the order
  // of the lighting file, and its polygon count.
  std::vector<u32> vertex_colours;
  s32 background_polys = 0;
};

// The fast scene's place in the archive: "game\" + folder + "fast.fts".
std::string SAMPLE_FastScenePath(const SAMPLE_LEVEL& level);

// The two levels with their scene files (not converted yet).
std::vector<SAMPLE_LEVEL> SAMPLE_BuildLevels();
// The level's own textures, one per floor material and for the water and the lava (the
// walls use the common sample textures). Loose PNG files, the others for the data archive.
std::vector<SAMPLE_TEXTURE_FILE> SAMPLE_BuildLevelTextures();

// The level anchor of a converted scene as the level file's reader computes it: the scene's
// box centred on the 160 x 160 grid of 100-unit tiles, the start point on a tile's centre,
// the floor under the start 100 units above the scene's top.
void SAMPLE_LevelAnchor(const float bbox[6], const float start[3], float anchor[3]);

// Converts the level through the game's own code: the multi-scene loader reads its scene
// files by the file lookup, HOLVA_LoadScene places the objects into the background grid,
// builds rooms and portals, generates the anchors and writes "fast.fts", which is taken into
// level.fast_scene (and its loose file removed); then the static lights are baked into the
// background's vertex colours (level.vertex_colours). Needs the game directory set, the root
// directory empty and the textures and scene files reachable by the lookup. False with the
// reason in *error.
bool SAMPLE_ConvertLevel(SAMPLE_LEVEL* level, std::string* error);
