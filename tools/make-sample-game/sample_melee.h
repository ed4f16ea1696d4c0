// The sample game's melee in Level1: the sword lying in the hall is taken up into the hand by
// a double click on it (its instance script equips it), so the player can draw it with the
// combat key and strike the crate until it breaks, or fight the guard behind the door.
// Deterministic.
#pragma once

#include <vector>

#include "game/persistence/level_file.h"
#include "tools/make-sample-game/sample_scripts.h"

std::vector<SAMPLE_SCRIPT> SAMPLE_BuildMeleeScripts();
// The sword is modelled as the hand holds it (its blade along +y); a sword placed in the level
// is turned half a turn about x (pitch 180) so it stands on its pommel, blade up. The yaw the
// placement gives is mirrored by that turn: 100 stands where 80 stood unturned.
void SAMPLE_StandSwords(std::vector<KLF_OBJECT>* placed);
