// A character's head and body turn: the groups of its mesh that turn ("head", "neck",
// "chest", "belt") and the angles each is turned by, held in its NPC_DATA (body_look) and
// freed with it. Main thread only.
#pragma once

#include "app/math/vector.h"
#include "platform/base/types.h"

constexpr s32 BODY_LOOK_PARTS = 4;  // head, neck, chest, belt
constexpr s32 BODY_LOOK_ACTIVE = 0x1;

struct BODY_LOOK_RECORD {
  s32 flags = 0;
  s32 groups[BODY_LOOK_PARTS] = {-1, -1, -1, -1};
  HOLVA_VEC3 angles[BODY_LOOK_PARTS] = {};
};
