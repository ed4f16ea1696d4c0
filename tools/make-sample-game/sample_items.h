// The sample game's carried things beyond the first objects: a torch, the donor body the
// leather armour shows on the player (in human_base's tweaks), and the instance scripts that
// make the armour worn on use and the hall's door open only for a player carrying the key.
// Deterministic.
#pragma once

#include <string>
#include <vector>

#include "tools/make-sample-game/sample_objects.h"
#include "tools/make-sample-game/sample_scripts.h"

std::vector<SAMPLE_OBJECT> SAMPLE_BuildItemModels();
// A donor mesh of the body's tweaks: it needs no class script.
bool SAMPLE_IsTweakDonor(const std::string& model_path);
std::vector<SAMPLE_SCRIPT> SAMPLE_BuildItemScripts();
