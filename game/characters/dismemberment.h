// Limbs cut from characters by heavy blows. Until the falling bodies land no limb is cut.
// Main thread only.
#pragma once

#include "app/math/vector.h"

struct IO_RECORD;

// Cuts the limb of the character nearest the hit point, when it has one to lose.
void ORV_NPC_TryCutMember(IO_RECORD* io, const HOLVA_VEC3* hit_point);
