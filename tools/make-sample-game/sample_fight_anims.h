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

// A pose of the fight animations: the arms', chest's and head's swings about x in degrees
// (negative: forwards and up).
struct SAMPLE_FIGHT_POSE {
  float r_arm = 0, l_arm = 0, chest = 0, head = 0;
};
// A strike of one direction ("LEFT", "RIGHT", "TOP", "BOTTOM").
struct SAMPLE_FIGHT_STRIKE {
  const char* dir;
  SAMPLE_FIGHT_POSE wind;    // the wind-up held during the cycle
  SAMPLE_FIGHT_POSE follow;  // where the blow ends
};
struct SAMPLE_NAMED_ANIMATION {
  std::string name;
  authoring::Animation anim;
};
// A weapon family's animations named with the prefix ("1H_" ...): readying and putting away
// (with parts, each in two halves with the hand at the hip between), the wait at the guard
// pose and the four strikes (start, cycle and the blow coming back to the guard).
void SAMPLE_FightFamily(std::vector<SAMPLE_NAMED_ANIMATION>* out, const std::string& prefix, bool parts,
                        const SAMPLE_FIGHT_POSE& guard, const SAMPLE_FIGHT_STRIKE (&strikes)[4]);
// The animation names the scripts load them under ("FIGHT_WAIT", "1H_STRIKE_LEFT_START" ...),
// in the order of SAMPLE_BuildFightAnimations.
const std::vector<std::string>& SAMPLE_FightAnimationNames();
// The LOADANIM lines that load every fight animation, with the walk and run, into the
// running character (or, with on_player, into the player, with its first-person ones where it
// has them: sample_first_person.h), two spaces indented.
std::string SAMPLE_FightAnimationLoads(bool on_player);
