// Level1's melee played through the frame step: the player's sword taken up and drawn, his
// blows, and where he stands, shared by the played fight tests.
#pragma once

#include <cmath>
#include <initializer_list>
#include <string>

#include "app/math/vector.h"
#include "engine/objects/object.h"
#include "game/characters/inventory/equipment.h"
#include "game/characters/inventory/equipment_fight.h"
#include "game/objects/table/io_record.h"
#include "game/objects/table/objects.h"
#include "game/objects/scripts/script_events.h"
#include "game/objects/scripts/script_run.h"
#include "platform/dinput/dik.h"
#include "tests/shell/core/level1_play_fixture.h"

namespace level1_melee {

inline IO_RECORD* Named(const char* name) { return ORV_INTERACTIVE_Get(ORV_INTERACTIVE_GetIOByName(name)); }

// The player's feet put at (x, z) of the level's plan (its anchor added), facing the point.
inline void StandFacing(float x, float z, const HOLVA_VEC3& at) {
  const float* anchor = level_content.anchor;
  player.pos[0] = x + anchor[0];
  player.pos[1] = anchor[1] + PLAYER_EYE_HEIGHT;
  player.pos[2] = z + anchor[2];
  const float yaw = std::atan2(-(at.x - player.pos[0]), at.z - player.pos[2]) * 57.29578f;
  player.yaw = player.desired_yaw = yaw < 0 ? yaw + 360 : yaw;
  player.pitch = player.desired_pitch = 0;
}

// Whether the player's arms (layer 1) play his animation of that name.
inline bool ArmsPlay(const char* name) {
  IO_RECORD* self = ORV_INTERACTIVE_Get(0);
  return self && self->layers[1].cur_anim && self->layers[1].cur_anim == ORV_EQUIPMENT_NamedAnim(self, name);
}

// Whether the character's layer plays its animation of that name.
inline bool Plays(IO_RECORD* io, s32 layer, const char* name) {
  const s32 n = ORV_SCRIPT_GetAnimNumber(name);
  return n >= 0 && io->animations[n] && io->layers[layer].cur_anim == io->animations[n];
}
inline bool PlaysAnyOf(IO_RECORD* io, s32 layer, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (Plays(io, layer, n)) return true;
  return false;
}

// The distance from the player's feet to the object.
inline float FromPlayer(const IO_RECORD* io) {
  const HOLVA_VEC3 feet{player.pos[0], player.pos[1] - PLAYER_EYE_HEIGHT, player.pos[2]};
  return HOLVA_Distance(&feet, &io->position);
}

}  // namespace level1_melee

class Level1Melee : public Level1Play {
 protected:
  // The hall's sword taken up and drawn by the combat key, ready to strike.
  void DrawTheSword() {
    IO_RECORD* sword = level1_melee::Named("sword_0001");
    ASSERT_NE(sword, nullptr);
    ORV_SCRIPT_SendObjectEvent(sword, SM_ACTION, "", nullptr);
    Tap(platform::dinput::DIK_TAB);
    ASSERT_TRUE(FramesUntil(100, [] { return level1_melee::ArmsPlay("1H_WAIT"); })) << "the sword is drawn";
  }
  // The sword drawn and the player facing the guard behind the door from the hall.
  void FaceTheGuard(IO_RECORD** guard) {
    *guard = level1_melee::Named("human_base_0002");
    ASSERT_NE(*guard, nullptr);
    DrawTheSword();
    level1_melee::StandFacing(1850, 330, (*guard)->position);
  }
  // The strike button held for that many frames, then released; the frames until the arms
  // wait again.
  void Blow(int held) {
    Button(true);
    Frames(held);
    Button(false);
    ASSERT_TRUE(FramesUntil(100, [] { return level1_melee::ArmsPlay("1H_WAIT"); }))
        << "the blow ends (life " << player.life << ")";
  }
};
