// What the sample "Level1" places: the table of its objects (model, ident, place, turn and
// the instance script of the few that have one), the models the other sample objects lack
// (the seven gold-coin meshes, the armour, the note, and the camera and marker the game loads
// as its system meshes), their class scripts, and an inventory icon beside every item model.
// One line of the placement table places one more object. Deterministic.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "game/persistence/level_file.h"
#include "tools/make-sample-game/sample_objects.h"
#include "tools/make-sample-game/sample_scripts.h"

// The gold-coin meshes by pile size (one coin, two, three, 4 to 8, 9 to 20, 21 to 50, more),
// the armour, the note, the camera and the marker.
std::vector<SAMPLE_OBJECT> SAMPLE_BuildLevel1Models();
// A model whose class script is another's ("GOLD_COIN.osl" serves every coin mesh).
bool SAMPLE_SharesClassScript(const std::string& model_path);
// The class scripts of those models, and the instance scripts of the placed objects that
// have one, in their instance folders.
std::vector<SAMPLE_SCRIPT> SAMPLE_BuildLevel1Scripts();
// "<model>[Icon].bmp" beside every item model of the list: the footprint follows the size.
std::vector<std::pair<std::string, std::vector<u8>>> SAMPLE_BuildItemIcons(const std::vector<SAMPLE_OBJECT>& models);
// The level file's object entries: positions in scene coordinates (what the level file holds:
// world minus the anchor), most of them in the hall the start looks down.
std::vector<KLF_OBJECT> SAMPLE_Level1Objects();
// One entry: the model below "graph\obj3d\interactive\", its ident, place and heading.
KLF_OBJECT SAMPLE_PlacedObject(const char* model, s32 ident, float x, float y, float z, float yaw);
