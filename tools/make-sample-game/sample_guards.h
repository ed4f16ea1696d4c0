// The sample game's fighters: the humanoid that guards the room behind the door (armed with
// the sword by its script, it draws on seeing the player, fights, flees below half its life
// and comes back, and its body can be searched once dead), the hall's humanoid that follows
// the player when spoken to and waits when spoken to again (it also gives the player the
// fight animations), and the bow with a stack of ten arrows by the start, beside the arrow
// that flights show. Deterministic.
#pragma once

#include <vector>

#include "game/persistence/level_file.h"
#include "tools/make-sample-game/sample_objects.h"
#include "tools/make-sample-game/sample_scripts.h"

std::vector<SAMPLE_OBJECT> SAMPLE_BuildGuardModels();
std::vector<SAMPLE_SCRIPT> SAMPLE_BuildGuardScripts();
// Their places in Level1 (scene coordinates, as the level file holds them).
std::vector<KLF_OBJECT> SAMPLE_GuardObjects();
