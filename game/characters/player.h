// The player's character beside its record (app/base/player_record.h): the points and
// states other subsystems ask of it. Main thread only.
#pragma once

#include "app/math/vector.h"

// The point 100 units ahead along the yaw and 100 units below the eye: where the player's
// sounds come from.
void ORV_PLAYER_GetFrontPoint(HOLVA_VEC3* out);
// In combat mode, or layer 1 of the player's object plays a weapon ready or unready
// animation (^FIGHTING).
bool ORV_PLAYER_IsInFightAnim();
