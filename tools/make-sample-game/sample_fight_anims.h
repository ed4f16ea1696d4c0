// The humanoid's fight animations, keyed procedurally, for the sample's characters and the
// player alike: readying and putting away bare hands, a one-handed weapon and a bow, their
// waits, the four strikes of each (start, cycle and blow, the blow with a swish), the bow's
// draw and release, the casting of a spell, the shield's stance, the fight stance with its
// steps forwards, backwards and to the sides, the hurt jolt and the fall of death. Each is "graph\obj3d\anims\npc\human_<name>.pxa", <name> its animation
// name in lower case. Deterministic.
#pragma once

#include <string>
#include <vector>

#include "tools/make-sample-game/sample_animations.h"

std::vector<SAMPLE_ANIMATION> SAMPLE_BuildFightAnimations();
// The animation names the scripts load them under ("FIGHT_WAIT", "1H_STRIKE_LEFT_START" ...),
// in the order of SAMPLE_BuildFightAnimations.
const std::vector<std::string>& SAMPLE_FightAnimationNames();
// The LOADANIM lines that load every fight animation, with the walk and run, into the
// running character (or, with on_player, into the player), two spaces indented.
std::string SAMPLE_FightAnimationLoads(bool on_player);
