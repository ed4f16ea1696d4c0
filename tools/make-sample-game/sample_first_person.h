// The player's own one-handed fight animations, made to be seen from its eyes: at the guard the
// weapon hand is held before the camera with the blade in the lower part of the view; wound up,
// the blade rises into its upper part, and the blow sweeps it down across the view. The chest
// and head keep still, so the view does not tip with the arm. Each is
// "graph\obj3d\anims\npc\human_fp_<name>.pxa", <name> its animation name in lower case.
// Deterministic.
#pragma once

#include <string>
#include <vector>

#include "tools/make-sample-game/sample_animations.h"

std::vector<SAMPLE_ANIMATION> SAMPLE_BuildFirstPersonAnimations();
// The file word (with its leading space) LOADANIM -p names for the player's fight animation of
// that name: its first-person one where there is one, else the humanoid's.
std::string SAMPLE_PlayerAnimationFile(const std::string& name);
