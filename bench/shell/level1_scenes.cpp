#include "bench/shell/level1_scenes.h"

#include <cmath>
#include <cstring>

#include "app/base/player_record.h"
#include "game/characters/character_services.h"
#include "game/characters/player/player_avatar.h"
#include "game/objects/table/objects.h"
#include "game/persistence/level_content.h"

namespace level1_scenes {
namespace {

// The golden walk (tests/shell/core/golden_frames_test.cpp): a new game, to the south lever,
// pulled, down the corridor and through the opened door into the fog room, there by frame 740.
constexpr char kFogRoomInput[] =
    "300:key:Return,400:key:Right:15,420:key:Up:34,515:key:Left:10,528:move:327:330,530:click,533:click,"
    "540:key:Left:15,560:key:Up:15,605:key:Right:10,620:key:Up:60";
// A new game; the sword before the player taken up by a double click on its hilt, drawn with
// Tab, the view levelled again (tests/shell/core/golden_melee_test.cpp).
constexpr char kFightInput[] =
    "300:key:Return,320:key:Up:6,330:key:PageDown:10,348:move:410:410,350:click,353:click,362:key:Tab:2,"
    "368:key:PageUp:10";
constexpr u64 kFightPlaced = 390;  // the frame after which the player stands before the guard

// From the frame the player is placed: he faces the guard from before its room's doorway
// (where the guard sees him and comes), and his life is kept.
void FightStep(u64 n) {
  if (n < kFightPlaced) return;
  if (n == kFightPlaced) {
    const s32 index = ORV_INTERACTIVE_GetIOByName("human_base_0002");
    const IO_RECORD* guard = ORV_INTERACTIVE_Get(index);
    if (!guard) return;
    const float* a = level_content.anchor;
    const float x = 1850 + a[0], z = 330 + a[2];
    player.pos[0] = x;
    player.pos[1] = a[1] + PLAYER_EYE_HEIGHT;
    player.pos[2] = z;
    const float yaw = std::atan2(-(guard->position.x - x), guard->position.z - z) * 57.29578f;
    player.yaw = player.desired_yaw = yaw < 0 ? yaw + 360 : yaw;
    player.pitch = player.desired_pitch = 0;
  }
  player.life = player.full.max_life;
}

const SCENE kScenes[] = {
    {"hall", "300:key:Return", nullptr, 400},
    {"fight", kFightInput, &FightStep, 460},
    {"fog_room", kFogRoomInput, nullptr, 745},
};

}  // namespace

const SCENE* Scenes(int* count) {
  *count = static_cast<int>(sizeof kScenes / sizeof kScenes[0]);
  return kScenes;
}

const SCENE* Find(const char* name) {
  for (const SCENE& s : kScenes)
    if (std::strcmp(s.name, name) == 0) return &s;
  return nullptr;
}

void Apply(const SCENE& s, game_child::OPTIONS* o) {
  o->inputs = s.inputs;
  o->step = s.step;
}

}  // namespace level1_scenes
